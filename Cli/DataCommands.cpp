// morwen-cli export and import: table data through data packages (.qdf cabinets holding one
// row file per table), as the workbench's data export and import commands do.
#include "CliCommon.h"
#include "Commands.h"
#include "DefinitionFolder.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/data/qvFailedLoads.h"
#include "qvDB/data/qvPackageImport.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>

namespace cli {

namespace {

// --table may be repeated; without it every table of the folder is exported.
const std::vector<OptionSpec> exportOptions = TargetOptions({
    {"package", "FILE", false, true, "the data package to write (.qdf); replaced only once it is complete"},
    {"table", "NAME", true, false, "export only this table (default: every table of the folder)"},
});

const std::vector<OptionSpec> importOptions = TargetOptions({
    {"package", "FILE", false, true, "the data package to read (.qdf)"},
    {"replace", nullptr, false, false,
     "replace the rows of each table in the package (default: add them to the rows there)"},
    {"allow-destructive", nullptr, false, false, "allow --replace to delete the rows the tables hold"},
});

// Passes the builder's announcements on to the handler OpenController installed, and collects
// the tables written (announced as "Exporting:T").
void collectWrittenTables(TqvDBResController &controller, std::set<std::string> &written) {
  TqvMorwen &builder = controller.Builder();
  builder.OnAnnounce = [shown = builder.OnAnnounce, &written](const std::string &text) {
    if (shown)
      shown(text);
    if (StartsText("Exporting:", text))
      written.insert(UpperCase(text.substr(10)));
  };
}

// Checks and opens the target, collects the table names, exports them, then reports the tables
// that got no entry and the unreadable ones.
int runExport(const Args &args, std::ostream &out, std::ostream &err) {
  auto controller = OpenController(CheckedTarget(ResolveTarget(args, true), err), args, err);
  // A table named twice with --table is exported once.
  TqvStringArray names; // each table once, however often --table names it
  for (int index : SelectedTables(*controller, args))
    if (!ContainsText(names, controller->TableNames()[static_cast<std::size_t>(index)]))
      names.push_back(controller->TableNames()[static_cast<std::size_t>(index)]);
  std::set<std::string> written;
  // Must run before ExportData, which is what announces the tables.
  collectWrittenTables(*controller, written);
  TableFailures unreadable("export", err); // definition files that cannot be read: left out
  controller->OnTableFailed = unreadable.Handler();
  const std::string package = args.Value("package");
  const int count = controller->ExportData(package, &names);
  // A table that was neither written nor failed only gets a note; it does not make the export
  // fail.
  for (const std::string &name : names)
    if (!written.count(UpperCase(name)) && !unreadable.Has(name))
      err << "note: " << name << " is not in the package (the table does not exist or has no rows)\n";
  out << "exported " << count << (count == 1 ? " table" : " tables") << " to " << package << "\n";
  // Thrown after the summary line, so out still says what was exported.
  unreadable.ThrowIfAny("not exported, the definition file cannot be read");
  return Done;
}

// Refuses an unallowed --replace, loads the package, then names each table that never reported
// progress.
int runImport(const Args &args, std::ostream &out, std::ostream &err) {
  const std::string package = args.Value("package");
  // Replacing deletes rows: only when allowed, and the tables are named before anything is done.
  if (args.Has("replace") && !args.Has("allow-destructive"))
    throw EqvError("--replace deletes every row of the package's tables before loading its rows (" +
                   JoinNames(qvPackageTables(package)) + "); give --allow-destructive to do it");
  auto controller = OpenController(CheckedTarget(ResolveTarget(args, true), err), args, err);
  // Follows the builder's failures, so each table that is left can be given its last error by
  // name.
  const TqvFailedLoads failures(controller->Builder());
  TqvStringArray names;
  std::set<std::string> loaded;
  // The third argument is true unless --replace; each progress report records its table as loaded
  // and prints a progress line.
  const int count = controller->ImportData(
      package, &names, !args.Has("replace"),
      [&err, &loaded](TqvDBResController &, const std::string &table, double percent) {
        loaded.insert(UpperCase(table)); // each loaded table is reported under its name
        PrintProgress(err, table, percent);
      });
  // count is compared with the number of the package's tables below.
  out << "imported " << count << " of " << names.size() << (names.size() == 1 ? " table" : " tables")
      << " from " << package << "\n";
  // One line per table that finally failed, with its last error.
  TqvStringArray missing;
  // Any table of the package that never reported progress counts as missing.
  for (const std::string &name : names)
    if (!loaded.count(UpperCase(name))) {
      err << name << ": " << failures.Why(name) << "\n";
      missing.push_back(name);
    }
  // Success needs both: no missing table and a count equal to the package's tables. If the count
  // is short but nothing is missing, the error speaks of "some tables of the package".
  if (missing.empty() && count == static_cast<int>(names.size()))
    return Done;
  throw EqvError("not loaded: " +
                 (missing.empty() ? std::string("some tables of the package") : JoinNames(missing)));
}

} // namespace

const Command ExportCommand = {
    "export",
    "(--scheme NAME | --folder DIR CONNECTION) --package FILE [--table NAME]...",
    "export table data into a data package",
    "Writes the rows of every table of the folder (or of the tables named with --table) into a\n"
    "data package: a cabinet file holding one row file per table. Tables that do not exist in\n"
    "the database or have no rows get no entry; none of the tables in the database is an error.\n"
    "The package is replaced only once it is complete; SIGINT or SIGTERM stop the export (exit\n"
    "status 130 or 143) without leaving any file behind.",
    exportOptions,
    &runExport,
    0,
};

const Command ImportCommand = {
    "import",
    "(--scheme NAME | --folder DIR CONNECTION) --package FILE [--replace --allow-destructive]",
    "import table data from a data package",
    "Loads every table of a data package into the database, referenced tables first, each table\n"
    "in a transaction of its own: it gets all of its rows or none. A table that fails because a\n"
    "table it refers to is not in yet is tried again after the others. With --replace (which\n"
    "needs --allow-destructive) the rows of the package's tables are replaced in one transaction:\n"
    "all of them or none. The whole package is checked before the database is touched. Fails\n"
    "(exit status 1) unless every table of the package was loaded; SIGINT or SIGTERM stop it\n"
    "(exit status 130 or 143), rolling back.",
    importOptions,
    &runImport,
    0,
};

} // namespace cli
