// morwen-cli script: the SQL script that creates every table of a definition folder
// on one engine, as the workbench saves it: first each table with its columns, keys
// and indexes, then each table's foreign keys, so that every table exists before a
// key refers to it. No database is needed.
#include "CliCommon.h"
#include "Commands.h"

#include "qvCore/qvDBResXMLFiler.h"
#include "qvCore/qvErrors.h"
#include "qvCore/qvStreams.h"
#include "qvCore/qvSysUtils.h"
#include "qvDB/qvCustomSQLParser.h"
#include "qvDB/qvDBResController.h"
#include "qvDB/qvSQLParserFactory.h"
#include "qvDB/qvTableScriptText.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

namespace cli {

namespace {

const OptionSpec options[] = {
    {"engine", "NAME", false, false,
     "engine to write for: Access, SQLServer, Oracle, MySQL or SQLAnyWhere (any letter case)"},
    {"folder", "DIR", false, false, "folder of definition files (*.qv), one per table"},
    {"table", "NAME", true, false, "script only this table (default: every table of the folder)"},
    {"output", "FILE", false, false,
     "write the script to FILE, replacing it safely (default: standard output)"},
    {"rebuild", nullptr, false, false,
     "with a connection: drop and create each table instead of altering it"},
    LangOption,
    SchemeOption,
    ConnectionOption,
    ServerOption,
    PortOption,
    DatabaseOption,
    UserOption,
    PasswordFileOption,
};

struct Table {
  std::string name; // the file name without ".qv"
  std::unique_ptr<TqvResTableInfo> definition;
};

std::string joinNames(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &n : names)
    text += (text.empty() ? "" : ", ") + n;
  return text;
}

// The tables of the folder in file-name order, or only those asked for.
std::vector<Table> loadTables(const std::string &folder, const std::vector<std::string> &wanted) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw EqvError("folder '" + folder + "' does not exist");
  TqvStringArray files;
  ListFiles(folder, files, ".qv");
  std::vector<Table> tables;
  std::vector<bool> found(wanted.size(), false);
  for (const std::string &file : files) {
    std::string name = std::filesystem::path(file).filename().string();
    name.resize(name.size() - 3);
    bool seen = false;
    for (const Table &t : tables)
      seen = seen || SameText(t.name, name);
    if (seen)
      continue;
    if (!wanted.empty()) {
      bool asked = false;
      for (std::size_t i = 0; i < wanted.size(); ++i)
        if (SameText(wanted[i], name))
          asked = found[i] = true;
      if (!asked)
        continue;
    }
    auto definition = std::make_unique<TqvResTableInfo>();
    definition->Reset(name);
    try {
      TqvDBResXMLFiler(*definition).LoadPath(file);
    } catch (const std::exception &e) {
      throw EqvError("cannot read definition file '" + file + "': " + e.what());
    }
    tables.push_back({name, std::move(definition)});
  }
  std::vector<std::string> missing;
  for (std::size_t i = 0; i < wanted.size(); ++i)
    if (!found[i])
      missing.push_back(wanted[i]);
  if (!missing.empty())
    throw EqvError("no definition file in '" + folder + "' for table " + joinNames(missing));
  return tables;
}

void writeScript(const Args &args, std::string script, std::ostream &out) {
  if (!script.empty())
    script += "\r\n";
  if (args.Has("output"))
    SaveFileBytes(args.Value("output"), script);
  else
    out << script << std::flush;
}

// Against a database: what a build of the tables would run there.
int runLiveScript(const Args &args, std::ostream &out, std::ostream &err) {
  auto controller = OpenController(ResolveTarget(args, true), args, err);
  const std::vector<int> tables = SelectedTables(*controller, args);
  writeScript(args,
              controller->TablesScript(tables, args.Has("rebuild"), true,
                                       [&](TqvDBResController &, const std::string &message, double percent) {
                                         PrintProgress(err, message, percent);
                                       }),
              out);
  return Done;
}

int runScript(const Args &args, std::ostream &out, std::ostream &err) {
  if (args.Has("scheme") || HasConnectionOptions(args))
    return runLiveScript(args, out, err);
  if (args.Has("rebuild"))
    throw UsageError("--rebuild needs a connection: the drops depend on the database");
  for (const char *required : {"engine", "folder"})
    if (!args.Has(required))
      throw UsageError(std::string("missing option '--") + required + "'");
  const std::string engine = args.Value("engine");
  const std::unique_ptr<TqvCustomSQLParser> parser = CreateSQLParser(engine, nullptr);
  if (!parser) {
    err << "morwen-cli script: unknown engine '" << engine << "' (known: " << joinNames(SQLEngineNames())
        << ")\n";
    return BadUsage;
  }
  const std::vector<Table> tables = loadTables(args.Value("folder"), args.Values("table"));

  std::string script;
  // Parts 7 (table bodies: the table, its keys and indexes), then 8 (foreign keys).
  for (const int parts : {7, int(qvPartForeignKeys)})
    for (const Table &table : tables)
      AppendTableScriptText(script,
                            TableScriptText(*parser, table.name, *table.definition, false, true, parts));
  writeScript(args, script, out);
  return Done;
}

} // namespace

const Command ScriptCommand = {
    "script",
    "--engine NAME --folder DIR [--table NAME]... [--output FILE]\n"
    "       morwen-cli script (--scheme NAME | --folder DIR CONNECTION) [--table NAME]... [--rebuild]\n"
    "                         [--output FILE]",
    "write the SQL script that creates (or updates) the tables of a definition folder",
    "Writes, for every table of the folder in file-name order, the statements that\n"
    "create it with its columns, primary key, unique constraints and indexes, each under\n"
    "a comment line \"--[table];\"; then, again table by table, the statements that add\n"
    "the foreign keys. Statements are separated by \";\" and a line break.\n"
    "\n"
    "With a scheme or a connection the script is what \"build\" would run on that\n"
    "database: tables it has are altered until they match their definitions (a table\n"
    "that matches shows \"--[No Update];\"), and tables are named as builds create them\n"
    "(upper case on every engine but SQL Server). --rebuild drops and creates the tables\n"
    "instead.",
    options,
    &runScript,
    0,
};

} // namespace cli
