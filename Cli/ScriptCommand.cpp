// morwen-cli script: the SQL script of every table of a definition folder on one engine, as the
// workbench saves it: first each table with its columns, keys and indexes, then each table's
// foreign keys, so that every table exists before a key refers to it. Without a connection it
// is the script that creates the tables; with one (or a scheme), what a build would run there:
// tables that exist get the statements that alter them to match (nothing when they match).
#include "CliCommon.h"
#include "Commands.h"
#include "DefinitionFolder.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/registry/qvEngineTable.h"
#include "qvDB/sql/qvCustomSQLParser.h"
#include "qvDB/sql/qvTableScriptText.h"

#include <memory>
#include <ostream>
#include <vector>

namespace cli {

namespace {

const OptionSpec options[] = {
    {"engine", "NAME", false, false, "engine to write for: {engines} (any letter case)"},
    {"folder", "DIR", false, false, "folder of definition files (*.qv), one per table"},
    {"table", "NAME", true, false, "script only this table (default: every table of the folder)"},
    {"output", "FILE", false, false,
     "write the script to FILE, replacing it safely (default: standard output)"},
    {"rebuild", nullptr, false, false,
     "with a connection: drop and create each table instead of altering it"},
    {"server-version", "N", false, false,
     "without a connection: write for this major version of the server (default: the newest forms)"},
    LangOption,
    SchemeOption,
    ConnectionOption,
    ServerOption,
    PortOption,
    DatabaseOption,
    UserOption,
    PasswordFileOption,
    ConnectTimeoutOption,
    QueryTimeoutOption,
};

// Writes the script. When tables were left out (failures) the script goes on to standard output
// without them, but never replaces an --output file, and the command fails naming them.
void writeScript(const Args &args, std::string script, std::ostream &out, const TableFailures &failures) {
  if (!script.empty())
    script += "\r\n";
  if (args.Has("output")) {
    if (failures.Any())
      throw EqvError("not scripted, the definition is refused: " + JoinNames(failures.Tables()) + " ('" +
                     args.Value("output") + "' is not written)");
    SaveFileBytes(args.Value("output"), script);
  } else {
    out << script << std::flush;
  }
  failures.ThrowIfAny("not scripted, the definition is refused");
}

// Against a database: what a build of the tables would run there.
int runLiveScript(const Args &args, std::ostream &out, std::ostream &err) {
  auto controller = OpenController(CheckedTarget(ResolveTarget(args, true), err), args, err);
  const std::vector<int> tables = SelectedTables(*controller, args);
  TableFailures failures("script", err);
  controller->OnTableFailed = failures.Handler();
  writeScript(args,
              controller->TablesScript(tables, args.Has("rebuild"), true,
                                       [&](TqvDBResController &, const std::string &message, double percent) {
                                         PrintProgress(err, message, percent);
                                       }),
              out, failures);
  return Done;
}

int runScript(const Args &args, std::ostream &out, std::ostream &err) {
  // Without an engine to write for, the script is the one a build of the embedded default
  // database would run.
  if (args.Has("scheme") || HasConnectionOptions(args) || !args.Has("engine")) {
    if (args.Has("server-version"))
      throw UsageError("--server-version applies to scripts without a connection: with one, the server's "
                       "version is used");
    return runLiveScript(args, out, err);
  }
  if (args.Has("rebuild"))
    throw UsageError("--rebuild needs a connection: the drops depend on the database");
  for (const char *required : {"engine", "folder"})
    if (!args.Has(required))
      throw UsageError(std::string("missing option '--") + required + "'");
  const std::string engine = args.Value("engine");
  const std::unique_ptr<TqvCustomSQLParser> parser = CreateSQLParser(engine, nullptr);
  if (!parser) {
    err << "morwen-cli script: unknown engine '" << engine << "' (known: " << JoinNames(EngineNames())
        << ")\n";
    return BadUsage;
  }
  // Statements with forms per server generation (Oracle's identity columns) are written for it.
  if (args.Has("server-version")) {
    int version = 0;
    if (!TryStrToInt(args.Value("server-version"), version) || version <= 0)
      throw UsageError("--server-version needs a major version number, not '" + args.Value("server-version") +
                       "'");
    parser->SetServerVersion(version);
  }
  TableFailures failures("script", err);
  const std::vector<FolderTable> tables =
      LoadDefinitionFolder(args.Value("folder"), args.Values("table"), failures.Handler());
  CheckedTarget({{}, args.Value("folder"), {}}, err);

  // Tables are named as builds create them, and so are the tables their foreign keys refer to:
  // the script run by the database's own client makes the tables builds and exports then find.
  const std::unique_ptr<TqvMorwen> naming = FindEngine(engine)->BuilderClass().Create();
  std::string script;
  // Part bits 7 (table bodies: the table, its keys and indexes), then part bits 8 (foreign keys).
  for (const int parts : {7, int(qvPartForeignKeys)})
    for (const FolderTable &table : tables)
      AppendTableScriptText(script,
                            TableScriptText(*parser, naming->BuildTableName(table.name),
                                            *naming->BuildDefinition(*table.definition), false, true, parts));
  writeScript(args, script, out, failures);
  return Done;
}

} // namespace

const Command ScriptCommand = {
    "script",
    "--engine NAME --folder DIR [--table NAME]... [--server-version N] [--output FILE]\n"
    "       morwen-cli script (--scheme NAME | --folder DIR CONNECTION) [--table NAME]... [--rebuild]\n"
    "                         [--output FILE]",
    "write the SQL script that creates (or updates) the tables of a definition folder",
    "Writes, for every table of the folder in file-name order, the statements that\n"
    "create it with its columns, primary key, unique constraints and indexes, each under\n"
    "a comment line \"--[TABLE];\"; then, again table by table, the statements that add\n"
    "the foreign keys. Statements are separated by \";\" and a line break. Tables are\n"
    "named as builds create them (upper case on every engine but SQL Server), so a script\n"
    "run by the database's own client makes the tables build, export and sync find.\n"
    "\n"
    "With a scheme or a connection the script is what \"build\" would run on that\n"
    "database: tables it has are altered until they match their definitions (a table\n"
    "that matches shows \"--[No Update];\"), and tables are named as builds create them\n"
    "(upper case on every engine but SQL Server). --rebuild drops and creates the tables\n"
    "instead. A statement that may lose data (a dropped column or table, a narrowed type,\n"
    "NOT NULL on a column holding NULLs) follows a comment line \"--[destructive: REASON];\".",
    options,
    &runScript,
    0,
};

} // namespace cli
