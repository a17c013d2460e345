// morwen-cli build: creates or updates the tables of a definition folder in a live database, as
// the workbench's "build all" does: every table with its columns, keys and indexes first, then
// every table's foreign keys, so that each key finds its table. It prints the statements it
// runs; a statement the database refuses is shown as an error block and ends the build.
#include "CliCommon.h"
#include "Commands.h"

#include "DefinitionFolder.h"

#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvDB/controller/qvBuildTransaction.h"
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
    {"include-not-valid", nullptr, false, false,
     "build tables whose definitions are marked not valid as well (default: skip them and fail)"},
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
  auto controller = OpenController(CheckedTarget(ResolveTarget(args, true), err), args, err);
  const std::vector<int> tables = SelectedTables(*controller, args);
  const bool rebuild = args.Has("rebuild");
  // The whole plan is looked at before anything runs.
  if (!args.Has("allow-destructive") && !refuseDestructive(*controller, tables, rebuild, err))
    return Failed;
  TqvMorwen &builder = controller->Builder();
  builder.OnStatement = [&](const std::string &statement) { out << statement << ";\r\n" << std::flush; };

  // A table marked not valid is built only when asked; the file keeps its mark (a sync that
  // finds the table in the database clears it).
  const bool includeNotValid = args.Has("include-not-valid");
  const auto buildParts = [&](int index, int parts) {
    controller->GoTo(index);
    if (includeNotValid)
      controller->CurrentTable().Header().Valid = true;
    return controller->BuildTable(index, rebuild, parts);
  };
  // Tables whose definitions cannot be read are reported and left out; the others are built.
  TableFailures unreadable("build", err);
  std::vector<std::string> notValid;
  std::vector<bool> built(tables.size());
  // Progress covers both passes: the tables to 50 %, their foreign keys to 100 %. A stop asked
  // for (SIGINT, SIGTERM) is taken between tables: each table's statements run whole, and where
  // the engine allows the whole build is one transaction, which a stop rolls back.
  TqvBuildTransaction whole(builder);
  const double steps = 2.0 * static_cast<double>(tables.size());
  for (std::size_t i = 0; i < tables.size(); ++i) {
    qvCheckCancelled();
    const std::string name = controller->TableNames()[static_cast<std::size_t>(tables[i])];
    PrintProgress(err, name, i * 100.0 / steps);
    out << comment(builder.BuildTableName(name)) << "\r\n" << std::flush;
    try {
      built[i] = buildParts(tables[i], qvPartTable | qvPartIndexes);
    } catch (const EqvDefinitionError &e) {
      unreadable.Add(name, e.what());
      out << comment(name + ": not built, the definition is refused") << "\r\n";
      continue;
    }
    if (!built[i]) {
      notValid.push_back(name);
      out << comment(name + ": not built, the definition is marked not valid") << "\r\n";
    }
  }
  out << comment(Lookup("RSBuildingFK", "Building Foreign Key")) << "\r\n";
  for (std::size_t i = 0; i < tables.size(); ++i) {
    qvCheckCancelled();
    const std::string name = controller->TableNames()[static_cast<std::size_t>(tables[i])];
    PrintProgress(err, name + ": foreign keys", (tables.size() + i) * 100.0 / steps);
    if (!built[i])
      continue;
    out << comment(builder.BuildTableName(name)) << "\r\n" << std::flush;
    buildParts(tables[i], qvPartForeignKeys);
  }
  whole.Commit();
  PrintProgress(err, "built " + std::to_string(tables.size()) + (tables.size() == 1 ? " table" : " tables"),
                100);
  std::vector<std::string> skipped;
  for (const std::string &name : unreadable.Tables())
    skipped.push_back(name + " (its definition is refused)");
  for (const std::string &name : notValid)
    skipped.push_back(name + " (marked not valid)");
  if (!skipped.empty())
    throw EqvError("not built: " + JoinNames(skipped) +
                   (notValid.empty() ? std::string()
                                     : "; a sync that finds a table in the database clears its mark, "
                                       "--include-not-valid builds it"));
  return Done;
}

} // namespace

const Command BuildCommand = {
    "build",
    "(--scheme NAME | --folder DIR CONNECTION) [--table NAME]... [--rebuild] [--allow-destructive] "
    "[--include-not-valid]",
    "create or update the tables of a definition folder in a database",
    "Creates every table of the folder that the database lacks and alters every table it\n"
    "has until it matches its definition (columns, primary key, unique constraints and\n"
    "indexes); then adds, changes or drops the foreign keys, table by table. With\n"
    "--rebuild every table is dropped and created again, empty. A build that would drop a\n"
    "column or a table, narrow a column's type, length, precision or scale, or make a column\n"
    "holding NULLs NOT NULL is refused before anything runs (exit status 1, each such\n"
    "statement listed) unless --allow-destructive is given. Statements are printed as\n"
    "they run, under a comment line \"--[TABLE];\" per table (tables are created in upper\n"
    "case on every engine but SQL Server). A table whose definition file cannot be read is\n"
    "named on standard error and left out, and so is a table marked not valid (unless\n"
    "--include-not-valid is given); the other tables are built and the exit status is 1. A\n"
    "statement the database refuses is shown on standard error with the database's message\n"
    "and ends the build (exit status 1).",
    options,
    &runBuild,
    0,
};

} // namespace cli
