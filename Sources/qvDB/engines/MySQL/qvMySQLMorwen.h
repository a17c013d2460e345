#pragma once
// The MySQL (and MariaDB) table builder. A database is a schema. Structure is read from the
// engine's own catalogue (TqvMySQLCatalogReader), where the ODBC one answers wrongly or slowly.
// Scripts run in one transaction like every engine's; MySQL commits each data-definition
// statement on its own, so only what follows the last such statement is rolled back.
#include "qvDB/builder/qvMorwen.h"

class TqvMySQLMorwen : public TqvMorwen {
public:
  TqvMySQLMorwen();
  static const TqvBuilderClass &Class();
  const TqvBuilderClass &BuilderClass() const override;

  // Drops the foreign keys that reference the table first: MySQL refuses to drop a table that
  // another table's key references (Oracle drops them with the table, SQL Server's rebuild
  // script before it).
  bool DropTable(const std::string &table) override;
  // Whether the server lists the database. Names are compared as the server compares them:
  // exactly where it tells letter case apart (lower_case_table_names = 0), else ignoring case.
  // False without a connection string.
  bool DatabaseExists(const std::string &name) override;
  // MySQL calls every primary key PRIMARY.
  std::string InternalPrimaryKeyName() const override { return "PRIMARY"; }
  // As the base; then columns declared TINYINT(1), which is how MySQL builds write bit
  // columns, read as bit columns (the catalogue reports every TINYINT alike).
  int ReadColumns(const std::string &table, TqvResTableInfo &definition) override;
  // As the base, then the builder works as (owner) the database.
  void UseDatabase(const std::string &database, const std::string &password,
                   const std::string &folder) override;

protected:
  std::unique_ptr<TqvRecordset> ReadSchema(int schema, const std::vector<TqvVariant> &restrictions) override;
  std::unique_ptr<TqvSchemaCache> ReadCatalogSnapshot(const std::string &owner) override;
  // The constraint list comes from the same catalogue table as the snapshot's.
  bool SnapshotHoldsConstraints() const override { return true; }
  bool LengthsInCharacters() const override { return true; }
};
