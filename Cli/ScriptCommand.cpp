// morwen-cli script: the SQL script of every table of a definition folder on one engine, as the
// workbench saves it: first each table with its columns, keys and indexes, then each table's
// foreign keys, so that every table exists before a key refers to it. Without a connection it
// is the script that creates the tables; with one, tables that exist get the script that alters
// them to match their definitions (nothing when they match), under the names builds give them.
#include "Commands.h"
#include "ConnectionOptions.h"
#include "DefinitionFolder.h"

#include "qvCore/qvErrors.h"
#include "qvCore/qvStreams.h"
#include "qvDB/qvCustomSQLParser.h"
#include "qvDB/qvDBList.h"
#include "qvDB/qvTableScriptText.h"

#include <memory>
#include <ostream>
#include <vector>

namespace cli {

namespace {

std::vector<OptionSpec> scriptOptions() {
  std::vector<OptionSpec> options = {
      {"engine", "NAME", false, false,
       "engine to write for: Access, SQLServer, Oracle, MySQL or SQLAnyWhere (any letter case); "
       "with --connection it is the connection's engine"},
      {"folder", "DIR", false, true, "folder of definition files (*.qv), one per table"},
      {"table", "NAME", true, false, "script only this table (default: every table of the folder)"},
      {"output", "FILE", false, false,
       "write the script to FILE, replacing it safely (default: standard output)"},
  };
  for (const OptionSpec &spec : ConnectionOptions())
    options.push_back(spec);
  return options;
}

const std::vector<OptionSpec> options = scriptOptions();

int runScript(const Args &args, std::ostream &out, std::ostream &err) {
  std::unique_ptr<TqvMorwen> builder;
  const bool live = NamesConnection(args);
  if (live) {
    builder = ConnectedBuilder(args);
  } else {
    const std::string engine = args.Value("engine");
    if (engine.empty())
      throw UsageError("missing option '--engine'");
    builder = OfflineBuilder(engine);
    if (!builder) {
      err << "morwen-cli script: unknown engine '" << engine << "' (known: " << JoinNames(DBList().Names())
          << ")\n";
      return BadUsage;
    }
  }
  const std::vector<FolderTable> tables = LoadDefinitionFolder(args.Value("folder"), args.Values("table"));

  std::string script;
  {
    // The catalogue is read once for the whole walk.
    std::unique_ptr<TqvCatalogSnapshot> snapshot;
    if (live)
      snapshot = std::make_unique<TqvCatalogSnapshot>(*builder);
    // Parts 7 (table bodies: the table, its keys and indexes), then 8 (foreign keys).
    for (const int parts : {7, int(qvPartForeignKeys)})
      for (const FolderTable &table : tables) {
        if (live)
          AppendTableScriptText(
              script, TableScriptText(builder->Parser(), builder->BuildTableName(table.name),
                                      *builder->BuildDefinition(*table.definition), false, true, parts));
        else
          AppendTableScriptText(
              script, TableScriptText(builder->Parser(), table.name, *table.definition, false, true, parts));
      }
  }
  if (!script.empty())
    script += "\r\n";

  if (args.Has("output"))
    SaveFileBytes(args.Value("output"), script);
  else
    out << script << std::flush;
  return Done;
}

} // namespace

const Command ScriptCommand = {
    "script",
    "--engine NAME --folder DIR [--table NAME]... [--output FILE]\n"
    "       morwen-cli script --folder DIR (--connection STRING | --engine NAME --server NAME --database "
    "NAME\n"
    "                         --user NAME) [--password-file FILE] [--table NAME]... [--output FILE]",
    "write the SQL script that creates (or updates) the tables of a definition folder",
    "Writes, for every table of the folder in file-name order, the statements that\n"
    "create it with its columns, primary key, unique constraints and indexes, each under\n"
    "a comment line \"--[table];\"; then, again table by table, the statements that add\n"
    "the foreign keys. Statements are separated by \";\" and a line break.\n"
    "With a connection, a table that exists gets the statements that alter it to match\n"
    "its definition instead, or \"--[No Update];\" when it matches; tables are named as\n"
    "'build' creates them (upper case on every engine but SQL Server). The password\n"
    "comes from --password-file or MORWEN_PASSWORD, never from the command line.",
    options,
    &runScript,
};

} // namespace cli
