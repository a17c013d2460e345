/*
 * Reads SQLite's CREATE TABLE and CREATE INDEX text, split into tokens, to give the facts SQLite's
 * table_info and index lists would report. That means columns with their kept type, NOT NULL,
 * default text and key position, the automatic indexes SQLite makes for keys, and the foreign
 * keys. A Reader walks the token vector with a single forward cursor. readCreateTable collects
 * columns, keys and foreign keys in written order into a Table, and facts turns that into
 * TqvSQLiteTableFacts. Anything the grammar here does not expect throws Unsure, which the public
 * functions turn into nullopt, so callers get a certain answer or none. ReadSQLiteIndexText
 * resolves its columns against a table's facts, so those must be read first.
 */
#include "qvDB/engines/SQLite/qvSQLiteSchemaText.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteCreateText.h"

#include <algorithm>
#include <cctype>

namespace {

using Facts = TqvSQLiteTableFacts;

// Thrown where the text holds what the reader does not understand for certain.
struct Unsure {};

// Every check of the grammar goes through here, so a single failed expectation abandons the whole
// reading.
void expect(bool condition) {
  if (!condition)
    throw Unsure{};
}

// Words SQLite never takes for a name after a column's type: each starts a column constraint.
bool startsColumnConstraint(const TqvSQLiteToken &t) {
  if (t.kind != TqvSQLiteToken::Word || t.text.empty())
    return false;
  // OR-ing 0x20 lowers an ASCII capital, for example 'D' (0x44) becomes 'd' (0x64). Non-letters
  // fall to the default case.
  switch (t.text[0] | 0x20) { // by the first letter in lower case: a type's words are many
  case 'a':
    return t.Is("AS");
  case 'c':
    return t.Is("CONSTRAINT") || t.Is("CHECK") || t.Is("COLLATE");
  case 'd':
    return t.Is("DEFAULT") || t.Is("DEFERRABLE");
  case 'n':
    return t.Is("NULL") || t.Is("NOT");
  case 'p':
    return t.Is("PRIMARY");
  case 'r':
    return t.Is("REFERENCES");
  case 'u':
    return t.Is("UNIQUE");
  default:
    return false;
  }
}

bool startsTableConstraint(const TqvSQLiteToken &t) {
  // CONSTRAINT may name a table constraint as well as a column's, so callers that need the kind of
  // constraint check past it.
  return t.Is("CONSTRAINT") || t.Is("PRIMARY") || t.Is("UNIQUE") || t.Is("CHECK") || t.Is("FOREIGN");
}

bool isSpace(char c) {
  // '\t' through '\r' covers tab, newline, vertical tab, form feed and carriage return.
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string trimSpace(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && isSpace(text[begin]))
    ++begin;
  while (end > begin && isSpace(text[end - 1]))
    --end;
  return std::string(text.substr(begin, end - begin));
}

// The type as SQLite keeps it from the text of the type name: a trailing "GENERATED ALWAYS" (or
// "ALWAYS") is dropped, the names of the standard types are given in capitals.
std::string keptType(std::string type) {
  const auto endsWith = [&](const char *word) {
    const size_t n = std::char_traits<char>::length(word);
    return type.size() >= n && SameText(std::string_view(type).substr(type.size() - n), word);
  };
  const auto trimEnd = [&](size_t n) {
    type.resize(type.size() - n);
    while (!type.empty() && isSpace(type.back()))
      type.pop_back();
  };
  if (type.size() >= 16 && endsWith("always")) {
    trimEnd(6);
    if (type.size() >= 9 && endsWith("generated"))
      trimEnd(9);
  }
  for (const char *standard : {"INT", "INTEGER", "REAL", "TEXT", "BLOB", "ANY"})
    if (SameText(type, standard))
      return standard;
  return type;
}

// Holds references to the text and tokens, so both must outlive it. The cursor p_ only moves
// forward. peek and next throw Unsure at the end, while word and symbol report a match and consume
// only on one.
class Reader {
public:
  Reader(const std::string &sql, const std::vector<TqvSQLiteToken> &tokens) : sql_(sql), t_(tokens) {}

