#pragma once
// The schema rowsets of a MySQL or MariaDB database, read from information_schema.
//
// The ODBC catalogue of the MariaDB driver answers wrongly or slowly where structure reading
// needs it: AUTO_INCREMENT columns are reported nullable, foreign keys that reference a unique
// key other than the primary key are missing, RESTRICT and NO ACTION differ only in name, the
// indexes MariaDB creates for foreign keys are listed as if they had been defined, and every
// foreign-key call scans the whole schema. These rowsets have the OLE DB shape and codes of the
// ODBC-based ones, with those answers corrected:
//  - IS_NULLABLE as declared, and IS_AUTOINCREMENT from the column's EXTRA;
//  - every foreign key, with "CASCADE", "SET NULL", "SET DEFAULT" or "NO ACTION" (RESTRICT, the
//    rule of a key declared without one, reads as "NO ACTION": InnoDB checks both at once);
//  - an index that MariaDB made for a foreign key (named like the key, on exactly its columns,
//    not unique) is not listed;
//  - string defaults as SQL literals with quotes doubled ('it''s'), no default for "NULL";
//  - character lengths in characters.
// Catalog restrictions that are not given mean the connection's database. Foreign keys from
// other databases that reference this one are not listed.
#include "qvADO/qvConnection.h"
#include "qvDB/builder/qvSchemaCache.h"

#include <memory>
#include <string>
#include <vector>

class TqvMySQLCatalogReader {
public:
  // One schema rowset for the restrictions (database: the default catalog; empty for the
  // connection's current database).
  static std::unique_ptr<TqvRecordset> Rowset(TqvConnection &connection, int schema,
                                              const std::vector<TqvVariant> &restrictions,
                                              const std::string &database);
  // Every schema rowset of one database, read in five set-based queries.
  static std::unique_ptr<TqvSchemaCache> Snapshot(TqvConnection &connection, const std::string &database);
};
