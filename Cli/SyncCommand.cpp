// morwen-cli sync: reads the definitions of tables from the database into the folder.
#include "CliCommon.h"
#include "Commands.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/controller/qvDBResController.h"

#include <optional>
#include <ostream>

namespace cli {

namespace {

const std::vector<OptionSpec> options = TargetOptions({
    {"table", "NAME", true, false, "synchronise only this table (default: every table of the folder)"},
    {"all", nullptr, false, false, "also write definitions for the database's tables the folder lacks"},
});

int runSync(const Args &args, std::ostream &out, std::ostream &err) {
  if (args.Has("all") && args.Has("table"))
    throw UsageError("--all and --table exclude each other");
  auto controller = OpenController(ResolveTarget(args, true), args, err);
  if (args.Has("all")) {
    TqvStringArray live;
    controller->Builder().ReadTableNames(live, true);
    for (const std::string &name : live)
      if (controller->FindTable(name) < 0)
        controller->TableNames().push_back(name);
  }
  const std::vector<int> tables = SelectedTables(*controller, args);
  // Synchronising changes nothing in the database: its catalogue is read once for all tables.
  std::optional<TqvCatalogSnapshot> snapshot;
  if (tables.size() > 1)
    snapshot.emplace(controller->Builder());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    controller->GoTo(tables[i]);
    PrintProgress(err, controller->CurrentTableName(), i * 100.0 / tables.size());
    controller->SyncCurrentFromDB();
    out << controller->CurrentTableName() << "\t"
        << (controller->CurrentTable().Header().Valid ? "synced" : "not in the database: marked not valid")
        << "\n";
  }
  return Done;
}

} // namespace

const Command SyncCommand = {
    "sync",
    "(--scheme NAME | --folder DIR CONNECTION) [--table NAME]... [--all]",
    "read table definitions from the database into the folder",
    "Reads the structure of each table (columns, primary key, indexes, foreign keys) from\n"
    "the database and writes it into the table's definition file. Captions, remarks and\n"
    "the other descriptions of existing columns are kept. A table the database does not\n"
    "have is marked not valid (builds skip it). With --all, a definition is also written\n"
    "for every table of the database that the folder lacks. Prints one line per table.",
    options,
    &runSync,
    0,
};

} // namespace cli
