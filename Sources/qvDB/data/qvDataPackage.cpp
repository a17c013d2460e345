// The database resource controller's data packages: export and import of many tables' rows
// through one cabinet file, and the order in which tables are loaded.
#include "qvDB/data/qvDataPackage.h"

#include "cabinet/TSTCabReader.h"
#include "cabinet/TSTCabWriter.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/data/qvRowFile.h"
#include "qvDB/data/qvTableData.h"

#include <algorithm>
#include <filesystem>
#include <functional>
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

// The table an entry of a package holds: its name without the data file extension. Entries
// that are not a table's row file are refused before the database is touched.
std::string entryTableName(const std::string &entry, const std::string &extension,
                           const std::string &package) {
  if (EndsText(".adtg", entry))
    throw EqvError(Lookup("RSAdtgPackage",
                          "The package was made by the Windows version of the program: its "
                          "entries are ADO recordsets (ADTG), which cannot be read here. Export "
                          "the data again with this version") +
                   " (" + package + ": " + entry + ")");
  const bool inFolder = entry.find_first_of("/\\") != std::string::npos;
  if (inFolder || entry.size() <= extension.size() || !EndsText(extension, entry))
    throw EqvError(Lookup("RSNotPackageEntry", "The package holds an entry that is not a table's data") +
                   " (" + package + ": \"" + entry + "\")");
  return entry.substr(0, entry.size() - extension.size());
}

bool containsText(const TqvStringArray &list, const std::string &name) {
  for (const std::string &item : list)
    if (SameText(item, name))
      return true;
  return false;
}

// The tables of names that reach themselves through the keys (a table that refers to itself,
// or a cycle through other tables), each with the cycle found, as "A -> B -> A".
std::vector<std::pair<std::string, std::string>> cycleMembers(const TqvStringArray &names,
                                                              const std::vector<TqvForeignKeyInfo> &keys) {
  const std::size_t n = names.size();
  std::vector<std::vector<std::size_t>> refers(n);
  for (const TqvForeignKeyInfo &key : keys)
    for (std::size_t a = 0; a < n; ++a)
      if (SameText(names[a], key.Table))
        for (std::size_t b = 0; b < n; ++b)
          if (SameText(names[b], key.RefTable))
            refers[a].push_back(b);
  std::vector<std::pair<std::string, std::string>> members;
  for (std::size_t start = 0; start < n; ++start) {
    // Breadth-first from start, remembering how each table was reached.
    std::vector<std::ptrdiff_t> from(n, -1);
    std::vector<std::size_t> queue{start};
    bool found = false;
    std::size_t last = start;
    for (std::size_t q = 0; q < queue.size() && !found; ++q)
      for (std::size_t next : refers[queue[q]]) {
        if (next == start) {
          found = true;
          last = queue[q];
          break;
        }
        if (from[next] < 0 && next != start) {
          from[next] = std::ptrdiff_t(queue[q]);
          queue.push_back(next);
        }
      }
    if (!found)
      continue;
    std::vector<std::size_t> path;
    for (std::size_t at = last; at != start; at = std::size_t(from[at]))
      path.push_back(at);
    std::string text = names[start];
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      text += " -> " + names[*it];
    members.emplace_back(names[start], text + " -> " + names[start]);
  }
  return members;
}