  bool atEnd() const { return p_ >= t_.size(); }
  const TqvSQLiteToken &peek() const {
    expect(!atEnd());
    return t_[p_];
  }
  const TqvSQLiteToken &next() {
    expect(!atEnd());
    return t_[p_++];
  }
  // Consumes nothing on a miss, so chains such as word("A") || word("B") try alternatives at the
  // same place.
  bool word(const char *keyword) {
    if (atEnd() || !t_[p_].Is(keyword))
      return false;
    ++p_;
    return true;
  }
  bool symbol(char c) {
    if (atEnd() || !t_[p_].IsSymbol(c))
      return false;
    ++p_;
    return true;
  }
  bool peekSymbol(char c) const { return !atEnd() && t_[p_].IsSymbol(c); }
  bool peekWord(const char *keyword) const { return !atEnd() && t_[p_].Is(keyword); }
  // A name: a word, a quoted identifier or a string, unquoted.
  std::string name() {
    const TqvSQLiteToken &t = next();
    expect(t.IsName());
    return t.text;
  }
  // A parenthesized group, skipped; returns its parentheses' tokens.
  std::pair<const TqvSQLiteToken *, const TqvSQLiteToken *> group() {
    const TqvSQLiteToken &open = next();
    expect(open.IsSymbol('('));
    int depth = 1;
    while (true) {
      const TqvSQLiteToken &t = next();
      if (t.IsSymbol('('))
        ++depth;
      else if (t.IsSymbol(')') && --depth == 0)
        return {&open, &t};
    }
  }
  // from and to are byte offsets into the SQL text, as the tokens' offset and end give them.
  std::string text(size_t from, size_t to) const { return sql_.substr(from, to - from); }

private:
  const std::string &sql_;
  const std::vector<TqvSQLiteToken> &t_;
  size_t p_ = 0;
};

// [ON CONFLICT ROLLBACK | ABORT | FAIL | IGNORE | REPLACE]
void onConflict(Reader &r) {
  if (!r.word("ON"))
    return;
  expect(r.word("CONFLICT"));
  expect(r.word("ROLLBACK") || r.word("ABORT") || r.word("FAIL") || r.word("IGNORE") || r.word("REPLACE"));
}

// DEFERRABLE [INITIALLY DEFERRED | IMMEDIATE], NOT already read where written.
void deferrable(Reader &r) {
  expect(r.word("DEFERRABLE"));
  if (r.word("INITIALLY"))
    expect(r.word("DEFERRED") || r.word("IMMEDIATE"));
}

// Gives the action as a fixed capitalised text. Any word that is not an action, including NO
// without ACTION, makes the reading unsure.
std::string foreignKeyAction(Reader &r) {
  if (r.word("SET")) {
    if (r.word("NULL"))
      return "SET NULL";
    expect(r.word("DEFAULT"));
    return "SET DEFAULT";
  }
  if (r.word("CASCADE"))
    return "CASCADE";
  if (r.word("RESTRICT"))
    return "RESTRICT";
  expect(r.word("NO") && r.word("ACTION"));
  return "NO ACTION";
}

// "( name, ... )" of plain names.
std::vector<std::string> nameList(Reader &r) {
  expect(r.symbol('('));
  std::vector<std::string> names;
  do
    names.push_back(r.name());
  while (r.symbol(','));
  expect(r.symbol(')'));
  return names;
}

// REFERENCES parent [(columns)] [ON DELETE|UPDATE|INSERT action | MATCH name] ..., REFERENCES read.
Facts::ForeignKey references(Reader &r, std::vector<std::string> columns) {
  Facts::ForeignKey key;
  key.parent = r.name();
  key.columns = std::move(columns);
  if (r.peekSymbol('(')) {
    const std::vector<std::string> parentColumns = nameList(r);
    expect(parentColumns.size() == key.columns.size());
    key.parentColumns.assign(parentColumns.begin(), parentColumns.end());
  } else {
    key.parentColumns.resize(key.columns.size());
  }
  while (true) {
    if (r.word("MATCH")) {
      r.name();
    } else if (r.peekWord("ON")) {
      r.next();
      if (r.word("DELETE"))
        key.onDelete = foreignKeyAction(r);
      else if (r.word("UPDATE"))
        key.onUpdate = foreignKeyAction(r);
      else {
        expect(r.word("INSERT"));
        foreignKeyAction(r);
      }
    } else {
      return key;
    }
  }
}

// One key column of a PRIMARY KEY or UNIQUE: name [COLLATE name] [ASC | DESC].
struct KeyColumn {
  std::string name;
  bool descending = false;
};

// AUTOINCREMENT is accepted only for a table-level PRIMARY KEY, right before its closing
// parenthesis. Collations are read and dropped, and only the order is kept.
std::vector<KeyColumn> keyColumns(Reader &r, bool allowAutoincrement) {
  expect(r.symbol('('));
  std::vector<KeyColumn> columns;
  do {
    KeyColumn column{r.name()};
    if (r.word("COLLATE"))
      r.name();
    if (r.word("DESC"))
      column.descending = true;
    else
      r.word("ASC");
    columns.push_back(std::move(column));
  } while (r.symbol(','));
  if (allowAutoincrement)
    r.word("AUTOINCREMENT");
  expect(r.symbol(')'));
  return columns;
}

// A key SQLite makes an index for (or the rowid key), in the order written.
struct Key {
  bool primary = false;
  bool onColumn = false; // written on the column (PRIMARY KEY DESC there is no rowid)
  std::vector<KeyColumn> columns;
};

struct Column {
  std::string name;
  std::string type;
  bool notNull = false;
  bool generated = false;
  std::optional<std::string> defaultText;
};

struct Table {
  std::vector<Column> columns;
  std::vector<Key> keys;
  std::vector<Facts::ForeignKey> foreignKeys;
  bool withoutRowid = false;
};

// DEFAULT's text as table_info gives it, DEFAULT read.
std::string defaultText(Reader &r) {
  // For example, "DEFAULT (1 + 2)" gives "1 + 2", "DEFAULT -1" gives "-1", and "DEFAULT 'x'" gives
  // the literal with its quotes, as the text holds it. A sign must be followed by a literal, NULL
  // or a CURRENT_ time word.
  if (r.peekSymbol('(')) {
    const auto [open, close] = r.group();
    return trimSpace(r.text(open->end, close->offset));
  }
  const TqvSQLiteToken &first = r.next();
  if (first.IsSymbol('+') || first.IsSymbol('-')) {
    const TqvSQLiteToken &term = r.next();
    expect(term.kind == TqvSQLiteToken::Number || term.kind == TqvSQLiteToken::String ||
           term.kind == TqvSQLiteToken::Blob || term.Is("NULL") || term.Is("CURRENT_TIME") ||
           term.Is("CURRENT_DATE") || term.Is("CURRENT_TIMESTAMP"));
    return r.text(first.offset, term.end);
  }
  expect(first.kind != TqvSQLiteToken::Symbol);
  return r.text(first.offset, first.end);
}

// name [type] [constraint ...]
void columnDefinition(Reader &r, Table &table) {
  Column column;
  column.name = r.name();
  // The type: words up to the first constraint, then an optional (n) or (n, m).
  size_t typeStart = 0, typeEnd = 0;
  // Type words run until a word that starts a constraint. typeStart is taken from the first word
  // only, and typeEnd staying 0 means the column has no type.
  while (!r.atEnd() && r.peek().kind == TqvSQLiteToken::Word && !startsColumnConstraint(r.peek())) {
    const TqvSQLiteToken &t = r.next();
    if (typeEnd == 0)
      typeStart = t.offset;
    typeEnd = t.end;
  }
  // After the type, a string, number or blob token where a constraint or separator belongs is
  // unsure.
  expect(r.atEnd() || r.peek().kind == TqvSQLiteToken::Symbol || r.peek().kind == TqvSQLiteToken::Word);
  // The size applies only after a type word. It holds one or two numbers, each with an optional
  // sign, and its closing parenthesis ends the type's text.
  if (typeEnd != 0 && r.peekSymbol('(')) {
    r.next();
    const auto number = [&] {
      if (!r.symbol('+'))
        r.symbol('-');
      expect(r.next().kind == TqvSQLiteToken::Number);
    };
    number();
    if (r.symbol(','))
      number();
    const TqvSQLiteToken &close = r.next();
    expect(close.IsSymbol(')'));
    typeEnd = close.end;
  }
  if (typeEnd != 0)
    column.type = keptType(r.text(typeStart, typeEnd));
  bool hasDefault = false;
  // Constraints continue until the comma or parenthesis that ends this column, in any order and
  // any number.
  while (!r.atEnd() && !r.peekSymbol(',') && !r.peekSymbol(')')) {
    if (r.word("CONSTRAINT")) {
      r.name();
    } else if (r.word("DEFAULT")) {
      // A second DEFAULT on one column is unsure.
      expect(!hasDefault);
      hasDefault = true;
      column.defaultText = defaultText(r);
    } else if (r.word("NULL")) {
      onConflict(r);
    } else if (r.word("NOT")) {
      // NOT is either the start of NOT DEFERRABLE or of NOT NULL; only the latter marks the
      // column.
      if (r.peekWord("DEFERRABLE")) {
        deferrable(r);
      } else {
        expect(r.word("NULL"));
        column.notNull = true;
        onConflict(r);
      }
    } else if (r.word("PRIMARY")) {
      expect(r.word("KEY"));
      // A column's PRIMARY KEY is a one-column key marked onColumn, since its DESC decides whether
      // it is the rowid (see facts).
      Key key{true, true, {{column.name}}};
      if (r.word("DESC"))
        key.columns[0].descending = true;
      else
        r.word("ASC");
      onConflict(r);
      r.word("AUTOINCREMENT");
      table.keys.push_back(std::move(key));
    } else if (r.word("UNIQUE")) {
      onConflict(r);
      table.keys.push_back({false, true, {{column.name}}});
    } else if (r.word("CHECK")) {
      r.group();
    } else if (r.word("REFERENCES")) {
      table.foreignKeys.push_back(references(r, {column.name}));
    } else if (r.peekWord("DEFERRABLE")) {
      deferrable(r);
    } else if (r.word("COLLATE")) {
      r.name();
    } else if (r.word("GENERATED")) {
      // GENERATED ALWAYS must be followed by AS, which the last branch reads on the next turn of
      // the loop.
      expect(r.word("ALWAYS") && r.peekWord("AS"));
    } else {
      // Any other word must be AS with its expression, which makes the column generated. Anything
      // else is unsure.
      expect(r.word("AS"));
      r.group();
      if (!r.word("STORED")) // any other word after the expression is a constraint, or no SQLite
        r.word("VIRTUAL");
      column.generated = true;
    }
  }
  table.columns.push_back(std::move(column));
}

// [CONSTRAINT name] PRIMARY KEY (...) | UNIQUE (...) | CHECK (...) | FOREIGN KEY (...) REFERENCES ...
void tableConstraint(Reader &r, Table &table) {
  if (r.word("CONSTRAINT")) {
    r.name();
    // A named constraint must go on to PRIMARY, UNIQUE, CHECK or FOREIGN, not to a second
    // CONSTRAINT.
    expect(!r.atEnd() && startsTableConstraint(r.peek()) && !r.peekWord("CONSTRAINT"));
  }
  if (r.word("PRIMARY")) {
    expect(r.word("KEY"));
    table.keys.push_back({true, false, keyColumns(r, true)});
    onConflict(r);
  } else if (r.word("UNIQUE")) {
    table.keys.push_back({false, false, keyColumns(r, false)});
    onConflict(r);
  } else if (r.word("CHECK")) {
    r.group();
    onConflict(r);
  } else {
    expect(r.word("FOREIGN") && r.word("KEY"));
    std::vector<std::string> columns = nameList(r);
    expect(r.word("REFERENCES"));
    table.foreignKeys.push_back(references(r, std::move(columns)));
    // A table's foreign key accepts NOT only before DEFERRABLE.
    if (r.word("NOT"))
      expect(r.peekWord("DEFERRABLE"));
    if (r.peekWord("DEFERRABLE"))
      deferrable(r);
  }
}

Table readCreateTable(const std::string &sql, const std::vector<TqvSQLiteToken> &tokens) {
  Reader r(sql, tokens);
  expect(r.word("CREATE") && r.word("TABLE"));
  if (r.word("IF"))
    expect(r.word("NOT") && r.word("EXISTS"));
  r.name();
  if (r.symbol('.'))
    r.name();
  expect(r.symbol('('));
  Table table;
  bool constraints = false;
  do {
    // Once a table constraint appears, every later item is read as one, so a column definition
    // after it makes the reading unsure.
    constraints = constraints || startsTableConstraint(r.peek());
    if (constraints)
      tableConstraint(r, table);
    else
      columnDefinition(r, table);
  } while (r.symbol(','));
  expect(r.symbol(')'));
  // After the parenthesis, only WITHOUT ROWID and STRICT are read, separated by commas. Any other
  // word is unsure.
  while (!r.atEnd()) {
    if (r.word("WITHOUT")) {
      expect(r.word("ROWID"));
      table.withoutRowid = true;
    } else {
      expect(r.word("STRICT"));
    }
    if (!r.symbol(','))
      break;
  }
  expect(r.atEnd());
  return table;
}

// The place of the declared column named name (ignoring ASCII case).
size_t columnIndex(const Table &table, const std::string &name) {
  for (size_t i = 0; i < table.columns.size(); ++i)
    if (SameText(table.columns[i].name, name))
      return i;
  // A key or foreign key on a column the table does not declare is unsure.
  throw Unsure{};
}

bool sameColumns(const Key &a, const Key &b) {
  return a.columns.size() == b.columns.size() &&
         std::equal(a.columns.begin(), a.columns.end(), b.columns.begin(),
                    [](const KeyColumn &x, const KeyColumn &y) { return SameText(x.name, y.name); });
}

Facts facts(const std::string &tableName, Table &table) {
  // The primary key: at most one; the rowid itself when it is a single INTEGER column not
  // written "PRIMARY KEY DESC" on the column.
  const Key *primary = nullptr;
  for (const auto &key : table.keys)
    if (key.primary) {
      // A second primary key, a WITHOUT ROWID table without one, or a key on a generated column
      // makes the reading unsure.
      expect(!primary);
      primary = &key;
    }
  expect(primary || !table.withoutRowid);
  for (const auto &key : table.keys)
    for (const auto &column : key.columns)
      expect(!table.columns[columnIndex(table, column.name)].generated);
  // The type must read exactly "INTEGER", which keptType has capitalised, so "int" or "INTEGER(8)"
  // gives no rowid key.
  const bool integerKey = primary && primary->columns.size() == 1 &&
                          table.columns[columnIndex(table, primary->columns[0].name)].type == "INTEGER" &&
                          !(primary->onColumn && primary->columns[0].descending);
  // The keys with an index, in the order SQLite makes them: a WITHOUT ROWID table's INTEGER key
  // last. SQLite would merge two keys on the same columns: not read here.
  std::vector<const Key *> indexed;
  // For example, for t(id INTEGER PRIMARY KEY, code TEXT UNIQUE, UNIQUE(a, b)) the id key is the
  // rowid and gets no index. code then becomes sqlite_autoindex_t_1 and (a, b) becomes
  // sqlite_autoindex_t_2.
  for (const auto &key : table.keys)
    if (!(integerKey && key.primary))
      indexed.push_back(&key);
  if (integerKey && table.withoutRowid)
    indexed.push_back(primary);
  // Two indexed keys on the same columns, or a key naming a column twice, are unsure, so that
  // index numbering never depends on merging.
  for (size_t i = 0; i < indexed.size(); ++i) {
    for (size_t j = 0; j < i; ++j)
      expect(!sameColumns(*indexed[i], *indexed[j]));
    for (size_t a = 0; a < indexed[i]->columns.size(); ++a)
      for (size_t b = 0; b < a; ++b)
        expect(!SameText(indexed[i]->columns[a].name, indexed[i]->columns[b].name));
  }

  Facts out;
  out.withoutRowid = table.withoutRowid;
  for (size_t i = 0; i < indexed.size(); ++i) {
    Facts::Index index;
    // Numbered from 1 in the order of the indexed list, which is why that order must match
    // SQLite's.
    index.name = "sqlite_autoindex_" + tableName + "_" + std::to_string(i + 1);
    index.unique = true;
    index.origin = indexed[i]->primary ? "pk" : "u";
    for (const auto &column : indexed[i]->columns)
      index.columns.push_back({table.columns[columnIndex(table, column.name)].name, column.descending});
    out.indexes.push_back(std::move(index));
  }
  // table_info: the generated columns left out; a WITHOUT ROWID table's key columns not null.
  out.allColumns.reserve(table.columns.size());
  out.columns.reserve(table.columns.size());
  for (auto &column : table.columns) {
    out.allColumns.push_back(column.name);
    if (column.generated)
      continue;
    // keyPosition is the column's 1-based place in the primary key, and 0 when it is not in it.
    Facts::Column row{column.name, std::move(column.type), column.notNull, std::move(column.defaultText), 0};
    if (primary)
      for (size_t k = 0; k < primary->columns.size(); ++k)
        if (SameText(primary->columns[k].name, column.name)) {
          row.keyPosition = int(k + 1);
          break;
        }
    row.notNull = row.notNull || (table.withoutRowid && row.keyPosition > 0);
    out.columns.push_back(std::move(row));
  }
  for (auto &key : table.foreignKeys) {
    for (auto &column : key.columns)
      column = table.columns[columnIndex(table, column)].name;
    out.foreignKeys.push_back(std::move(key));
  }
  return out;
}

} // namespace

