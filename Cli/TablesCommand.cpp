// morwen-cli tables: the tables of a folder of definitions, or of the database.
#include "CliCommon.h"
#include "Commands.h"

#include "qvDB/controller/qvDBResController.h"

#include <ostream>

namespace cli {

namespace {

const std::vector<OptionSpec> options = TargetOptions({
    {"from-db", nullptr, false, false, "list the tables of the database instead of the folder's"},
});

// With --from-db the list is replaced by the database's tables. Otherwise RequireTables makes a
// folder without definitions an error.
int runTables(const Args &args, std::ostream &out, std::ostream &err) {
  const Target target = ResolveTarget(args, true);
  auto controller = OpenController(target, args, err);
  if (args.Has("from-db"))
    controller->ReadTableListFromDB();
  else
    RequireTables(*controller);
  // The exists/missing column is added only when the target has a non-empty connection string and
  // the list came from the folder.
  const bool connected = !target.ConnectionString.empty() && !args.Has("from-db");
  for (const std::string &name : controller->TableNames()) {
    out << name;
    if (connected)
      out << "\t" << (controller->LiveTableName(name).empty() ? "missing" : "exists");
    out << "\n";
  }
  return Done;
}

} // namespace

const Command TablesCommand = {
    "tables",
    "(--scheme NAME | --folder DIR [CONNECTION]) [--from-db]",
    "list the tables of a folder of definitions or of a database",
    "Lists the tables of the folder, one per line, in file-name order (the file names\n"
    "without \".qv\"), each followed by a tab and \"exists\" or \"missing\": whether the\n"
    "database (without a connection: the embedded default database) has the table. With --from-db the tables "
    "of the\n"
    "database are listed instead (the connection must name a database). A folder without\n"
    "definition files is an error.",
    options,
    &runTables,
    0,
};

} // namespace cli
