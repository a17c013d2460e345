// morwen-cli build: creates or updates the tables of a definition folder in a live database, as
// the workbench's "build all" does: every table with its columns, keys and indexes first, then
// every table's foreign keys, so that each key finds its table. It prints the statements it
// runs; a statement the database refuses is shown as an error block and ends the build.
#include "CliCommon.h"
#include "Commands.h"

#include "qvCore/text/qvLookup.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/sql/qvSQLText.h"

#include <ostream>
#include <vector>

namespace cli {

namespace {

const std::vector<OptionSpec> options = TargetOptions({
    {"table", "NAME", true, false, "build only this table (default: every table of the folder)"},
    {"rebuild", nullptr, false, false,
     "drop every table first and create it again, EMPTY: its rows are lost"},
    {"allow-destructive", nullptr, false, false,
     "run statements that may lose data (dropped columns, narrowed types, NOT NULL on columns "
     "holding NULLs, rebuilds); without it such a build is refused"},
});

// A comment line as the scripts write them: "--[text];".
std::string comment(const std::string &text) {
  std::string name = text;
  for (char &c : name)
    if (c == '\r' || c == '\n' || c == ';')
      c = ' ';
  return "--" + qvsql::Format("[%s];", {name});
}

// Lists the destructive statements of the build on err; false when there are any.
bool refuseDestructive(TqvDBResController &controller, const std::vector<int> &tables, bool rebuild,
                       std::ostream &err) {
  const std::vector<TqvDestructiveStatement> destructive = controller.DestructiveStatements(tables, rebuild);
  for (const TqvDestructiveStatement &statement : destructive)
    err << "morwen-cli build: destructive: " << statement.Table << ": " << statement.Reason << "\n";
  if (destructive.empty())
    return true;
  err << "morwen-cli build: refused: " << destructive.size()
      << " statement(s) above may lose data; nothing was run (--allow-destructive runs them)\n";
  return false;
}

int runBuild(const Args &args, std::ostream &out, std::ostream &err) {
  auto controller = OpenController(ResolveTarget(args, true), args, err);
  const std::vector<int> tables = SelectedTables(*controller, args);
  const bool rebuild = args.Has("rebuild");
  // The whole plan is looked at before anything runs.
  if (!args.Has("allow-destructive") && !refuseDestructive(*controller, tables, rebuild, err))
    return Failed;
  TqvMorwen &builder = controller->Builder();
  builder.OnStatement = [&](const std::string &statement) { out << statement << ";\r\n" << std::flush; };

  std::vector<bool> built(tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const std::string name = controller->TableNames()[static_cast<std::size_t>(tables[i])];
    PrintProgress(err, name, i * 100.0 / tables.size());
    out << comment(builder.BuildTableName(name)) << "\r\n" << std::flush;
    built[i] = controller->BuildTable(tables[i], rebuild, qvPartTable | qvPartIndexes);
    if (!built[i])
      out << comment(name + ": not built, the definition is marked not valid") << "\r\n";
  }
  out << comment(Lookup("RSBuildingFK", "Building Foreign Key")) << "\r\n";
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!built[i])
      continue;
    out << comment(builder.BuildTableName(controller->TableNames()[static_cast<std::size_t>(tables[i])]))
        << "\r\n"
        << std::flush;
    controller->BuildTable(tables[i], rebuild, qvPartForeignKeys);
  }
  return Done;
}

} // namespace

const Command BuildCommand = {
    "build",
    "(--scheme NAME | --folder DIR CONNECTION) [--table NAME]... [--rebuild] [--allow-destructive]",
    "create or update the tables of a definition folder in a database",
    "Creates every table of the folder that the database lacks and alters every table it\n"
    "has until it matches its definition (columns, primary key, unique constraints and\n"
    "indexes); then adds, changes or drops the foreign keys, table by table. With\n"
    "--rebuild every table is dropped and created again, empty. A build that would drop a\n"
    "column or a table, narrow a column's type, length, precision or scale, or make a column\n"
    "holding NULLs NOT NULL is refused before anything runs (exit status 1, each such\n"
    "statement listed) unless --allow-destructive is given. Statements are printed as\n"
    "they run, under a comment line \"--[TABLE];\" per table (tables are created in upper\n"
    "case on every engine but SQL Server); a table whose definition is marked not valid is\n"
    "skipped with a comment saying so. A statement the database refuses is shown on\n"
    "standard error with the database's message and ends the build (exit status 1).",
    options,
    &runBuild,
    0,
};

} // namespace cli
