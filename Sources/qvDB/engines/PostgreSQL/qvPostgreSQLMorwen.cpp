/*
 * Registers the PostgreSQL table builder and routes its schema reads to TqvPostgreSQLCatalogReader
 * over the open connection. Table and database names pass through the dialect's CaseName.
 */
#include "qvDB/engines/PostgreSQL/qvPostgreSQLMorwen.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvSchemaCache.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLCatalogReader.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLDialect.h"

namespace {

const TqvCustomSQLInfo &info() {
  return TqvPostgreSQLInfo::Instance();
}
std::unique_ptr<TqvMorwen> create() {
  return std::make_unique<TqvPostgreSQLMorwen>();
}
// The class record ties the builder's name to the dialect accessor and to a factory that creates a
// new builder.
constexpr TqvBuilderClass builderClass("TqvPostgreSQLMorwen", &info, &create);

} // namespace

TqvPostgreSQLMorwen::TqvPostgreSQLMorwen() : TqvMorwen(dbtPostgreSQL, &MakeParser<TqvPostgreSQLParser>) {}

const TqvBuilderClass &TqvPostgreSQLMorwen::Class() {
  return builderClass;
}
const TqvBuilderClass &TqvPostgreSQLMorwen::BuilderClass() const {
  return Class();
}

std::string TqvPostgreSQLMorwen::BuildTableName(const std::string &table) const {
  return Info().CaseName(table);
}

// Returns false without running any SQL when the table is absent. Each foreign key of another
// table that points at this one is dropped by its own statement first. Self-references are skipped
// because they go with the table.
bool TqvPostgreSQLMorwen::DropTable(const std::string &table) {
  CheckConnection(true);
  if (!TableExists(table))
    return false;
  for (const TqvForeignKeyRef &key : IncomingForeignKeys(table))
    if (!SameText(key.FkTableName, table))
      ExecSQL(Info().DropConstraintSQL(key.FkTableName, key.FkName), true);
  ExecSQL(Info().DropTableSQL(table), true);
  return true;
}

void TqvPostgreSQLMorwen::UseDatabase(const std::string &database, const std::string &password,
                                      const std::string &folder) {
  TqvMorwen::UseDatabase(Info().CaseName(database), password, folder);
}

std::unique_ptr<TqvRecordset> TqvPostgreSQLMorwen::ReadSchema(int schema,
                                                              const std::vector<TqvVariant> &restrictions) {
  return TqvPostgreSQLCatalogReader::Rowset(OpenConnection(), schema, restrictions);
}

// The owner argument is ignored; the snapshot always covers the session's current schema.
std::unique_ptr<TqvSchemaCache> TqvPostgreSQLMorwen::ReadCatalogSnapshot(const std::string &) {
  return TqvPostgreSQLCatalogReader::Snapshot(OpenConnection());
}
