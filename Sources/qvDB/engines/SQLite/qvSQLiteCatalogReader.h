#pragma once
// The schema rowsets of a SQLite database, read from SQLite's own catalogue: sqlite_master and
// the table-valued pragma functions (table_info, index_list, index_xinfo, foreign_key_list),
// one set-based query per kind of rowset for the whole database.
//
// The ODBC catalogue of the SQLite driver is not used: it reports descending index columns as
// ascending, strips the outer quotes of string defaults and reports "NULL" for no default, gives
// no TYPE_NAME, keys no names, the rowid key as nullable and lists the indexes SQLite makes for
// keys under their internal sqlite_autoindex_* names. These rowsets have the
// OLE DB shape and codes of the ODBC-based ones, and:
//  - TYPE_NAME is the declared type as written; DATA_TYPE, lengths and precisions follow from it
//    (qvSQLiteColumnType.h);
//  - COLUMN_DEFAULT is the default as SQLite keeps it, an SQL literal or expression as written
//    ('abc' with its quotes, 0, CURRENT_TIMESTAMP); DEFAULT NULL is no default;
//  - the column of a rowid table's INTEGER PRIMARY KEY is not nullable, and an identity
//    (IS_AUTOINCREMENT) when the table is declared with AUTOINCREMENT; the primary key columns
//    of a WITHOUT ROWID table are not nullable either;
//  - constraint names come from the CREATE TABLE text (qvSQLiteCreateText.h). A primary key
//    without one has an empty name; a UNIQUE constraint without one keeps the name of the index
//    SQLite made for it; a foreign key without one is named FK_<table>_<id>, id being SQLite's
//    number of the key in its table (stable while the table's text does not change);
//  - the primary key is listed as an index (PRIMARY_KEY true) under its name, also when it is
//    a rowid alias and has no index of its own; descending columns have DB_COLLATION_DESC;
//    partial indexes carry their condition in FILTER_CONDITION. Indexes on expressions are not
//    listed: the rowset has no place for an expression;
//  - foreign keys written without the parent's columns (REFERENCES P) list the columns of the
//    parent's primary key; RESTRICT reads as "NO ACTION", as it does for the other engines;
//    DEFERRABILITY is read from the CREATE text (SQLite's pragmas do not tell it).
// The database is called "main" unless a database name is given: the rowsets carry that name as
// their catalog, and a catalog restriction naming neither it nor "main" answers no rows. Table and
// column names compare ignoring ASCII case, as SQLite compares them.
#include "qvADO/qvConnection.h"
#include "qvDB/builder/qvSchemaCache.h"

#include <memory>
#include <string>
#include <vector>

class TqvSQLiteCatalogReader {
public:
  // One schema rowset for the restrictions (database: the catalog name; empty for "main").
  static std::unique_ptr<TqvRecordset> Rowset(TqvConnection &connection, int schema,
                                              const std::vector<TqvVariant> &restrictions,
                                              const std::string &database);
  // Every schema rowset of the database, read in four set-based queries.
  static std::unique_ptr<TqvSchemaCache> Snapshot(TqvConnection &connection, const std::string &database);
};
