// The steps of a data package import, over one working state.
#include "qvDB/data/qvPackageImport.h"

#include "cabinet/TSTCabReader.h"
#include "qvADO/qvTransaction.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/data/qvBulkSession.h"
#include "qvDB/data/qvPackageReferences.h"
#include "qvDB/data/qvRowFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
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

// Lists the table names as "A, B, C".
std::string listed(const TqvStringArray &names) {
  std::string text;
  for (const std::string &name : names)
    text += (text.empty() ? "" : ", ") + name;
  return text;
}

} // namespace

TqvStringArray qvPackageTables(const std::string &file) {
  qvPackageEntryCount(file); // a missing file or one that is not a cabinet fails here
  TqvStringArray tables;
  TqvTempFolder nowhere; // nothing is written: every entry is skipped
  TSTCabReader reader;
  reader.OnCopyFile = [&](const std::string &entry, std::int64_t, std::uint16_t, std::uint16_t, std::uint16_t,
                          int, std::string &destination, bool &) {
    tables.push_back(entryTableName(entry, qvRowFileExtension, file));
    destination.clear();
  };
  reader.Extract(file, nowhere.Path(), 0);
  return tables;
}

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
  std::vector<std::string> entries; // the package's name of each table's entry
  TSTCabReader reader;
  reader.SyncExtractedFiles = false; // staging files, gone when the import ends
  // The reader calls this for every entry before it writes it: a foreign entry stops the
  // extraction before anything of it is written.
  reader.OnCopyFile = [&](const std::string &entry, std::int64_t, std::uint16_t, std::uint16_t, std::uint16_t,
                          int, std::string &destination, bool &) {
    qvCheckCancelled();
    const std::string table = entryTableName(entry, extension_, package_);
    if (qvHasTableName(tables_, table))
      throw EqvError(Lookup("RSPackageTableTwice", "The package holds the rows of a table twice") + " (" +
                     package_ + ": " + table + ")");
    destination = stagedFile(table);
    tables_.push_back(table);
    entries.push_back(entry);
    if (onEntry)
      onEntry(table, int(tables_.size()));
  };
  // Each row file's checksum is worked out as it is written, so verifying it reads only its
  // header and trailer again.
  std::map<std::string, TqvRowFileChecksum> checksums;
  reader.OnFileData = [&](const std::string &entry, const unsigned char *data, std::size_t size) {
    checksums[entry].Add(data, size);
  };
  reader.Extract(package_, folder_, 0);
  for (std::size_t i = 0; i < tables_.size(); ++i) {
    qvCheckCancelled();
    const auto checksum = checksums.find(entries[i]);
    if (checksum == checksums.end())
      TqvRowFileReader::Verify(stagedFile(tables_[i]));
    else
      TqvRowFileReader::Verify(stagedFile(tables_[i]), checksum->second);
  }
  return tables_;
}

void TqvPackageImport::Order(TqvStringArray ordered) {
  ordered_ = std::move(ordered);
  keys_.clear();
  if (auto rows = builder_.OpenOutgoingForeignKeys({}))
    keys_ = qvForeignKeysOf(*rows);
}

