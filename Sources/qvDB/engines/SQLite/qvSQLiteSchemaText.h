#pragma once
// What SQLite's pragmas table_info, index_list, index_xinfo and foreign_key_list answer for a
// table, read from the CREATE TABLE and CREATE INDEX texts it keeps in sqlite_master instead of
// asking SQLite: reading the texts costs one query for the whole database, where the pragmas
// make SQLite build and run a statement per table.
//
// The texts are read by SQLite's own grammar and its rules:
//  - a column's type is the text of its type name as written, blanks and comments between the
//    words kept, "GENERATED ALWAYS" at its end dropped; the names of SQLite's standard types
//    (INT, INTEGER, REAL, TEXT, BLOB, ANY) are given in capitals;
//  - a default is its literal as written ('abc' with its quotes, -5, CURRENT_TIMESTAMP, x'00', a
//    name with its quotes), or the text between the parentheses of DEFAULT (expr), blanks at
//    both ends dropped;
//  - generated columns are not listed (table_info leaves them out), and the columns after them
//    move up;
//  - a single-column PRIMARY KEY whose declared type is exactly INTEGER is the rowid itself and
//    has no index, unless it is written "INTEGER PRIMARY KEY DESC" on the column; in a WITHOUT
//    ROWID table it gets its index last, after the indexes of the UNIQUE constraints;
//  - the indexes SQLite makes for keys are named sqlite_autoindex_<table>_<n>, n counting the
//    indexes of the table in the order SQLite makes them; the primary key columns of a WITHOUT
//    ROWID table cannot hold NULL;
//  - foreign keys are numbered from the last written (id 0), the parent's name and columns as
//    written, "NO ACTION" where no rule is written.
// Where a text holds anything the reader does not understand for certain (a construct it does
// not read, a quoted type name, an index on an expression, two keys on the same columns, which
// SQLite would merge), it answers nothing and the caller asks SQLite's pragmas.
#include "qvDB/engines/SQLite/qvSQLiteCreateText.h"

#include <optional>
#include <string>
#include <vector>

struct TqvSQLiteTableFacts {
  struct Column { // one row of table_info
    std::string name;
    std::string type;
    bool notNull = false;
    std::optional<std::string> defaultText;
    int keyPosition = 0; // 1-based place in the primary key, 0 when not part of it
  };
  struct IndexColumn {
    std::string name; // the column's name as the table declares it
    bool descending = false;
  };
  struct Index { // one row of index_list with its key columns from index_xinfo
    std::string name;
    bool unique = false;
    std::string origin; // "pk", "u" or "c"
    bool partial = false;
    std::vector<IndexColumn> columns;
  };
  struct ForeignKey { // the rows of foreign_key_list with one id
    std::string parent;
    std::vector<std::string> columns;                      // as the table declares them
    std::vector<std::optional<std::string>> parentColumns; // as written; none when not written
    std::string onUpdate = "NO ACTION", onDelete = "NO ACTION";
  };
  std::vector<Column> columns;         // table_info's, generated columns left out
  std::vector<std::string> allColumns; // every declared column, generated ones too
  std::vector<Index> indexes;          // the indexes SQLite makes for keys, in the order it makes them
  std::vector<ForeignKey> foreignKeys; // in the order written (id = count - 1 - place)
  bool withoutRowid = false;
};

// The facts of table `table` from its CREATE TABLE text; nothing when the text is not read for
// certain.
std::optional<TqvSQLiteTableFacts> ReadSQLiteTableText(const std::string &table, const std::string &sql);
// The same from the statement's tokens (SQLiteTokens of sql).
std::optional<TqvSQLiteTableFacts> ReadSQLiteTableText(const std::string &table, const std::string &sql,
                                                       const std::vector<TqvSQLiteToken> &tokens);

// The index a CREATE INDEX text makes on table (read by ReadSQLiteTableText), named `name`;
// nothing when the text is not read for certain (an index on an expression among others).
std::optional<TqvSQLiteTableFacts::Index> ReadSQLiteIndexText(const std::string &name, const std::string &sql,
                                                              const TqvSQLiteTableFacts &table);
