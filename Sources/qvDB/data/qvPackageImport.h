#pragma once
// The steps of a data package import (TqvDBResController::ImportData; docs/packages.md): extract
// and verify the package, order its tables, then either add their rows (a transaction per
// table, retrying the tables that failed round after round) or replace them (one transaction).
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

// The tables a package holds, in the order of its entries, without extracting anything. Fails
// like an import would on a file that is not a package or holds a foreign entry.
TqvStringArray qvPackageTables(const std::string &file);

class TqvPackageImport {
public:
  // Each entry as it is extracted: its table, and the number of entries extracted so far.
  using EntryEvent = std::function<void(const std::string &table, int extracted)>;
  // Each table as it is loaded: its name, and the number of tables loaded so far.
  using LoadEvent = std::function<void(const std::string &table, int loaded)>;

  // Imports package through the builder's connection; stagingFolder is an existing private
  // folder that receives the package's row files.
  TqvPackageImport(TqvMorwen &builder, std::string package, std::string stagingFolder);
  TqvPackageImport(const TqvPackageImport &) = delete;
  TqvPackageImport &operator=(const TqvPackageImport &) = delete;

  // Extract and verify: every entry must be a table's row file, no table may come twice, each
  // is extracted into the staging folder (every data block passing its checksum) and every row
  // file passes its own checksum, all before the database is touched. The package's tables, in
  // the order of its entries.
  const TqvStringArray &ExtractAndVerify(const EntryEvent &onEntry);
  // Order: the tables are added in the order given, a reordering of ExtractAndVerify's list.
  // Reads the database's foreign keys, which replacing and the retry rounds follow.
  void Order(TqvStringArray ordered);
  // Adds the package's rows to the tables: each table in a transaction of its own, in order; the
  // tables that fail and may still load once others are in are tried again, round after round.
  // A table in a cycle of references is loaded with the engine's foreign-key checks off where
  // it can switch them, its keys verified (qvKeysToCheck); the tables left are reported.
  void Add(const LoadEvent &onLoaded);
  // Replaces the rows of the package's tables, all in one transaction: every table ends with
  // the package's rows, or (on any failure or a stop) every table keeps the rows it had. Refuses
  // before changing anything when a table is missing or rows of tables outside the package
  // refer to the package's tables.
  void Replace(const LoadEvent &onLoaded);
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
  // error receives the error that stopped the load, duplicateKey whether it was a duplicate key.
  bool loadInCycle(const std::string &table, const TqvStringArray &pending,
                   std::vector<DeferredCheck> &deferred, std::string &error, bool &duplicateKey);
  void checkDeferredKeys(const std::vector<DeferredCheck> &deferred);
  // The live names of the package's tables; refuses, naming them, when some are missing.
  TqvStringArray liveTables();
  // Refuses, naming tables and keys, when rows of tables outside live refer to tables of live.
  void refuseOutsideReferences(const TqvStringArray &live);

  TqvMorwen &builder_;
  const std::string package_;
  const std::string folder_;
  const std::string extension_;
  TqvStringArray tables_;
  TqvStringArray ordered_;
  std::vector<TqvForeignKeyInfo> keys_;
  int loaded_ = 0;
};