// Empties the package's tables before a replacing import, in one transaction: tables that no
// other remaining table refers to first, so that no row is left referring to a deleted one.
// Tables that refer to each other (or to themselves) are emptied last, with the engine's
// foreign-key checks off where it can switch them; the keys of tables outside the package
// that refer to them are then checked. Anything that fails rolls everything back.
void clearTables(TqvMorwen &builder, const TqvStringArray &tables,
                 const std::vector<TqvForeignKeyInfo> &keys) {
  TqvStringArray remaining;
  for (const std::string &table : tables) {
    const std::string live = builder.LiveTableName(table);
    if (!live.empty() && !containsText(remaining, live))
      remaining.push_back(live);
  }
  const TqvStringArray package = remaining;
  TqvConnectionPtr connection = builder.GetConnection();
  connection->BeginTrans();
  const std::string checksOff = builder.Info().ForeignKeyChecksSQL(false);
  bool relaxed = false;
  try {
    TqvStringArray cleared;
    while (!remaining.empty()) {
      TqvStringArray next;
      for (const std::string &table : remaining) {
        bool referenced = false;
        for (const TqvForeignKeyInfo &key : keys)
          referenced = referenced || (SameText(key.RefTable, table) && containsText(remaining, key.Table));
        if (!referenced)
          next.push_back(table);
      }
      if (next.empty()) { // only tables in cycles of references are left
        if (!checksOff.empty()) {
          builder.Execute(checksOff);
          relaxed = true;
        }
        next = remaining;
      }
      for (const std::string &table : next) {
        builder.ClearTable(table);
        cleared.push_back(table);
        remaining.erase(std::find(remaining.begin(), remaining.end(), table));
      }
    }
    if (relaxed) {
      builder.Execute(builder.Info().ForeignKeyChecksSQL(true));
      relaxed = false;
      for (const TqvForeignKeyInfo &key : keys)
        if (!containsText(package, key.Table) && containsText(package, key.RefTable))
          if (const long long missing = qvCountMissingReferences(builder, key); missing > 0)
            throw EqvError(std::to_string(missing) + " rows of " + key.Table +
                           ", which the package does not hold, "
                           "refer to rows of " +
                           key.RefTable + " (foreign key " + key.Name + ")");
    }
    connection->CommitTrans();
  } catch (const std::exception &error) {
    try {
      if (relaxed)
        builder.Execute(builder.Info().ForeignKeyChecksSQL(true));
      if (connection->InTransaction())
        connection->RollbackTrans();
    } catch (...) {
      // The error that stopped the clearing is the one to report.
    }
    throw EqvError(Lookup("RSCannotClearTables",
                          "The tables of the package could not be emptied; nothing was "
                          "changed") +
                   ": " + error.what());
  }
}

} // namespace

int TqvDBResController::ExportData(const std::string &fileName, const TqvStringArray *tableNames,
                                   const TqvDBResProgress &progress) {
  TqvMorwen &builder = Builder();
  builder.CheckConnection(true);
  int count = 0;
  std::string file = fileName;
  if (file.empty()) {
    std::string chosen = AppFolder();
    if (!prompts_ ||
        !prompts_->SaveFileName(Lookup("RSDataExport", "Export data"), qvDataPackageFilter, chosen) ||
        chosen.empty())
      return 0;
    file = withPackageExtension(chosen);
  }
  const TqvStringArray names = tableNames ? *tableNames : TableNames();
  for (const std::string &name : names)
    checkTableFileName(name);

  TqvTempFolder staging;
  const std::string extension = builder.DataFileExtension();
  TSTCabWriter writer;
  writer.MsZipLevel = qvDataPackageMsZipLevel;
  writer.Open(file);
  // The staging files live only until they are packed: no need to wait for the disk.
  struct SyncOff {
    TqvMorwen &builder;
    bool saved;
    ~SyncOff() { builder.SyncDataFiles = saved; }
  } syncOff{builder, builder.SyncDataFiles};
  builder.SyncDataFiles = false;
  const int total = Count();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string &name = names[i];
    const std::string staged = staging.File(name + extension);
    if (!builder.ExportTableData(staged, name))
      continue;
    writer.AddFile(staged, name + extension, false);
    // The writer has compressed the file: it is not needed any more.
    fs::remove(staged);
    ReportProgress(progress, {}, total > 0 ? double(i) * 100 / total : 0);
    ++count;
  }
  writer.Close(true);
  return count;
}