bool TqvPackageImport::loadInCycle(const std::string &table, const TqvStringArray &pending,
                                   std::vector<DeferredCheck> &deferred, std::string &error,
                                   bool &duplicateKey) {
  TqvKeyChecks checks = qvKeysToCheck(table, builder_.BuildTableName(table), pending, keys_);
  for (TqvForeignKeyInfo &key : checks.Later)
    deferred.push_back({table, std::move(key)});
  TqvTableImportOptions options;
  options.Error = &error;
  options.DuplicateKey = &duplicateKey;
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

void TqvPackageImport::Add(const LoadEvent &onLoaded) {
  // When each table was last tried and when it came in, counted in loads.
  std::map<std::string, int> tried, cameIn;
  std::map<std::string, std::string> lastError;
  int loads = 0;
  const bool canRelax = !builder_.Info().ForeignKeyChecksSQL(false).empty();
  TqvStringArray round = ordered_;
  std::vector<TqvCycleMember> cycles;
  // One session of the engine's bulk client serves every table's load (each in a transaction of
  // its own there).
  const TqvBulkSession bulk(builder_);
  while (!round.empty()) {
    cycles = qvReferenceCycles(round, keys_);
    auto inCycle = [&](const std::string &table) {
      return std::any_of(cycles.begin(), cycles.end(),
                         [&](const TqvCycleMember &member) { return member.Table == table; });
    };
    TqvStringArray failed, duplicated;
    std::vector<DeferredCheck> deferred;
    for (std::size_t i = 0; i < round.size(); ++i) {
      qvCheckCancelled();
      const std::string &table = round[i];
      const TqvStringArray pending(round.begin() + std::ptrdiff_t(i) + 1, round.end());
      // A table of a cycle cannot load with the checks on in any row order: it is loaded with
      // them off from its first turn, where the engine can switch them.
      bool duplicateKey = false;
      TqvTableImportOptions plain;
      plain.Error = &lastError[UpperCase(table)];
      plain.DuplicateKey = &duplicateKey;
      const bool loaded =
          canRelax && inCycle(table)
              ? loadInCycle(table, pending, deferred, lastError[UpperCase(table)], duplicateKey)
              : builder_.LoadTableData(stagedFile(table), UpperCase(table), true, plain);
      tried[UpperCase(table)] = loads;
      if (loaded) {
        cameIn[UpperCase(table)] = ++loads;
        ++loaded_;
        if (onLoaded)
          onLoaded(table, loaded_);
      } else {
        failed.push_back(table);
        if (duplicateKey)
          duplicated.push_back(table);
      }
    }
    // Keys between tables of a cycle, checked once both sides had their turn.
    checkDeferredKeys(deferred);
    // A duplicate key fails again however often it is tried.
    round = qvMayLoadLater(failed, keys_, [&](const std::string &table, const std::string &referenced) {
      const auto in = cameIn.find(UpperCase(referenced));
      return in != cameIn.end() && in->second > tried[UpperCase(table)];
    });
    std::erase_if(round, [&](const std::string &table) { return qvHasTableName(duplicated, table); });
    // A table of a cycle that is given up is reported with its cycle.
    for (const std::string &table : failed)
      if (!qvHasTableName(round, table))
        for (const TqvCycleMember &member : cycles)
          if (member.Table == table)
            builder_.LogError("DataImport:" + UpperCase(table),
                              Lookup("RSReferenceCycle",
                                     "The table was not loaded; it takes part in a cycle of "
                                     "references") +
                                  ": " + member.Cycle +
                                  (lastError[UpperCase(table)].empty() ? std::string()
                                                                       : "; " + lastError[UpperCase(table)]));
  }
}

TqvStringArray TqvPackageImport::liveTables() {
  TqvStringArray live, missing;
  for (const std::string &table : ordered_) {
    const std::string name = builder_.LiveTableName(table);
    (name.empty() ? missing : live).push_back(name.empty() ? table : name);
  }
  if (!missing.empty())
    throw EqvError(Lookup("RSPackageTablesMissing",
                          "The database has no table for these tables of the package; nothing was changed") +
                   ": " + listed(missing));
  return live;
}

void TqvPackageImport::refuseOutsideReferences(const TqvStringArray &live) {
  std::string reaching;
  for (const TqvForeignKeyInfo &key : keys_)
    if (qvHasTableName(live, key.RefTable) && !qvHasTableName(live, key.Table))
      if (const long long rows = qvCountReferencingRows(builder_, key); rows > 0)
        reaching += std::string(reaching.empty() ? "" : ", ") + key.Table + " (" + std::to_string(rows) +
                    " rows, foreign key " + key.Name + " to " + key.RefTable + ")";
  if (!reaching.empty())
    throw EqvError(
        Lookup("RSCannotClearTables", "The tables of the package could not be emptied; nothing was "
                                      "changed") +
        ": " +
        Lookup("RSOutsideReferences", "rows of tables the package does not hold refer to them, and "
                                      "emptying would delete, change or strand those rows") +
        ": " + reaching);
}

void TqvPackageImport::Replace(const LoadEvent &onLoaded) {
  // Everything that can refuse is asked before anything changes.
  const TqvStringArray live = liveTables();
  refuseOutsideReferences(live);
  const bool cyclic = !qvReferenceCycles(live, keys_).empty();
  const TqvCustomSQLInfo &info = builder_.Info();
  if (cyclic && info.ForeignKeyChecksSQL(false).empty())
    throw EqvError(Lookup("RSCannotReplaceCycle",
                          "Tables that refer to each other cannot be replaced on this "
                          "engine; nothing was changed") +
                   ": " + qvReferenceCycles(live, keys_).front().Cycle);
  // Referenced tables are loaded first and emptied last, so the checks hold at every step;
  // tables in a cycle need the checks off, and then every key is checked before the commit.
  const TqvStringArray order = qvReferencedFirst(live, keys_);
  // The whole replace runs on the engine's bulk client where it has one: its one transaction
  // holds every table's clearing and load.
  const TqvBulkSession bulk(builder_);
  TqvConnectionPtr connection = builder_.GetConnection();
  TqvTransaction transaction(*connection);
  bool relaxed = false;
  TqvScopeGuard restore([&] {
    if (relaxed)
      builder_.Execute(info.ForeignKeyChecksSQL(true));
  });
  std::string current;
  try {
    if (cyclic) {
      builder_.Execute(info.ForeignKeyChecksSQL(false));
      relaxed = true;
    }
    for (auto table = order.rbegin(); table != order.rend(); ++table) {
      qvCheckCancelled();
      current = *table;
      builder_.ClearTable(*table);
    }
    TqvTableImportOptions options;
    options.RaiseErrors = true;
    for (const std::string &table : order) {
      qvCheckCancelled();
      current = table;
      const std::string listedName = ordered_[std::size_t(IndexOfText(live, table))];
      builder_.LoadTableData(stagedFile(listedName), UpperCase(listedName), true, options);
      ++loaded_;
      if (onLoaded)
        onLoaded(listedName, loaded_);
    }
    current.clear();
    if (relaxed) {
      builder_.Execute(info.ForeignKeyChecksSQL(true));
      relaxed = false;
      for (const TqvForeignKeyInfo &key : keys_)
        if (qvHasTableName(live, key.Table))
          if (const long long missing = qvCountMissingReferences(builder_, key); missing > 0)
            throw EqvError(std::to_string(missing) + " rows of " + key.Table + " refer to rows of " +
                           key.RefTable + " that are not there (foreign key " + key.Name + ")");
    }
    qvCheckCancelled();
    transaction.Commit();
  } catch (const EqvCancelled &) {
    loaded_ = 0;
    throw;
  } catch (const std::exception &error) {
    loaded_ = 0;
    if (qvCancelRequested())
      throw EqvCancelled(qvCancelReason());
    throw EqvError(
        Lookup("RSReplaceRolledBack", "The rows could not be replaced; every table keeps the rows it had") +
        ": " + (current.empty() ? std::string() : current + ": ") + error.what());
  }
}
