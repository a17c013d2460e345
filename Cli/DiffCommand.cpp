// morwen-cli diff: how the tables of a database differ from the definitions of a folder, one line
// per table. The generator decides whether a table matches (a table matches when a build would
// run nothing on it); the comparison of the structures (qvDB/check/qvTableDiff) says what differs.
#include "CliCommon.h"
#include "Commands.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/check/qvTableDiff.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvEngineTable.h"
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvStatementPlan.h"

#include <ostream>
#include <vector>

namespace cli {

namespace {

// --table may be repeated; without it, tables found only in the database are listed as well.
const std::vector<OptionSpec> options = TargetOptions({
    {"table", "NAME", true, false,
     "compare only this table (default: every table of the folder and the database)"},
});

// Prints one line per table; Done only when every table compared matches and the database holds no
// extra table.
int runDiff(const Args &args, std::ostream &out, std::ostream &err) {
  const Target target = CheckedTarget(ResolveTarget(args, true), err);
  auto controller = OpenController(target, args, err);
  const TqvEngineRow *engine = FindEngine(TqvDBInfo::EngineNameOf(target.ConnectionString));
  // An engine missing from the engine table falls back to the generic SQL dialect for the
  // comparison.
  const TqvCustomSQLInfo &dialect = engine ? engine->Dialect() : TqvCustomSQLInfo::Instance();
  const std::vector<int> tables = SelectedTables(*controller, args);
  // A copy, kept apart from the names TableNames gives after ReadTableListFromDB below.
  const TqvStringArray folderNames = controller->TableNames();
  bool same = true;
  std::vector<std::string> liveNames;
  for (const int index : tables) {
    const std::string &name = folderNames[static_cast<std::size_t>(index)];
    // An empty live name means the database has no such table.
    const std::string live = controller->LiveTableName(name);
    if (live.empty()) {
      out << name << "\tmissing\n";
      same = false;
      continue;
    }
    // Recorded so the database listing below does not report this table a second time.
    liveNames.push_back(live);
    // The statements a build would run, each classified by the builder as safe or destructive.
    const TqvStatementPlan plan = controller->TablePlan(index, false);
    const int statements = static_cast<int>(plan.size());
    // A build with no statements to run means the table matches; no structure is read.
    if (statements == 0) {
      out << name << "\tmatches\n";
      continue;
    }
    same = false;
    TqvResTableInfo definition;
    TqvResTableInfo structure;
    // The definition comes from the folder and the structure from the database, and the dialect's
    // rules compare the two.
    controller->LoadTableInto(name, definition);
    structure.Reset(name);
    controller->ReadTableFromDB(name, structure);
    std::string summary = CompareTables(definition, structure, dialect).Summary();
    // When the comparison finds nothing to name, the statement count is shown: 3 gives "3
    // statements to run".
    if (summary.empty())
      summary = std::to_string(statements) + (statements == 1 ? " statement" : " statements") + " to run";
    if (HasDestructive(plan))
      summary += "; destructive";
    out << name << "\tdiffers\t" << summary << "\n";
  }
  // Only a full run lists the database-only tables; with --table those are outside the selection.
  if (!args.Has("table")) {
    controller->ReadTableListFromDB();
    for (const std::string &name : controller->TableNames())
      if (!ContainsText(liveNames, name) && !ContainsText(folderNames, name)) {
        out << name << "\tonly in the database\n";
        same = false;
      }
  }
  return same ? Done : Failed;
}

} // namespace

const Command DiffCommand = {
    "diff",
    "(--scheme NAME | --folder DIR CONNECTION) [--table NAME]...",
    "compare the tables of a database with the definitions of a folder",
    "Prints one line per table, the name, a tab and one of: \"missing\" (the folder defines it,\n"
    "the database lacks it), \"matches\" (a build would change nothing), \"differs\" with a tab\n"
    "and a summary (columns added, dropped and changed; indexes; keys; \"destructive\" when\n"
    "applying the definition would lose data), or \"only in the database\". Exit status 0 when\n"
    "every table matches, 1 when anything differs. The folder is checked first (see check).\n"
    "Nothing is changed.",
    options,
    &runDiff,
    0,
};

} // namespace cli
