// The steps of a data package import, over one working state.
#include "qvDB/data/qvPackageImport.h"

#include "cabinet/TSTCabReader.h"
#include "qvADO/qvTransaction.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/data/qvPackageReferences.h"
#include "qvDB/data/qvRowFile.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

// The table an entry of a package holds: its name without the data file extension. Entries
// that are not a table's row file are refused before the database is touched.
std::string entryTableName(const std::string &entry, const std::string &extension,
                           const std::string &package) {
  if (EndsText(".adtg", entry))
    throw EqvError(Lookup("RSAdtgPackage",
                          "The package holds an entry in a format this program cannot read yet: an ADO "
                          "persisted recordset (ADTG), a binary format of Microsoft's data access "
                          "library for which there is no reader here. Export the data again into a "
                          "package of row files") +
                   " (" + package + ": " + entry + ")");
  const bool inFolder = entry.find_first_of("/\\") != std::string::npos;
  if (inFolder || entry.size() <= extension.size() || !EndsText(extension, entry))
    throw EqvError(Lookup("RSNotPackageEntry", "The package holds an entry that is not a table's data") +
                   " (" + package + ": \"" + entry + "\")");
  return entry.substr(0, entry.size() - extension.size());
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
    if (!live.empty() && !qvHasTableName(remaining, live))
      remaining.push_back(live);
  }
  const TqvStringArray package = remaining;
  TqvConnectionPtr connection = builder.GetConnection();
  // Rolled back when the clearing fails: then nothing is emptied.
  TqvTransaction transaction(*connection);
  const std::string checksOff = builder.Info().ForeignKeyChecksSQL(false);
  bool relaxed = false;
  try {
    TqvStringArray cleared;
    while (!remaining.empty()) {
      TqvStringArray next;
      for (const std::string &table : remaining) {
        bool referenced = false;
        for (const TqvForeignKeyInfo &key : keys)
          referenced = referenced || (SameText(key.RefTable, table) && qvHasTableName(remaining, key.Table));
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
        if (!qvHasTableName(package, key.Table) && qvHasTableName(package, key.RefTable))
          if (const long long missing = qvCountMissingReferences(builder, key); missing > 0)
            throw EqvError(std::to_string(missing) + " rows of " + key.Table +
                           ", which the package does not hold, "
                           "refer to rows of " +
                           key.RefTable + " (foreign key " + key.Name + ")");
    }
    transaction.Commit();
  } catch (const std::exception &error) {
    try {
      if (relaxed)
        builder.Execute(builder.Info().ForeignKeyChecksSQL(true));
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

int qvPackageEntryCount(const std::string &file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw EqvError(Lookup("RSNoDataPackage", "The data package does not exist") + ": " + file);
  TSTCabReader reader;
  TSTCabinetInfo info;
  if (!reader.IsCabinet(file, info))
    throw EqvError(Lookup("RSNotDataPackage", "The file is not a data package (not a cabinet file)") + ": " +
                   file);
  return info.FileCount;
}

TqvPackageImport::TqvPackageImport(TqvMorwen &builder, std::string package, std::string stagingFolder)
    : builder_(builder), package_(std::move(package)), folder_(std::move(stagingFolder)),
      extension_(builder.DataFileExtension()) {}

std::string TqvPackageImport::stagedFile(const std::string &table) const {
  return folder_ + "/" + table + extension_;
}

const TqvStringArray &TqvPackageImport::ExtractAndVerify(const EntryEvent &onEntry) {
  tables_.clear();
  TSTCabReader reader;
  reader.SyncExtractedFiles = false; // staging files, gone when the import ends
  // The reader calls this for every entry before it writes it: a foreign entry stops the
  // extraction before anything of it is written.
  reader.OnCopyFile = [&](const std::string &entry, std::int64_t, std::uint16_t, std::uint16_t, std::uint16_t,
                          int, std::string &destination, bool &) {
    const std::string table = entryTableName(entry, extension_, package_);
    destination = stagedFile(table);
    tables_.push_back(table);
    if (onEntry)
      onEntry(table, int(tables_.size()));
  };
  reader.Extract(package_, folder_, 0);
  for (const std::string &table : tables_)
    TqvRowFileReader::Verify(stagedFile(table));
  return tables_;
}

void TqvPackageImport::Order(TqvStringArray ordered) {
  ordered_ = std::move(ordered);
  keys_.clear();
  if (auto rows = builder_.OpenOutgoingForeignKeys({}))
    keys_ = qvForeignKeysOf(*rows);
}

void TqvPackageImport::EmptyTables() {
  clearTables(builder_, ordered_, keys_);
}

void TqvPackageImport::FirstPass(const LoadEvent &onLoaded) {
  retry_.clear();
  for (std::size_t i = 0; i < ordered_.size(); ++i) {
    if (builder_.ImportTableData(stagedFile(ordered_[i]), {}, true)) {
      if (onLoaded)
        onLoaded(ordered_[i], i);
      ++loaded_;
    } else {
      retry_.push_back(ordered_[i]);
    }
  }
}

bool TqvPackageImport::loadInCycle(const std::string &table, const TqvStringArray &pending,
                                   std::vector<DeferredCheck> &deferred) {
  TqvKeyChecks checks = qvKeysToCheck(table, builder_.BuildTableName(table), pending, keys_);
  for (TqvForeignKeyInfo &key : checks.Later)
    deferred.push_back({table, std::move(key)});
  TqvTableImportOptions options;
  options.RelaxForeignKeys = true;
  options.VerifyKeys = std::move(checks.Now);
  return builder_.LoadTableData(stagedFile(table), UpperCase(table), true, options);
}

void TqvPackageImport::checkDeferredKeys(const std::vector<DeferredCheck> &deferred) {
  for (const DeferredCheck &check : deferred) {
    const long long missing = qvCountMissingReferences(builder_, check.Key);
    if (missing > 0)
      builder_.LogError("DataImport:" + UpperCase(check.Table),
                        std::to_string(missing) + " rows of " + check.Key.Table + " refer to rows of " +
                            check.Key.RefTable + " that are not there (foreign key " + check.Key.Name + ")");
  }
}

void TqvPackageImport::RetryRounds(const LoadEvent &onLoaded) {
  std::vector<TqvCycleMember> cycles;
  while (!retry_.empty()) {
    cycles = qvReferenceCycles(retry_, keys_);
    auto inCycle = [&](const std::string &table) {
      return std::any_of(cycles.begin(), cycles.end(),
                         [&](const TqvCycleMember &member) { return member.Table == table; });
    };
    TqvStringArray failed;
    std::vector<DeferredCheck> deferred;
    for (std::size_t i = 0; i < retry_.size(); ++i) {
      const std::string &table = retry_[i];
      const TqvStringArray pending(retry_.begin() + std::ptrdiff_t(i) + 1, retry_.end());
      const bool loaded = inCycle(table) ? loadInCycle(table, pending, deferred)
                                         : builder_.ImportTableData(stagedFile(table), {}, true);
      if (loaded) {
        if (onLoaded)
          onLoaded(table, i);
        ++loaded_;
      } else {
        failed.push_back(table);
      }
    }
    // Keys between tables of a cycle, checked once both sides had their turn.
    checkDeferredKeys(deferred);
    const bool progressMade = failed.size() < retry_.size();
    retry_ = std::move(failed);
    if (!progressMade)
      break;
  }
  for (const std::string &table : retry_)
    for (const TqvCycleMember &member : cycles)
      if (member.Table == table)
        builder_.LogError("DataImport:" + UpperCase(table),
                          Lookup("RSReferenceCycle", "The table was not loaded; it takes part in a cycle of "
                                                     "references") +
                              ": " + member.Cycle);
}
