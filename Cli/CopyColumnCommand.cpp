// morwen-cli copy-column: copies one column's definition into every table that has it.
#include "CliCommon.h"
#include "Commands.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvDB/controller/qvDBResController.h"

#include <ostream>

namespace cli {

namespace {

// The target options plus one flag of this command.
const std::vector<OptionSpec> options = TargetOptions({
    {"no-old-name", nullptr, false, false, "do not rename columns that still have the column's old name"},
});

// Finds the table and the column, then lets the controller copy that column's definition into the
// other tables inside one update.
int runCopyColumn(const Args &args, std::ostream &out, std::ostream &err) {
  const auto &words = args.Positionals();
  if (words.size() != 2)
    throw UsageError("copy-column needs a table and a column");
  // The folder's definitions are not checked first (no CheckedTarget), unlike diff, export and
  // import.
  auto controller = OpenController(ResolveTarget(args, false), args, err);
  // A negative index means the folder has no table of that name.
  const int table = controller->FindTable(words[0]);
  if (table < 0)
    throw EqvError("no table '" + words[0] + "' in folder '" + controller->Info().WorkPath() + "'");
  // GoTo followed by CheckLoaded makes CurrentTable hold the loaded definition, so its columns can
  // be searched.
  controller->GoTo(table);
  controller->CheckLoaded();
  TqvDBResInfo &definition = controller->CurrentTable();
  int column = -1;
  // Stops at the first column whose name matches ignoring case; column stays -1 when none does.
  for (int i = 0; i < definition.ColumnCount() && column < 0; ++i)
    if (SameText(definition.Column(i).Name, words[1]))
      column = i;
  if (column < 0)
    throw EqvError("table '" + words[0] + "' has no column '" + words[1] + "'");

  // Each announcement goes to err as a progress line and, without its five-character prefix, to
  // out: "Sync:[Orders].[Note]" prints "[Orders].[Note]".
  const TqvDBResProgress progress = [&](TqvDBResController &, const std::string &message, double percent) {
    PrintProgress(err, message, percent);
    if (!message.empty())
      out << message.substr(5) << "\n"; // "Sync:[table].[column]"
  };
  // A table whose definition file cannot be read is named and left alone; the others get the copy.
  TableFailures unreadable("copy-column", err);
  // Unreadable definition files are recorded and reported instead of stopping the copy.
  controller->OnTableFailed = unreadable.Handler();
  controller->BeginUpdate();
  {
    // The guard pairs BeginUpdate with EndUpdate, so the update is ended even when
    // SyncColumnToTables throws.
    TqvScopeGuard endUpdate([&] { controller->EndUpdate(); });
    controller->SyncColumnToTables(column, -1, !args.Has("no-old-name"), progress);
  }
  // Runs after the update has ended, so the tables that were changed stay saved while the command
  // still exits with status 1.
  unreadable.ThrowIfAny("not looked at, the definition file cannot be read");
  return Done;
}

} // namespace

const Command CopyColumnCommand = {
    "copy-column",
    "TABLE COLUMN (--scheme NAME | --folder DIR) [--no-old-name]",
    "copy one column's definition into every table that has a column of its name",
    "Copies the type, length, precision, scale, nullability, default and descriptions of\n"
    "the column into the column of the same name of every other table of the folder, and\n"
    "saves each table that changed. When the column was renamed (its old name is in its\n"
    "definition), columns still carrying the old name are renamed as well, unless the\n"
    "table already has a column of the new name or --no-old-name is given. Prints one line\n"
    "\"[table].[column]\" per table changed. A table whose definition file cannot be read is\n"
    "named on standard error and left as it is (exit status 1).",
    options,
    &runCopyColumn,
    2,
};

} // namespace cli
