// morwen-cli sync: reads the definitions of tables from the database into the folder.
#include "CliCommon.h"
#include "Commands.h"
#include "DefinitionFolder.h"

#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/controller/qvDBResController.h"

#include <optional>
#include <ostream>

namespace cli {

namespace {

// The target options (scheme, folder, connection) are extended with these three. --all and --table
// are refused together in runSync.
const std::vector<OptionSpec> options = TargetOptions({
    {"table", "NAME", true, false, "synchronise only this table (default: every table of the folder)"},
    {"all", nullptr, false, false, "also write definitions for the database's tables the folder lacks"},
    {"force", nullptr, false, false,
     "replace definition files that cannot be read (each is kept as FILE.bak first)"},
});

// A database that holds none of the folder's tables is most likely the wrong one: synchronising
// would mark every definition not valid.
void checkTheDatabaseHoldsSomeTable(TqvDBResController &controller) {
  // Returns at the first folder table that has a live name in the database, and throws only when
  // every table is missing. The message counts the tables with Count().
  for (const std::string &name : controller.TableNames())
    if (!controller.LiveTableName(name).empty())
      return;
  throw EqvError("the database holds none of the " + std::to_string(controller.Count()) +
                 " tables of folder '" + controller.Info().WorkPath() +
                 "': nothing is synchronised (is it the right database?)");
}

// Columns whose live type the definition cannot hold: one line each, never a silent change.
void printTypeNotes(const std::vector<TqvTypeNote> &notes, std::ostream &err) {
  // One tab-separated line per note on the error stream: table, column, live type, and "kept as"
  // with the type the definition holds instead.
  for (const TqvTypeNote &note : notes)
    err << note.Table << "\t" << note.Column << "\t" << note.LiveType << "\tkept as " << note.KeptAs << "\n";
}

int runSync(const Args &args, std::ostream &out, std::ostream &err) {
  // Refused together: --all adds tables the folder lacks, which a --table selection could not
  // name.
  if (args.Has("all") && args.Has("table"))
    throw UsageError("--all and --table exclude each other");
  auto controller = OpenController(ResolveTarget(args, true), args, err);
  // Set before any table is synchronised, so --force governs every unreadable file in this run.
  controller->OverwriteUnreadable = args.Has("force");
  // Synchronising changes nothing in the database: its catalogue is read once for all tables.
  std::optional<TqvCatalogSnapshot> snapshot;
  // The snapshot lives until runSync returns, covering the whole loop below.
  snapshot.emplace(controller->Builder());
  // Skipped for a folder with no tables. It runs before --all appends live names, so only the
  // folder's own tables decide whether the database is the right one.
  if (controller->Count() > 0)
    checkTheDatabaseHoldsSomeTable(*controller);
  if (args.Has("all")) {
    TqvStringArray live;
    // Live table names the controller cannot find are appended to TableNames, so SelectedTables
    // and the loop treat them like folder tables.
    controller->Builder().ReadTableNames(live, true);
    for (const std::string &name : live)
      if (controller->FindTable(name) < 0)
        controller->TableNames().push_back(name);
  }
  const std::vector<int> tables = SelectedTables(*controller, args);
  TableFailures unreadable("sync", err);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    qvCheckCancelled(); // a stop is taken between tables: every file is written whole
    controller->GoTo(tables[i]);
    const std::string name = controller->CurrentTableName();
    // Progress is shown before each table's work. For example, with 4 tables it shows 0, 25, 50
    // and 75, and the 100 comes from the summary line after the loop.
    PrintProgress(err, name, i * 100.0 / tables.size());
    // The load failure is read before synchronising, so the .bak name (the failed file name plus
    // ".bak") is known for the result line once --force has replaced the file.
    const TqvLoadFailure *failure = controller->LoadFailure();
    const std::string kept = failure ? failure->FileName + ".bak" : std::string();
    try {
      // This first call discards notes left from earlier work, so the second call returns only
      // this table's notes.
      controller->Builder().TakeTypeNotes();
      controller->SyncCurrentFromDB();
      printTypeNotes(controller->Builder().TakeTypeNotes(), err);
    } catch (const EqvDefinitionError &e) {
      unreadable.Add(name, std::string(e.what()) + " (not overwritten; --force replaces it, keeping a .bak)");
      out << name << "\tnot synced: the definition file cannot be read\n";
      continue;
    }
    // The header's Valid flag after synchronising picks the message: valid means the database has
    // the table.
    out << name << "\t"
        << (controller->CurrentTable().Header().Valid ? "synced" : "not in the database: marked not valid")
        << (kept.empty() ? "" : ", the unreadable file kept as " + kept) << "\n";
  }
  // The summary uses "table" for exactly one and "tables" otherwise, including zero.
  PrintProgress(err,
                "synchronised " + std::to_string(tables.size()) + (tables.size() == 1 ? " table" : " tables"),
                100);
  // Thrown only after every selected table was tried, so readable files are written even when some
  // fail.
  unreadable.ThrowIfAny("not synced, the definition file cannot be read");
  return Done;
}

} // namespace

const Command SyncCommand = {
    "sync",
    "(--scheme NAME | --folder DIR CONNECTION) [--table NAME]... [--all] [--force]",
    "read table definitions from the database into the folder",
    "Reads the structure of each table (columns, primary key, indexes, foreign keys) from\n"
    "the database and writes it into the table's definition file. Captions, remarks and\n"
    "the other descriptions of existing columns are kept. A table the database does not\n"
    "have is marked not valid (builds skip it); one it has is valid again. With --all, a\n"
    "definition is also written for every table of the database that the folder lacks.\n"
    "Prints one line per table. A column whose live type the definition cannot hold is\n"
    "named on standard error: table, column, live type and the type it is kept as.\n"
    "A database that holds none of the folder's tables is\n"
    "refused before anything is written. A definition file that cannot be read is named\n"
    "on standard error and left as it is (exit status 1), unless --force is given: then it\n"
    "is replaced by the database's structure and its old bytes are kept as FILE.bak.",
    options,
    &runSync,
    0,
};

} // namespace cli