// Tokenises the text, then reads it as the overload below does.
std::optional<TqvSQLiteTableFacts> ReadSQLiteTableText(const std::string &tableName, const std::string &sql) {
  return ReadSQLiteTableText(tableName, sql, SQLiteTokens(sql));
}

std::optional<TqvSQLiteTableFacts> ReadSQLiteTableText(const std::string &tableName, const std::string &sql,
                                                       const std::vector<TqvSQLiteToken> &tokens) {
  try {
    Table table = readCreateTable(sql, tokens);
    return facts(tableName, table);
  } catch (const Unsure &) {
    return std::nullopt;
  }
}

// The index's columns must be among the table's declared columns, generated ones included, and
// take their declared spelling. A WHERE marks the index partial without reading its condition. Any
// other text after the column list is unsure.
std::optional<TqvSQLiteTableFacts::Index> ReadSQLiteIndexText(const std::string &name, const std::string &sql,
                                                              const TqvSQLiteTableFacts &table) {
  try {
    const std::vector<TqvSQLiteToken> tokens = SQLiteTokens(sql);
    Reader r(sql, tokens);
    Facts::Index index;
    index.name = name;
    index.origin = "c";
    expect(r.word("CREATE"));
    index.unique = r.word("UNIQUE");
    expect(r.word("INDEX"));
    if (r.word("IF"))
      expect(r.word("NOT") && r.word("EXISTS"));
    r.name();
    if (r.symbol('.'))
      r.name();
    expect(r.word("ON"));
    r.name();
    for (const KeyColumn &column : keyColumns(r, false)) {
      const auto found =
          std::find_if(table.allColumns.begin(), table.allColumns.end(),
                       [&](const std::string &declared) { return SameText(declared, column.name); });
      expect(found != table.allColumns.end());
      index.columns.push_back({*found, column.descending});
    }
    if (r.word("WHERE")) {
      index.partial = true;
    } else {
      expect(r.atEnd());
    }
    return index;
  } catch (const Unsure &) {
    return std::nullopt;
  }
}
