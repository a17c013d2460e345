// morwen-cli build: creates or updates the tables of a definition folder in a live database, as
// the workbench's "build all" does: every table with its columns, keys and indexes first, then
// every table's foreign keys, so that each key finds its table. It prints the statements it
// runs; a statement the database refuses is printed as an error block and ends the build.
#include "Commands.h"
#include "ConnectionOptions.h"
#include "DefinitionFolder.h"

#include "qvCore/qvLookup.h"
#include "qvDB/qvCustomSQLParser.h"
#include "qvDB/qvSQLText.h"

#include <ostream>
#include <vector>

namespace cli {

namespace {

std::vector<OptionSpec> buildOptions() {
  std::vector<OptionSpec> options = {
      {"folder", "DIR", false, true, "folder of definition files (*.qv), one per table"},
      {"engine", "NAME", false, false, "with --server/--database/--user: the engine (any letter case)"},
      {"table", "NAME", true, false, "build only this table (default: every table of the folder)"},
      {"rebuild", nullptr, false, false,
       "drop every table first and create it again, EMPTY: its rows are lost"},
  };
  for (const OptionSpec &spec : ConnectionOptions())
    options.push_back(spec);
  return options;
}

const std::vector<OptionSpec> options = buildOptions();

// A comment line as the scripts write them: "--[text];".
std::string comment(const std::string &text) {
  std::string name = text;
  for (char &c : name)
    if (c == '\r' || c == '\n' || c == ';')
      c = ' ';
  return "--" + qvsql::Format("[%s];", {name});
}

int runBuild(const Args &args, std::ostream &out, std::ostream &err) {
  if (!NamesConnection(args))
    throw UsageError("missing option '--connection' (or '--engine' with '--server', '--database', '--user')");
  const std::vector<FolderTable> tables = LoadDefinitionFolder(args.Value("folder"), args.Values("table"));
  const std::unique_ptr<TqvMorwen> builder = ConnectedBuilder(args);
  const bool rebuild = args.Has("rebuild");

  builder->OnStatement = [&](const std::string &statement) { out << statement << ";\r\n" << std::flush; };
  // The error block: what went wrong, then the statement (or connection) it came from.
  builder->OnError = [&](const std::string &source, const std::string &message) {
    if (!message.empty())
      err << Lookup("RSErrorInfo", "出错信息：") << "\n"
          << message << "\n"
          << Lookup("RSErrorSource", "错误来源：") << "\n"
          << source << "\n"
          << std::flush;
  };

  for (const int parts : {7, int(qvPartForeignKeys)}) {
    if (parts == qvPartForeignKeys)
      out << comment(Lookup("RSBuildingFK", "Building Foreign Key")) << "\r\n";
    for (const FolderTable &table : tables) {
      out << comment(builder->BuildTableName(table.name)) << "\r\n" << std::flush;
      if (!builder->BuildTable(table.name, *table.definition, rebuild, parts))
        out << comment(table.name + ": not built, the definition is marked not valid") << "\r\n";
    }
  }
  return Done;
}

} // namespace

const Command BuildCommand = {
    "build",
    "--folder DIR (--connection STRING | --engine NAME --server NAME --database NAME --user NAME)\n"
    "                        [--password-file FILE] [--rebuild] [--table NAME]...",
    "create or update the tables of a definition folder in a database",
    "Creates every table of the folder that the database lacks and alters every table it\n"
    "has until it matches its definition (columns, primary key, unique constraints and\n"
    "indexes); then adds, changes or drops the foreign keys, table by table. With\n"
    "--rebuild every table is dropped and created again, empty. Statements are printed as\n"
    "they run, under a comment line \"--[TABLE];\" per table (tables are created in upper\n"
    "case on every engine but SQL Server). A statement the database refuses is printed on\n"
    "standard error with the database's message and ends the build (exit status 1).\n"
    "The password comes from --password-file or MORWEN_PASSWORD, never from the command line.",
    options,
    &runBuild,
};

} // namespace cli
