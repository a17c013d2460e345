// The database resource controller's data packages: export and import of many tables' rows
// through one cabinet file, and the order in which tables are loaded.
#include "qvDB/data/qvDataPackage.h"

#include "cabinet/TSTCabWriter.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/data/qvPackageImport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace {

// A table name that can name a file in the staging folder and an entry of the package.
void checkTableFileName(const std::string &name) {
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
      name.find('\0') != std::string::npos)
    throw EqvError(Lookup("RSBadPackageTableName", "This table name cannot name an entry of a data package") +
                   ": \"" + name + "\"");
}

// A file name chosen in a dialog gets the package extension when it has none.
std::string withPackageExtension(const std::string &fileName) {
  return fs::path(fileName).has_extension() ? fileName : fileName + qvDataPackageExtension;
}

enum class PackageDialog { Save, Open };

// Choose the file: fileName, or when it is empty the package the user picks in a dialog opened
// in the program folder (none when nobody can be asked or the dialog is cancelled). A package
// to save gets the package extension when the chosen name has none.
std::optional<std::string> choosePackageFile(TqvUserPrompts *prompts, const std::string &fileName,
                                             PackageDialog dialog) {
  if (!fileName.empty())
    return fileName;
  std::string chosen = AppFolder();
  const bool picked =
      prompts &&
      (dialog == PackageDialog::Save
           ? prompts->SaveFileName(Lookup("RSDataExport", "Export data"), qvDataPackageFilter, chosen)
           : prompts->OpenFileName(Lookup("RSDataImport", "Import data"), qvDataPackageFilter, chosen));
  if (!picked || chosen.empty())
    return std::nullopt;
  return dialog == PackageDialog::Save ? withPackageExtension(chosen) : chosen;
}

// Lists the table names as "A, B, C".
std::string joinedNames(const TqvStringArray &names) {
  std::string text;
  for (const std::string &name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

} // namespace

int TqvDBResController::ExportData(const std::string &fileName, const TqvStringArray *tableNames,
                                   const TqvDBResProgress &progress) {
  TqvMorwen &builder = Builder();
  builder.CheckConnection(true);
  const std::optional<std::string> file = choosePackageFile(prompts_, fileName, PackageDialog::Save);
  if (!file)
    return 0;
  // Each table once, in the order first given.
  TqvStringArray names;
  for (const std::string &name : tableNames ? *tableNames : TableNames())
    if (!ContainsText(names, name))
      names.push_back(name);
  for (const std::string &name : names)
    checkTableFileName(name);
  // A package of none of its tables is not what was asked for; an existing file stays.
  if (std::none_of(names.begin(), names.end(),
                   [&builder](const std::string &name) { return !builder.LiveTableName(name).empty(); }))
    throw EqvError(Lookup("RSNoTablesToExport", "None of the tables to export is in the database") + ": " +
                   (names.empty() ? std::string("(no tables)") : joinedNames(names)));

  TqvTempFolder staging;
  const std::string extension = builder.DataFileExtension();
  // Written beside its name and renamed over it once complete; discarded when the export stops.
  TSTCabWriter writer;
  writer.MsZipLevel = qvDataPackageMsZipLevel;
  writer.Open(*file);
  // The staging files live only until they are packed: no need to wait for the disk.
  TqvScopeGuard restoreSync([&builder, saved = builder.SyncDataFiles] { builder.SyncDataFiles = saved; });
  builder.SyncDataFiles = false;
  int count = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    qvCheckCancelled();
    const std::string &name = names[i];
    // A table whose definition file cannot be read is reported and left out, as everywhere.
    if (const std::optional<TqvLoadFailure> failure = CheckDefinitionFile(name)) {
      TableFailed(name, failure->Message());
      continue;
    }
    const std::string staged = staging.File(name + extension);
    if (builder.ExportTableData(staged, name)) {
      qvCheckCancelled();
      writer.AddFile(staged, name + extension, false);
      // The writer has compressed the file: it is not needed any more.
      fs::remove(staged);
      ++count;
    }
    ReportProgress(progress, {}, double(i + 1) * 100 / double(names.size()));
  }
  qvCheckCancelled();
  writer.Close(true);
  return count;
}

int TqvDBResController::ImportData(const std::string &fileName, TqvStringArray *names, bool keepRows,
                                   const TqvDBResProgress &progress) {
  TqvMorwen &builder = Builder();
  builder.CheckConnection(true);
  const std::optional<std::string> file = choosePackageFile(prompts_, fileName, PackageDialog::Open);
  if (!file)
    return 0;
  const int entries = qvPackageEntryCount(*file);
  if (entries == 0)
    return 0;
  if (names)
    names->clear();

  // The import's working state is its own (a report may start another import on this
  // controller); the controller keeps only the counts.
  TqvTempFolder staging;
  TqvPackageImport import(builder, *file, staging.Path());
  importTotal_ = entries;
  importCount_ = 0;
  const TqvStringArray &tables = import.ExtractAndVerify([&](const std::string &, int extracted) {
    importCount_ = extracted;
    ReportProgress(progress, {}, double(extracted) * 100 / entries);
  });
  if (names)
    *names = tables;

  TqvStringArray ordered;
  OrderByReferences(ordered, &tables);
  import.Order(std::move(ordered));
  const auto reportLoaded = [&](const std::string &table, int loaded) {
    ReportProgress(progress, table, double(loaded) * 100 / double(tables.size()));
  };
  if (keepRows)
    import.Add(reportLoaded);
  else
    import.Replace(reportLoaded);
  return import.Loaded();
}

void TqvDBResController::OrderByReferences(TqvStringArray &target, const TqvStringArray *source) {
  const TqvStringArray names = source ? *source : TableNames();
  target = names;
  auto rows = Builder().OpenOutgoingForeignKeys({});
  if (!rows || rows->RecordCount() == 0)
    return;
  // "referencing;referenced" pairs, compared ignoring case.
  std::set<std::string> pairs;
  const int fkField = rows->FindField("FK_TABLE_NAME");
  const int pkField = rows->FindField("PK_TABLE_NAME");
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
    pairs.insert(UpperCase(rows->Value(fkField).ToString() + ";" + rows->Value(pkField).ToString()));
  if (target.size() < 2)
    return;

  // 0 for the same name; 1 when the first references the second; else -1. Not a total
  // order: the result is what this quicksort makes of it, tables referencing the pivot
  // ending up behind it.
  auto compare = [&](int a, int b) {
    const std::string &first = target[std::size_t(a)], &second = target[std::size_t(b)];
    if (first == second)
      return 0;
    return pairs.count(UpperCase(first + ";" + second)) ? 1 : -1;
  };
  std::function<void(int, int)> sort = [&](int left, int right) {
    int i, j;
    do {
      i = left;
      j = right;
      int pivot = (left + right) / 2;
      do {
        // The bounds keep a comparison that is not an order inside the range.
        while (i < right && compare(i, pivot) < 0)
          ++i;
        while (j > left && compare(j, pivot) > 0)
          --j;
        if (i <= j) {
          std::swap(target[std::size_t(i)], target[std::size_t(j)]);
          if (pivot == i)
            pivot = j;
          else if (pivot == j)
            pivot = i;
          ++i;
          --j;
        }
      } while (i <= j);
      if (left < j)
        sort(left, j);
      left = i;
    } while (i < right);
  };
  sort(0, int(target.size()) - 1);
}
