#pragma once
// The steps of a data package import (TqvDBResController::ImportData; docs/packages.md): extract
// and verify the package, order its tables, empty them when their rows are replaced, load them
// in a first pass, then retry the tables that failed, round after round.
//
// One TqvPackageImport holds the working state of one import and owns every list it works on,
// so nothing in it can refer to a list that is gone; it is neither copied nor moved.
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/data/qvTableData.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TqvMorwen;

// The number of entries of a package (0 for an empty cabinet). Fails with a message naming the
// file when it does not exist or is not a cabinet.
int qvPackageEntryCount(const std::string &file);

class TqvPackageImport {
public:
  // Each entry as it is extracted: its table, and the number of entries extracted so far.
  using EntryEvent = std::function<void(const std::string &table, int extracted)>;
  // Each table as it is loaded: its name, and its position in the list of its pass or round.
  using LoadEvent = std::function<void(const std::string &table, std::size_t position)>;

  // Imports package through the builder's connection; stagingFolder is an existing private
  // folder that receives the package's row files.
  TqvPackageImport(TqvMorwen &builder, std::string package, std::string stagingFolder);
  TqvPackageImport(const TqvPackageImport &) = delete;
  TqvPackageImport &operator=(const TqvPackageImport &) = delete;

  // Extract and verify: every entry must be a table's row file, it is extracted into the staging
  // folder (every data block passing its checksum) and every row file passes its own checksum,
  // all before the database is touched. The package's tables, in the order of its entries.
  const TqvStringArray &ExtractAndVerify(const EntryEvent &onEntry);
  // Order: the tables are loaded in the order given, a reordering of ExtractAndVerify's list.
  // Reads the database's foreign keys, which emptying and the retry rounds follow.
  void Order(TqvStringArray ordered);
  // Empties the package's tables together, in one transaction, before a replacing load; fails
  // changing nothing when any of them cannot be emptied.
  void EmptyTables();
  // First pass: every table in order, each in a transaction of its own, adding to its rows; the
  // tables that fail are kept for the retry rounds.
  void FirstPass(const LoadEvent &onLoaded);
  // Retry rounds: the tables that failed are tried again as long as a round brings more tables
  // in. A table in a cycle of references is loaded with the engine's foreign-key checks off where
  // it can switch them, its keys verified (qvKeysToCheck); the tables left are reported.
  void RetryRounds(const LoadEvent &onLoaded);
  // The number of tables loaded so far.
  int Loaded() const { return loaded_; }

private:
  // A key of table checked once the rest of the round is in.
  struct DeferredCheck {
    std::string Table;
    TqvForeignKeyInfo Key;
  };

  std::string stagedFile(const std::string &table) const;
  // Loads a table of a cycle with the checks off; the keys to check later go to deferred.
  bool loadInCycle(const std::string &table, const TqvStringArray &pending,
                   std::vector<DeferredCheck> &deferred);
  void checkDeferredKeys(const std::vector<DeferredCheck> &deferred);

  TqvMorwen &builder_;
  const std::string package_;
  const std::string folder_;
  const std::string extension_;
  TqvStringArray tables_;
  TqvStringArray ordered_;
  std::vector<TqvForeignKeyInfo> keys_;
  TqvStringArray retry_;
  int loaded_ = 0;
};
