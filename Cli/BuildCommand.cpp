// morwen-cli build: creates or alters the tables of the database to match their definitions.
#include "CliCommon.h"
#include "Commands.h"

#include "qvDB/qvDBResController.h"

#include <ostream>

namespace cli {

namespace {

const OptionSpec options[] = {
    LangOption,
    SchemeOption,
    FolderOption,
    ConnectionOption,
    EngineOption,
    ServerOption,
    PortOption,
    DatabaseOption,
    UserOption,
    PasswordFileOption,
    {"table", "NAME", true, false, "build only this table (default: every table of the folder)"},
    {"rebuild", nullptr, false, false, "drop each table and create it anew (its rows are lost)"},
};

int runBuild(const Args &args, std::ostream &out, std::ostream &err) {
  auto controller = OpenController(ResolveTarget(args, true), args, err);
  const std::vector<int> tables = SelectedTables(*controller, args);
  const bool rebuild = args.Has("rebuild");
  std::vector<bool> built(tables.size());
  // Every table first, then the foreign keys, so that each key finds the table it refers to.
  for (std::size_t i = 0; i < tables.size(); ++i) {
    PrintProgress(err, controller->TableNames()[tables[i]], i * 100.0 / tables.size());
    built[i] = controller->BuildTable(tables[i], rebuild, qvPartTable | qvPartIndexes);
  }
  PrintProgress(err, "foreign keys", -1);
  for (std::size_t i = 0; i < tables.size(); ++i)
    if (built[i])
      controller->BuildTable(tables[i], rebuild, qvPartForeignKeys);
  for (std::size_t i = 0; i < tables.size(); ++i)
    out << controller->TableNames()[tables[i]] << "\t" << (built[i] ? "built" : "skipped: not valid") << "\n";
  return Done;
}

} // namespace

const Command BuildCommand = {
    "build",
    "(--scheme NAME | --folder DIR CONNECTION) [--table NAME]... [--rebuild]",
    "create or alter the tables of the database to match their definitions",
    "Creates every table that the database lacks and alters every table it has until it\n"
    "matches its definition: first the tables with their columns, keys and indexes, then\n"
    "the foreign keys. With --rebuild each table is dropped and created anew, empty.\n"
    "Prints one line per table: its name, a tab, and \"built\", or \"skipped: not valid\"\n"
    "for a definition marked not valid. Stops at the first database error.",
    options,
    &runBuild,
    0,
};

} // namespace cli
