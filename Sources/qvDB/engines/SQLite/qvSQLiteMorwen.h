#pragma once
// The SQLite table builder. A database is one file: checked before it is opened (a folder, a
// file that is not a SQLite database and a folder that cannot take a new file are refused with
// the file named), created on first use together with its folder. Foreign keys are enforced on
// every connection. A script that makes a table anew switches foreign keys off around its
// transaction, as SQLite requires, and checks them itself before the commit.
#include "qvDB/builder/qvMorwen.h"

class TqvSQLiteMorwen : public TqvMorwen {
public:
  TqvSQLiteMorwen();
  static const TqvBuilderClass &Class();
  const TqvBuilderClass &BuilderClass() const override;

  void Open() override;
  // Errors about the file (read-only, locked) name it.
  std::unique_ptr<TqvRecordset> Execute(const std::string &statement,
                                        int options = qvado::adCmdText) override;
  // SQLite's one database is "main".
  std::string OwnerName() override { return "main"; }
  // In one transaction. "PRAGMA foreign_keys" statements take effect around it (SQLite ignores
  // them inside one); a "PRAGMA foreign_key_check" that lists rows fails the script, naming the
  // first row whose referenced row is missing. Errors about the file name it.
  void ExecuteScript(const std::string &script) override;
  // A rebuild (dropFirst) drops and creates the table in one script: the tables referencing it
  // keep their foreign keys, which must hold again at the commit.
  bool BuildTable(const std::string &table, const TqvResTableInfo &definition, bool dropFirst,
                  int parts) override;
  // None: the foreign keys of other tables stay declared while a table is made anew.
  std::vector<TqvIncomingKey> IncomingKeys(const std::string &table) override;

  // NAME.db in the "Data" folder of the application (a name with a path or ending in ".db" is
  // that file).
  std::string DefaultDatabaseFile(const std::string &name) override;
  // Makes the database file (and its folder): false, doing nothing, when it exists, also with
  // force (an existing database is never replaced).
  bool CreateDatabase(const std::string &name, int size, const std::string &password, bool force,
                      const std::string &fileName) override;
  // Whether the database file exists and is a SQLite database.
  bool DatabaseExists(const std::string &name) override;
  // Points the connection at NAME.db in folder ("$/..." inside the application folder), or at the
  // default file without a folder.
  void UseDatabase(const std::string &database, const std::string &password,
                   const std::string &folder) override;

protected:
  // Structure is read from SQLite's own catalogue (TqvSQLiteCatalogReader): the driver's ODBC
  // catalogue misreads defaults, key names and descending index columns.
  std::unique_ptr<TqvRecordset> ReadSchema(int schema, const std::vector<TqvVariant> &restrictions) override;
  std::unique_ptr<TqvSchemaCache> ReadCatalogSnapshot(const std::string &owner) override;
  bool SnapshotHoldsConstraints() const override { return true; }
  bool LengthsInCharacters() const override { return true; }

private:
  std::string databaseFile() const;
};
