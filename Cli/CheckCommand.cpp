// morwen-cli check: the definition check of a folder (qvDB/check), the same that build, script,
// export and import run before they touch a database: one line per problem, exit status 1 when
// there is any.
#include "CliCommon.h"
#include "Commands.h"
#include "DefinitionFolder.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/check/qvDefinitionCheck.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvEngineTable.h"

#include <ostream>

namespace cli {

namespace {

// The engine option's help carries the "{engines}" placeholder, which OptionsHelp replaces with
// the engine table's names when the help is printed.
const OptionSpec options[] = {
    FolderOption,
    {"engine", "NAME", false, false,
     "also check what this engine takes: {engines} (default: the scheme's engine, else the rules of "
     "every engine)"},
    SchemeOption,
    LangOption,
};

// The target is resolved without needing a connection, so a folder alone is enough. The engine is
// the one given with --engine, else the one named by the target's connection string (a scheme's),
// else empty, which leaves only the rules every engine shares.
int runCheck(const Args &args, std::ostream &out, std::ostream &) {
  const Target target = ResolveTarget(args, false);
  std::string engine = args.Has("engine") ? args.Value("engine") : std::string();
  if (engine.empty() && !target.ConnectionString.empty())
    engine = TqvDBInfo::EngineNameOf(target.ConnectionString);
  // An unknown engine name stops the command before any file is read, and the message lists the
  // known names.
  if (!engine.empty() && FindEngine(engine) == nullptr)
    throw UsageError("unknown engine '" + engine + "' (known: " + JoinNames(EngineNames()) + ")");
  TqvDefinitionProblems warnings;
  const TqvDefinitionProblems problems =
      CheckDefinitionFolder(ExpandAppPath(target.WorkPath), engine, &warnings);
  // Warnings are printed first, each prefixed "warning: ", and they never change the exit status.
  for (const TqvDefinitionProblem &warning : warnings)
    out << "warning: " << ProblemLine(warning) << "\n";
  for (const TqvDefinitionProblem &problem : problems)
    out << ProblemLine(problem) << "\n";
  // Only the problems decide the result: any problem gives Failed, while warnings alone still give
  // Done.
  return problems.empty() ? Done : Failed;
}

} // namespace

const Command CheckCommand = {
    "check",
    "(--folder DIR | --scheme NAME) [--engine NAME]",
    "check a folder of definition files before it reaches a database",
    "Reads every definition file of the folder and prints one line per problem,\n"
    "\"FILE: what: why\": files that cannot be read or whose counts disagree with what they\n"
    "hold, table names used twice (also in another letter case), tables without columns,\n"
    "columns named twice, index and key columns the table lacks, foreign keys to tables the\n"
    "folder lacks or to columns that are not their primary or a unique key, lengths,\n"
    "precisions and scales the type cannot take, and names the engine cannot take. Without\n"
    "an engine (or a scheme naming one) only the rules of every engine apply. Lines that\n"
    "begin \"warning: \" name foreign-key rules the engine cannot make: the key is built\n"
    "without the rule, and the warning does not stop a command. Exit status 0 when the\n"
    "folder has no problem (warnings aside), 1 otherwise. build, script, export and import run the same\n"
    "check first and do nothing when it fails.",
    options,
    &runCheck,
    0,
};

} // namespace cli
