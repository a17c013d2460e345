#pragma once
// The PostgreSQL table builder. A database is a database of the cluster; tables are built in the
// session's current schema (normally public) under lower-case names (qvPostgreSQLDialect.h).
// Each table's script runs in one transaction, and PostgreSQL's data definition is
// transactional: a script that fails, or whose connection is lost, leaves the table exactly as it
// was.
#include "qvDB/builder/qvMorwen.h"

class TqvPostgreSQLMorwen : public TqvMorwen {
public:
  TqvPostgreSQLMorwen();
  static const TqvBuilderClass &Class();
  const TqvBuilderClass &BuilderClass() const override;

  // Tables are built under the lower-case form of their names, which is how PostgreSQL keeps a
  // name written without quotes.
  std::string BuildTableName(const std::string &table) const override;
  // Drops the foreign keys of other tables that reference the table first: PostgreSQL refuses to
  // drop a referenced table, and CASCADE would take views along.
  bool DropTable(const std::string &table) override;
  // Points the connection at the database under the name it was created as (CREATE DATABASE
  // folds the name to lower case like any other; connecting takes the name exactly).
  void UseDatabase(const std::string &database, const std::string &password,
                   const std::string &folder) override;

protected:
  // Structure is read from pg_catalog (TqvPostgreSQLCatalogReader): the driver's catalogue writes
  // defaults with casts and is slow over a whole database.
  std::unique_ptr<TqvRecordset> ReadSchema(int schema, const std::vector<TqvVariant> &restrictions) override;
  std::unique_ptr<TqvSchemaCache> ReadCatalogSnapshot(const std::string &owner) override;
  bool SnapshotHoldsConstraints() const override { return true; }
  bool LengthsInCharacters() const override { return true; }
};
