/*
 * Tokenizes SQLite DDL text, reads the constraints of a CREATE TABLE statement, and extracts the
 * WHERE condition of a CREATE INDEX. From the table text it takes the primary key, unique
 * constraints, foreign keys with their deferrability, and the AUTOINCREMENT and WITHOUT ROWID
 * markers. ParseSQLiteCreateTable runs SQLiteTokens, splits the first parenthesized list at
 * top-level commas, and hands each item to tableConstraint or columnDefinition. These share
 * columnList for key columns and readDeferrable for the foreign-key tail. Parentheses are counted
 * throughout, so nothing inside CHECK (...), DEFAULT (...) or an expression reads as a constraint.
 */
#include "qvDB/engines/SQLite/qvSQLiteCreateText.h"

#include "qvCore/text/qvSysUtils.h"

namespace {

bool isWordStart(unsigned char c) {
  // Bytes from 0x80 up count as letters, so UTF-8 names stay one word.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isWordPart(unsigned char c) {
  return isWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

bool isDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// A quoted token from pos (the opening quote) to its closing quote; a closing quote written
// twice stands for one, unless the quotes are brackets.
size_t readQuoted(const std::string &sql, size_t pos, char close, bool doubled, std::string &text) {
  // Returns the index after the closing quote, or the text's size when none follows; text gets the
  // unescaped content, so 'it''s' gives it's, while [a]]b] ends at the first ']'.
  size_t i = pos + 1;
  while (i < sql.size()) {
    if (sql[i] == close) {
      if (doubled && i + 1 < sql.size() && sql[i + 1] == close) {
        text += close;
        i += 2;
        continue;
      }
      return i + 1;
    }
    text += sql[i++];
  }
  return i;
}

using Tokens = std::vector<TqvSQLiteToken>;

// Index one past the parenthesis that closes the one at open (or the end).
size_t closing(const Tokens &t, size_t open) {
  // Counts nesting from open; unbalanced text runs to the end.
  int depth = 0;
  for (size_t i = open; i < t.size(); ++i) {
    if (t[i].IsSymbol('('))
      ++depth;
    else if (t[i].IsSymbol(')') && --depth == 0)
      return i + 1;
  }
  return t.size();
}

// The names of a parenthesized column list starting at or after from: the first token of each
// element ("name COLLATE NOCASE DESC" names name). next receives the index after the list.
std::vector<std::string> columnList(const Tokens &t, size_t from, size_t end, size_t &next) {
  std::vector<std::string> columns;
  size_t open = from;
  while (open < end && !t[open].IsSymbol('('))
    ++open;
  next = open < end ? closing(t, open) : end;
  bool atElement = true;
  int depth = 0;
  // Stops before the list's closing parenthesis; "(a COLLATE NOCASE DESC, b)" gives {a, b}. With
  // no '(' before end, open equals end and the list is empty.
  for (size_t i = open + 1; i + 1 < next; ++i) {
    if (t[i].IsSymbol('('))
      ++depth;
    else if (t[i].IsSymbol(')'))
      --depth;
    else if (depth == 0 && t[i].IsSymbol(','))
      atElement = true;
    else if (atElement) {
      columns.push_back(t[i].text);
      atElement = false;
    }
  }
  return columns;
}

// Whether a column constraint starts at token i (which ends a foreign-key clause before it).
bool startsColumnConstraint(const Tokens &t, size_t i, size_t end) {
  const TqvSQLiteToken &token = t[i];
  // NOT counts only before NULL, so NOT DEFERRABLE stays inside the foreign-key clause.
  if (token.Is("NOT"))
    return i + 1 < end && t[i + 1].Is("NULL");
  // NULL after SET is the ON DELETE/UPDATE SET NULL action, not a NOT NULL or NULL constraint.
  if (token.Is("NULL"))
    return i == 0 || !t[i - 1].Is("SET");
  return token.Is("CONSTRAINT") || token.Is("PRIMARY") || token.Is("UNIQUE") || token.Is("CHECK") ||
         token.Is("DEFAULT") || token.Is("COLLATE") || token.Is("GENERATED") || token.Is("AS") ||
         token.Is("REFERENCES");
}

// The [NOT] DEFERRABLE [INITIALLY DEFERRED | IMMEDIATE] of the foreign-key clause whose parent
// name is at token from; the clause ends at end or at the next column constraint.
void readDeferrable(const Tokens &t, size_t from, size_t end, TqvSQLiteCreateTable::ForeignKey &key) {
  int depth = 0;
  for (size_t i = from + 1; i < end; ++i) {
    if (t[i].IsSymbol('(')) {
      ++depth;
    } else if (t[i].IsSymbol(')')) {
      --depth;
    } else if (depth == 0 && startsColumnConstraint(t, i, end)) {
      return;
    } else if (depth == 0 && t[i].Is("DEFERRABLE")) {
      // A later DEFERRABLE at the top level overwrites an earlier one; INITIALLY DEFERRED must
      // follow it directly, and INITIALLY IMMEDIATE leaves initiallyDeferred false.
      key.deferrable = !(i > 0 && t[i - 1].Is("NOT"));
      key.initiallyDeferred =
          key.deferrable && i + 2 < end && t[i + 1].Is("INITIALLY") && t[i + 2].Is("DEFERRED");
    }
  }
}

// A table constraint: [CONSTRAINT name] PRIMARY KEY (...) | UNIQUE (...) | FOREIGN KEY (...)
// REFERENCES parent ... | CHECK (...).
void tableConstraint(const Tokens &t, size_t pos, size_t end, TqvSQLiteCreateTable &out) {
  // Empty when no CONSTRAINT name is written; a CHECK constraint adds nothing to out.
  std::string name;
  if (t[pos].Is("CONSTRAINT") && pos + 1 < end) {
    name = t[pos + 1].text;
    pos += 2;
  }
  if (pos >= end)
    return;
  size_t next = end;
  if (t[pos].Is("PRIMARY")) {
    out.hasPrimaryKey = true;
    out.primaryKey = {name, columnList(t, pos, end, next)};
  } else if (t[pos].Is("UNIQUE")) {
    out.uniques.push_back({name, columnList(t, pos, end, next)});
  } else if (t[pos].Is("FOREIGN")) {
    TqvSQLiteCreateTable::ForeignKey key;
    key.name = name;
    key.columns = columnList(t, pos, end, next);
    // REFERENCES is searched after the child column list; the parent name is the token right after
    // it.
    for (size_t i = next; i + 1 < end; ++i)
      if (t[i].Is("REFERENCES")) {
        key.parent = t[i + 1].text;
        readDeferrable(t, i + 1, end, key);
        break;
      }
    out.foreignKeys.push_back(std::move(key));
  }
}

// A column definition: name [type] [CONSTRAINT name] constraint ... Only constraints at the
// column's own level count; what is inside parentheses (CHECK, DEFAULT (...)) does not.
void columnDefinition(const Tokens &t, size_t pos, size_t end, TqvSQLiteCreateTable &out) {
  // pending carries a CONSTRAINT name to the next constraint, which takes or clears it: "id
  // INTEGER CONSTRAINT pk PRIMARY KEY" gives primary key pk on id, while "x INT CONSTRAINT c NOT
  // NULL UNIQUE" leaves the unique unnamed.
  const std::string column = t[pos].text;
  std::string pending;
  int depth = 0;
  for (size_t i = pos + 1; i < end; ++i) {
    const TqvSQLiteToken &token = t[i];
    if (token.IsSymbol('(')) {
      ++depth;
      continue;
    }
    if (token.IsSymbol(')')) {
      --depth;
      continue;
    }
    // Only bare words at the top level count, so DEFAULT 'PRIMARY' or a quoted column named
    // "unique" is not read as a constraint.
    if (depth != 0 || token.kind != TqvSQLiteToken::Word)
      continue;
    if (token.Is("CONSTRAINT")) {
      // The name token is consumed with ++i so it is not read as a keyword.
      pending = i + 1 < end ? t[++i].text : std::string();
    } else if (token.Is("PRIMARY")) {
      out.hasPrimaryKey = true;
      out.primaryKey = {pending, {column}};
      pending.clear();
    } else if (token.Is("UNIQUE")) {
      out.uniques.push_back({pending, {column}});
      pending.clear();
    } else if (token.Is("REFERENCES")) {
      TqvSQLiteCreateTable::ForeignKey key;
      key.name = pending;
      key.columns = {column};
      if (i + 1 < end) {
        key.parent = t[i + 1].text;
        readDeferrable(t, i + 1, end, key);
      }
      out.foreignKeys.push_back(std::move(key));
      pending.clear();
      // Skips the parent name so a parent called, say, Unique is not taken as a constraint.
      ++i;
    } else if (token.Is("NOT") || token.Is("NULL") || token.Is("CHECK") || token.Is("DEFAULT") ||
               token.Is("COLLATE") || token.Is("GENERATED") || token.Is("AS")) {
      pending.clear();
    }
  }
}

bool startsTableConstraint(const TqvSQLiteToken &token) {
  return token.Is("CONSTRAINT") || token.Is("PRIMARY") || token.Is("UNIQUE") || token.Is("CHECK") ||
         token.Is("FOREIGN");
}

} // namespace

// Case-insensitive and only for bare words: a quoted "PRIMARY" is an identifier, never a keyword.
bool TqvSQLiteToken::Is(const char *keyword) const {
  return kind == Word && SameText(text, keyword);
}

std::vector<TqvSQLiteToken> SQLiteTokens(const std::string &sql) {
  std::vector<TqvSQLiteToken> tokens;
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t eol = sql.find('\n', i);
      i = eol == std::string::npos ? n : eol + 1;
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t close = sql.find("*/", i + 2);
      i = close == std::string::npos ? n : close + 2;
      continue;
    }
    TqvSQLiteToken token{TqvSQLiteToken::Symbol, {}, i, i};
    if (c == '\'') {
      token.kind = TqvSQLiteToken::String;
      i = readQuoted(sql, i, '\'', true, token.text);
    } else if (c == '"' || c == '`') {
      token.kind = TqvSQLiteToken::Identifier;
      i = readQuoted(sql, i, char(c), true, token.text);
    } else if (c == '[') {
      token.kind = TqvSQLiteToken::Identifier;
      i = readQuoted(sql, i, ']', false, token.text);
    } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(static_cast<unsigned char>(sql[i + 1])))) {
      token.kind = TqvSQLiteToken::Number;
      size_t start = i;
      while (i < n && (isWordPart(static_cast<unsigned char>(sql[i])) || sql[i] == '.' ||
                       ((sql[i] == '+' || sql[i] == '-') && (sql[i - 1] == 'e' || sql[i - 1] == 'E'))))
        ++i;
      token.text = sql.substr(start, i - start);
    } else if (isWordStart(c)) {
      token.kind = TqvSQLiteToken::Word;
      size_t start = i;
      while (i < n && isWordPart(static_cast<unsigned char>(sql[i])))
        ++i;
      token.text = sql.substr(start, i - start);
    } else {
      // Any other character is a one-character symbol, including '(' , ')' and ','.
      token.text = std::string(1, char(c));
      ++i;
    }
    token.end = i;
    tokens.push_back(std::move(token));
  }
  return tokens;
}

