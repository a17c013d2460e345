#pragma once
// The schema rowsets of a PostgreSQL database, read from pg_catalog in set-based queries.
//
// psqlODBC's catalogue answers slowly and in its own terms: defaults carry casts
// ('x'::character varying), booleans read as true/false, IS_NULLABLE is always NULL, and the
// foreign keys of a whole database are one query per table (through information_schema views that
// cost many times what pg_dump does). These rowsets have the OLE DB shape and codes of the
// ODBC-based ones, answered from pg_catalog:
//  - defaults as the definitions write them: a literal without its cast ('it''s'), a boolean as
//    1 or 0, a negative number without the parentheses PostgreSQL puts around it;
//  - identity columns, and serial columns (a default of nextval() on the column's own sequence),
//    as IS_AUTOINCREMENT, without a default;
//  - TYPE_NAME as format_type gives it ("character varying(40)"), which the dialect names;
//  - character lengths in characters; every key with its rules (RESTRICT apart from NO ACTION).
// Tables are those of one schema: the one a restriction names, else the session's current schema
// (normally public). A catalog restriction is the connection's database.
#include "qvADO/qvConnection.h"
#include "qvDB/builder/qvSchemaCache.h"

#include <memory>
#include <string>
#include <vector>

class TqvPostgreSQLCatalogReader {
public:
  // One schema rowset for the restrictions.
  static std::unique_ptr<TqvRecordset> Rowset(TqvConnection &connection, int schema,
                                              const std::vector<TqvVariant> &restrictions);
  // Every schema rowset of the current schema, read in five set-based queries.
  static std::unique_ptr<TqvSchemaCache> Snapshot(TqvConnection &connection);
  // A default as pg_get_expr writes it, the way a definition holds it; serial is set when it
  // draws from a sequence (the column is then an identity column without a default).
  static std::string DefinitionDefault(const std::string &expression, bool isBoolean, bool &serial);
};
