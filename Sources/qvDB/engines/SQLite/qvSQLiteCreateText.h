#pragma once
// What SQLite keeps only in the text of a CREATE statement (sqlite_master.sql): the names of
// PRIMARY KEY, UNIQUE and FOREIGN KEY constraints, the AUTOINCREMENT keyword and the WHERE of a
// partial index. The text is split into SQLite's tokens, so that quoted names ("x", [x], `x`),
// string literals and comments never pass for keywords.
#include <cstddef>
#include <string>
#include <vector>

struct TqvSQLiteToken {
  enum Kind { Word, Identifier, String, Number, Symbol };
  Kind kind;
  // Words and symbols as written; identifiers and strings without their quotes, doubled
  // quotes made single.
  std::string text;
  size_t offset; // where the token starts in the statement
  size_t end;    // one past its last character

  // An unquoted word equal to keyword ignoring case.
  bool Is(const char *keyword) const;
  bool IsSymbol(char symbol) const { return kind == Symbol && text.size() == 1 && text[0] == symbol; }
  // A word, a quoted identifier or a string literal: what SQLite accepts as a name.
  bool IsName() const { return kind == Word || kind == Identifier || kind == String; }
};

// The tokens of one statement, comments and blanks left out. An unterminated quote or comment
// runs to the end of the text.
std::vector<TqvSQLiteToken> SQLiteTokens(const std::string &sql);

// The named parts of a CREATE TABLE statement. Column lists hold the names as written.
struct TqvSQLiteCreateTable {
  struct Key {
    std::string name; // empty when the statement gives none
    std::vector<std::string> columns;
  };
  struct ForeignKey {
    std::string name; // empty when the statement gives none
    std::vector<std::string> columns;
    std::string parent;
    bool deferrable = false;        // DEFERRABLE (not NOT DEFERRABLE)
    bool initiallyDeferred = false; // DEFERRABLE INITIALLY DEFERRED
  };
  bool autoincrement = false;
  bool withoutRowid = false; // WITHOUT ROWID after the column list
  bool hasPrimaryKey = false;
  Key primaryKey;
  std::vector<Key> uniques;            // in the order written
  std::vector<ForeignKey> foreignKeys; // in the order written
};

TqvSQLiteCreateTable ParseSQLiteCreateTable(const std::string &sql);

// The condition of a partial index (the text after its WHERE), empty for a full index.
std::string SQLiteIndexFilter(const std::string &createIndexSql);