TqvSQLiteCreateTable ParseSQLiteCreateTable(const std::string &sql) {
  TqvSQLiteCreateTable out;
  const Tokens t = SQLiteTokens(sql);
  // AUTOINCREMENT is set by the word anywhere at the top level of the token stream, inside or
  // outside the column list.
  for (const auto &token : t)
    if (token.Is("AUTOINCREMENT"))
      out.autoincrement = true;
  // The column list: the first parenthesis, unless the table is made from a query.
  size_t open = 0;
  // AS before any parenthesis means CREATE TABLE ... AS SELECT, which declares no constraints.
  while (open < t.size() && !t[open].IsSymbol('(')) {
    if (t[open].Is("AS"))
      return out;
    ++open;
  }
  // close is one past the list's ')'; without a '(' both open and close are the token count and
  // the loop does nothing.
  const size_t close = closing(t, open);
  int depth = 0;
  size_t item = open + 1;
  for (size_t i = open + 1; i < close; ++i) {
    // The list's own ')' ends the last item without lowering depth: "(a INT, b TEXT, PRIMARY
    // KEY(a,b))" yields the items "a INT", "b TEXT" and "PRIMARY KEY(a,b)".
    const bool last = i + 1 == close;
    if (t[i].IsSymbol('('))
      ++depth;
    else if (t[i].IsSymbol(')') && !last)
      --depth;
    if (!last && !(depth == 0 && t[i].IsSymbol(',')))
      continue;
    // Empty items, as between two commas, are skipped.
    if (item < i) {
      if (startsTableConstraint(t[item]))
        tableConstraint(t, item, i, out);
      else
        columnDefinition(t, item, i, out);
    }
    item = i + 1;
  }
  // WITHOUT ROWID is looked for only after the column list.
  for (size_t i = close; i + 1 < t.size(); ++i)
    if (t[i].Is("WITHOUT") && t[i + 1].Is("ROWID"))
      out.withoutRowid = true;
  return out;
}

// Returns the source text after the first top-level WHERE, trimmed, with its original spelling:
// "CREATE INDEX i ON t(a) WHERE a > 0" gives "a > 0"; it is empty when there is no WHERE.
std::string SQLiteIndexFilter(const std::string &createIndexSql) {
  const Tokens t = SQLiteTokens(createIndexSql);
  int depth = 0;
  for (const auto &token : t) {
    if (token.IsSymbol('('))
      ++depth;
    else if (token.IsSymbol(')'))
      --depth;
    else if (depth == 0 && token.Is("WHERE"))
      return Trim(createIndexSql.substr(token.end));
  }
  return {};
}
