// morwen-cli export and import: table data through data packages (.qdf cabinets holding one
// row file per table), as the workbench's data export and import commands do.
#include "CliCommon.h"
#include "Commands.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/controller/qvDBResController.h"

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>

namespace cli {

namespace {

const std::vector<OptionSpec> exportOptions = TargetOptions({
    {"package", "FILE", false, true, "the data package to write (.qdf); replaced only once it is complete"},
    {"table", "NAME", true, false, "export only this table (default: every table of the folder)"},
});

const std::vector<OptionSpec> importOptions = TargetOptions({
    {"package", "FILE", false, true, "the data package to read (.qdf)"},
    {"replace", nullptr, false, false,
     "replace the rows of each table in the package (default: add them to the rows there)"},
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

// Passes the builder's errors on to the handler OpenController installed, and collects the
// failed loads ("DataImport:T" with the error).
void collectFailedLoads(TqvDBResController &controller, std::map<std::string, std::string> &failures) {
  TqvMorwen &builder = controller.Builder();
  builder.OnError = [shown = builder.OnError, &failures](const std::string &source,
                                                         const std::string &message) {
    if (shown)
      shown(source, message);
    if (StartsText("DataImport:", source))
      failures[UpperCase(source.substr(11))] = message;
  };
}

int runExport(const Args &args, std::ostream &out, std::ostream &err) {
  auto controller = OpenController(CheckedTarget(ResolveTarget(args, true), err), args, err);
  TqvStringArray names;
  for (int index : SelectedTables(*controller, args))
    names.push_back(controller->TableNames()[static_cast<std::size_t>(index)]);
  std::set<std::string> written;
  collectWrittenTables(*controller, written);
  const std::string package = args.Value("package");
  const int count = controller->ExportData(package, &names);
  for (const std::string &name : names)
    if (!written.count(UpperCase(name)))
      err << "note: " << name << " is not in the package (the table does not exist or has no rows)\n";
  out << "exported " << count << (count == 1 ? " table" : " tables") << " to " << package << "\n";
  return Done;
}

int runImport(const Args &args, std::ostream &out, std::ostream &err) {
  auto controller = OpenController(CheckedTarget(ResolveTarget(args, true), err), args, err);
  std::map<std::string, std::string> failures;
  collectFailedLoads(*controller, failures);
  const std::string package = args.Value("package");
  TqvStringArray names;
  std::set<std::string> loaded;
  const int count = controller->ImportData(
      package, &names, !args.Has("replace"),
      [&err, &loaded](TqvDBResController &, const std::string &table, double percent) {
        loaded.insert(UpperCase(table)); // each loaded table is reported under its name
        PrintProgress(err, table, percent);
      });
  out << "imported " << count << " of " << names.size() << (names.size() == 1 ? " table" : " tables")
      << " from " << package << "\n";
  std::string missing;
  for (const std::string &name : names)
    if (!loaded.count(UpperCase(name)))
      missing += (missing.empty() ? "" : ", ") + name +
                 (failures.count(UpperCase(name)) ? "" : " (no such table in the database)");
  if (missing.empty())
    return Done;
  throw EqvError("not loaded: " + missing);
}

} // namespace

const Command ExportCommand = {
    "export",
    "(--scheme NAME | --folder DIR CONNECTION) --package FILE [--table NAME]...",
    "export table data into a data package",
    "Writes the rows of every table of the folder (or of the tables named with --table) into a\n"
    "data package: a cabinet file holding one row file per table. Tables that do not exist in\n"
    "the database or have no rows get no entry. The package is replaced only once it is\n"
    "complete.",
    exportOptions,
    &runExport,
    0,
};

const Command ImportCommand = {
    "import",
    "(--scheme NAME | --folder DIR CONNECTION) --package FILE [--replace]",
    "import table data from a data package",
    "Loads every table of a data package into the database, referenced tables first, each table\n"
    "in a transaction of its own: it gets all of its rows or none. A table that fails is tried\n"
    "again after the others. The whole package is checked before the database is touched.\n"
    "Fails (exit status 1) unless every table of the package was loaded.",
    importOptions,
    &runImport,
    0,
};

} // namespace cli