int TqvDBResController::ImportData(const std::string &fileName, TqvStringArray *names, bool keepRows,
                                   const TqvDBResProgress &progress) {
  TqvMorwen &builder = Builder();
  builder.CheckConnection(true);
  int count = 0;
  std::string file = fileName;
  if (file.empty()) {
    std::string chosen = AppFolder();
    if (!prompts_ ||
        !prompts_->OpenFileName(Lookup("RSDataImport", "Import data"), qvDataPackageFilter, chosen) ||
        chosen.empty())
      return 0;
    file = chosen;
  }

  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    throw EqvError(Lookup("RSNoDataPackage", "The data package does not exist") + ": " + file);
  TSTCabReader reader;
  reader.SyncExtractedFiles = false; // staging files, gone when the import ends
  TSTCabinetInfo info;
  if (!reader.IsCabinet(file, info))
    throw EqvError(Lookup("RSNotDataPackage", "The file is not a data package (not a cabinet file)") + ": " +
                   file);
  if (info.FileCount == 0)
    return 0;

  TqvTempFolder staging;
  TqvStringArray ownNames;
  TqvStringArray &list = names ? *names : ownNames;
  list.clear();
  importedNames_ = &list;
  importTotal_ = info.FileCount;
  importCount_ = 0;
  importProgress_ = progress;
  const std::string extension = builder.DataFileExtension();

  // Every entry is checked and extracted before anything is written to the database.
  reader.OnCopyFile = [&](const std::string &entry, std::int64_t, std::uint16_t, std::uint16_t, std::uint16_t,
                          int, std::string &destination, bool &) {
    const std::string table = entryTableName(entry, extension, file);
    destination = staging.File(table + extension);
    importedNames_->push_back(table);
    ++importCount_;
    if (importProgress_)
      importProgress_(*this, {}, importTotal_ > 0 ? double(importCount_) * 100 / importTotal_ : 0);
  };
  reader.Extract(file, staging.Path(), 0);
  for (const std::string &table : list)
    TqvRowFileReader::Verify(staging.File(table + extension));

  TqvStringArray ordered;
  OrderByReferences(ordered, &list);
  const int total = Count();
  auto percent = [&](std::size_t i) { return total > 0 ? double(i) * 100 / total : 0; };
  std::vector<TqvForeignKeyInfo> keys;
  if (auto rows = builder.OpenOutgoingForeignKeys({}))
    keys = qvForeignKeysOf(*rows);

  // Replacing rows table by table cannot work once tables refer to each other: a referenced
  // table cannot be emptied while the tables referring to it hold rows, and with cascading
  // keys emptying it would wipe tables loaded before it. The package's tables are emptied
  // together first; every table is then loaded into an empty table.
  if (!keepRows) {
    clearTables(builder, ordered, keys);
    keepRows = true;
  }

  TqvStringArray retry;
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (builder.ImportTableData(staging.File(ordered[i] + extension), {}, keepRows)) {
      ReportProgress(progress, ordered[i], percent(i));
      ++count;
    } else {
      retry.push_back(ordered[i]);
    }
  }

  // Tables that failed are tried again once the others are in, as long as a round brings
  // more tables in. A table in a cycle of references (itself included) is loaded with the
  // engine's foreign-key checks off where it can switch them; the keys it could break are
  // checked before its commit, those shared with tables still to load once they are in.
  std::vector<std::pair<std::string, std::string>> cycles;
  while (!retry.empty()) {
    cycles = cycleMembers(retry, keys);
    auto cycleOf = [&](const std::string &table) -> const std::string * {
      for (const auto &member : cycles)
        if (member.first == table)
          return &member.second;
      return nullptr;
    };
    TqvStringArray failed;
    std::vector<std::pair<std::string, TqvForeignKeyInfo>> deferred;
    for (std::size_t i = 0; i < retry.size(); ++i) {
      const std::string &table = retry[i];
      const std::string staged = staging.File(table + extension);
      bool loaded = false;
      if (cycleOf(table)) {
        TqvTableImportOptions options;
        options.RelaxForeignKeys = true;
        const TqvStringArray pending(retry.begin() + std::ptrdiff_t(i) + 1, retry.end());
        for (const TqvForeignKeyInfo &key : keys) {
          const bool outgoing =
              SameText(key.Table, builder.BuildTableName(table)) || SameText(key.Table, table);
          const bool incoming =
              SameText(key.RefTable, builder.BuildTableName(table)) || SameText(key.RefTable, table);
          // Inserting rows can only break the table's own keys; deleting them (keepRows
          // off) can break the keys of tables referring to it.
          if (!outgoing && !(incoming && !keepRows))
            continue;
          const std::string &other = outgoing ? key.RefTable : key.Table;
          if (containsText(pending, other) && !SameText(other, table))
            deferred.emplace_back(table, key);
          else
            options.VerifyKeys.push_back(key);
        }
        loaded = builder.LoadTableData(staged, UpperCase(table), keepRows, options);
      } else {
        loaded = builder.ImportTableData(staged, {}, keepRows);
      }
      if (loaded) {
        ReportProgress(progress, table, percent(i));
        ++count;
      } else {
        failed.push_back(table);
      }
    }
    // Keys between tables of a cycle, checked once both sides had their turn.
    for (const auto &[table, key] : deferred) {
      const long long missing = qvCountMissingReferences(builder, key);
      if (missing > 0)
        builder.LogError("DataImport:" + UpperCase(table),
                         std::to_string(missing) + " rows of " + key.Table + " refer to rows of " +
                             key.RefTable + " that are not there (foreign key " + key.Name + ")");
    }
    const bool progressMade = failed.size() < retry.size();
    retry = std::move(failed);
    if (!progressMade)
      break;
  }
  for (const std::string &table : retry)
    for (const auto &member : cycles)
      if (member.first == table)
        builder.LogError("DataImport:" + UpperCase(table),
                         Lookup("RSReferenceCycle", "The table was not loaded; it takes part in a cycle of "
                                                    "references") +
                             ": " + member.second);
  return count;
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
