#include "qvDB/engines/SQLite/qvSQLiteCatalogReader.h"

#include "qvADO/qvSchemaRowset.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteColumnType.h"
#include "qvDB/engines/SQLite/qvSQLiteCreateText.h"
#include "qvDB/engines/SQLite/qvSQLiteSchemaText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

using namespace qvado;

namespace {

using Restriction = std::optional<std::string>;

// A string literal for SQLite: quotes doubled.
std::string literal(const std::string &text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += '\'';
    out += c;
  }
  return out + "'";
}

// " AND column = 'name'" comparing as SQLite compares names (ASCII case ignored), when given.
std::string nameIs(const char *column, const Restriction &name) {
  return name ? std::string(" AND ") + column + " = " + literal(*name) + " COLLATE NOCASE" : std::string();
}

// The user's tables and views: SQLite's own (sqlite_sequence, sqlite_stat1 ...) are left out.
const std::string userObjects = " m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";

bool sameNames(const std::vector<std::string> &a, const std::vector<std::string> &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](const auto &x, const auto &y) { return SameText(x, y); });
}

// The rows of a catalogue query, or rows built alike from the CREATE texts.
struct Rows {
  std::unique_ptr<TqvRecordset> rs;           // the query's rows, or
  std::vector<std::vector<TqvVariant>> cells; // the rows built
  long long count() const { return rs ? rs->RecordCount() : static_cast<long long>(cells.size()); }
  const TqvVariant &at(long long row, int col) const {
    return rs ? rs->ValueAt(row, col) : cells[size_t(row)][size_t(col)];
  }
  // Appends the rows of other (built rows only).
  void append(const Rows &other) {
    for (long long r = 0; r < other.count(); ++r) {
      std::vector<TqvVariant> row;
      for (int f = 0; f < (other.rs ? other.rs->FieldCount() : int(other.cells[size_t(r)].size())); ++f)
        row.push_back(other.at(r, f));
      cells.push_back(std::move(row));
    }
  }
  std::string text(long long row, int col) const { return at(row, col).ToString(); }
  TqvVariant textOrNull(long long row, int col) const {
    const TqvVariant &v = at(row, col);
    return v.IsNull() ? TqvVariant() : TqvVariant(v.ToString());
  }
  std::int64_t integer(long long row, int col) const {
    const TqvVariant &v = at(row, col);
    if (const auto *i = std::get_if<std::int64_t>(&v.value()))
      return *i;
    return std::strtoll(v.ToString().c_str(), nullptr, 10);
  }
};

Rows query(TqvConnection &connection, const std::string &sql) {
  auto rs = connection.Execute(sql);
  if (!rs)
    throw EqvError("The catalogue query returned no rows: " + sql);
  Rows rows;
  rows.rs = std::move(rs);
  return rows;
}

// ---- Tables

struct Table {
  std::string name;
  bool view = false;
  TqvSQLiteCreateTable create;
  bool keyIndex = false;        // SQLite made an index for the primary key
  std::vector<std::string> key; // the primary key's columns in key order
  // The primary key is the rowid itself (INTEGER PRIMARY KEY of a rowid table): no index of its
  // own, the column cannot hold NULL.
  bool rowidKey() const { return !view && !keyIndex && key.size() == 1 && !create.withoutRowid; }
  // Rows are stored in primary-key order: by the rowid alias, or in a WITHOUT ROWID table.
  bool clusteredKey() const { return rowidKey() || (create.withoutRowid && !key.empty()); }
};

class Tables {
public:
  std::vector<Table> list; // by name

  void index() {
    for (size_t i = 0; i < list.size(); ++i)
      byName_[LowerCase(list[i].name)] = i;
  }
  const Table *find(const std::string &name) const {
    auto found = byName_.find(LowerCase(name));
    return found == byName_.end() ? nullptr : &list[found->second];
  }
  Table *find(const std::string &name) {
    auto found = byName_.find(LowerCase(name));
    return found == byName_.end() ? nullptr : &list[found->second];
  }

private:
  std::unordered_map<std::string, size_t> byName_;
};

// The tables and views, with their primary keys unless withKeys is false: then the caller fills
// them from the columns it reads (addKeys), sparing a second scan of every table.
// where: conditions on m.name (" AND ...").
Tables readTablesWhere(TqvConnection &c, const std::string &where, bool withKeys) {
  Rows r = query(c, "SELECT m.name, m.type, m.sql, (SELECT count(*) FROM pragma_index_list(m.name, 'main') il"
                    " WHERE il.origin = 'pk') FROM sqlite_master m WHERE m.type IN ('table', 'view') AND" +
                        userObjects + where + " ORDER BY m.name");
  Tables tables;
  for (long long i = 0; i < r.count(); ++i) {
    Table t;
    t.name = r.text(i, 0);
    t.view = r.text(i, 1) == "view";
    if (!t.view)
      t.create = ParseSQLiteCreateTable(r.text(i, 2));
    t.keyIndex = r.integer(i, 3) > 0;
    tables.list.push_back(std::move(t));
  }
  tables.index();
  if (!withKeys)
    return tables;
  Rows k = query(c, "SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name, 'main') p"
                    " WHERE m.type = 'table' AND" +
                        userObjects + where + " AND p.pk > 0 ORDER BY m.name, p.pk");
  for (long long i = 0; i < k.count(); ++i)
    if (Table *t = tables.find(k.text(i, 0)))
      t->key.push_back(k.text(i, 1));
  return tables;
}

Tables readTables(TqvConnection &c, const Restriction &table, bool withKeys = true) {
  return readTablesWhere(c, nameIs("m.name", table), withKeys);
}

std::unique_ptr<TqvRecordset> tablesRowset(const Tables &tables, const Restriction &type,
                                           const std::string &catalog) {
  auto rowset = NewSchemaRowset(adSchemaTables);
  TqvSchemaRow row(*rowset);
  for (const auto &t : tables.list) {
    const char *tableType = t.view ? "VIEW" : "TABLE";
    if (type && !SameText(*type, tableType))
      continue;
    row.Set("TABLE_CATALOG", catalog).Set("TABLE_NAME", t.name).Set("TABLE_TYPE", tableType).Append();
  }
  return rowset;
}

std::unique_ptr<TqvRecordset> primaryKeysRowset(const Tables &tables, const std::string &catalog) {
  auto rowset = NewSchemaRowset(adSchemaPrimaryKeys);
  TqvSchemaRow row(*rowset);
  for (const auto &t : tables.list)
    for (size_t i = 0; i < t.key.size(); ++i)
      row.Set("TABLE_CATALOG", catalog)
          .Set("TABLE_NAME", t.name)
          .Set("COLUMN_NAME", t.key[i])
          .Set("ORDINAL", std::int64_t(i + 1))
          .Set("PK_NAME", t.create.primaryKey.name)
          .Append();
  return rowset;
}

// ---- Columns

// One column as table_info lists it, with its table's name.
struct ColumnRow {
  std::string table;
  std::int64_t cid = 0;
  std::string name, type;
  bool notNull = false;
  std::optional<std::string> defaultText;
  std::int64_t key = 0; // the place in the primary key, 0 for none
};
using ColumnRows = std::vector<ColumnRow>;

// tables: a condition on m (" AND ..."), or none.
ColumnRows readColumns(TqvConnection &c, const std::string &tables, const Restriction &column) {
  const Rows r = query(c, "SELECT m.name, p.cid, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk"
                          " FROM sqlite_master m JOIN pragma_table_info(m.name, 'main') p"
                          " WHERE m.type IN ('table', 'view') AND" +
                              userObjects + tables + nameIs("p.name", column) + " ORDER BY m.name, p.cid");
  ColumnRows out;
  out.reserve(size_t(r.count()));
  for (long long i = 0; i < r.count(); ++i)
    out.push_back({r.text(i, 0), r.integer(i, 1), r.text(i, 2), r.text(i, 3), r.integer(i, 4) != 0,
                   r.at(i, 5).IsNull() ? std::nullopt : std::optional<std::string>(r.text(i, 5)),
                   r.integer(i, 6)});
  return out;
}

// The primary keys of the tables from every column of them (readColumns without restrictions).
void addKeys(Tables &tables, const ColumnRows &columns) {
  for (auto &t : tables.list)
    t.key.clear();
  std::unordered_map<Table *, std::vector<std::pair<std::int64_t, std::string>>> keys;
  for (const auto &column : columns)
    if (column.key > 0)
      if (Table *t = tables.find(column.table); t && !t->view)
        keys[t].emplace_back(column.key, column.name);
  for (auto &entry : keys) {
    std::sort(entry.second.begin(), entry.second.end());
    for (auto &column : entry.second)
      entry.first->key.push_back(std::move(column.second));
  }
}

// Hashes std::string keys and std::string_view look-ups alike.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// columns: their names, types and defaults are moved into the rowset.
std::unique_ptr<TqvRecordset> columnsRowset(ColumnRows &columns, const Tables &tables,
                                            const std::string &catalog) {
  auto rowset = NewSchemaRowset(adSchemaColumns);
  TqvSchemaRow row(*rowset);
  // A database declares few types.
  std::unordered_map<std::string, TqvSQLiteColumnType, TextHash, std::equal_to<>> types;
  const Table *t = nullptr;
  for (auto &column : columns) {
    if (!t || t->name != column.table)
      t = tables.find(column.table);
    if (!t)
      continue; // created after the tables were read
    auto knownType = types.find(std::string_view(column.type));
    if (knownType == types.end())
      knownType = types.emplace(column.type, SQLiteColumnType(column.type)).first;
    const TqvSQLiteColumnType &type = knownType->second;
    const bool key = column.key > 0;
    const bool rowid = key && t->rowidKey();
    const bool nullable = !column.notNull && !(key && (rowid || t->create.withoutRowid));
    // DEFAULT NULL is no default.
    TqvVariant def;
    if (column.defaultText && !SameText(*column.defaultText, "NULL"))
      def = TqvVariant(std::move(*column.defaultText));
    int flags = type.flags;
    if (nullable)
      flags |= DBCOLUMNFLAGS_ISNULLABLE | DBCOLUMNFLAGS_MAYBENULL;
    row.Set("TABLE_CATALOG", catalog)
        .Set("TABLE_NAME", t->name)
        .Set("COLUMN_NAME", std::move(column.name))
        .Set("ORDINAL_POSITION", column.cid + 1)
        .Set("COLUMN_HASDEFAULT", !def.IsNull())
        .Set("COLUMN_DEFAULT", std::move(def))
        .Set("COLUMN_FLAGS", flags)
        .Set("IS_NULLABLE", nullable)
        .Set("DATA_TYPE", type.dataType)
        .Set("TYPE_NAME", std::move(column.type))
        .Set("IS_AUTOINCREMENT", rowid && t->create.autoincrement);
    if (type.length) {
      row.Set("CHARACTER_MAXIMUM_LENGTH", *type.length);
      if (type.dataType == adBinary)
        row.Set("CHARACTER_OCTET_LENGTH", *type.length);
    }
    if (type.precision)
      row.Set("NUMERIC_PRECISION", *type.precision);
    if (type.scale)
      row.Set("NUMERIC_SCALE", *type.scale);
    row.Append();
  }
  return rowset;
}

// ---- Indexes

struct IndexColumn {
  std::string name;
  bool descending;
};

struct Index {
  const Table *table;
  std::string name;   // as listed: the constraint's name where the CREATE text gives one
  std::string origin; // "pk", "u" (UNIQUE constraint) or "c" (CREATE INDEX)
  bool unique;
  std::string filter;
  std::vector<IndexColumn> columns;
};

// The name under which an index SQLite made for a constraint is listed.
std::string constraintIndexName(const Table &t, const std::string &origin, const std::string &indexName,
                                const std::vector<IndexColumn> &columns) {
  if (origin == "pk")
    return t.create.primaryKey.name;
  if (origin != "u")
    return indexName;
  std::vector<std::string> names;
  for (const auto &c : columns)
    names.push_back(c.name);
  for (const auto &unique : t.create.uniques)
    if (!unique.name.empty() && sameNames(unique.columns, names))
      return unique.name;
  return indexName;
}

// One index as index_list and index_xinfo list it, with its key columns.
struct IndexRow {
  std::string table, name, origin; // origin: "pk", "u" (UNIQUE constraint) or "c" (CREATE INDEX)
  bool unique = false, partial = false;
  bool expression = false; // a key column is an expression
  std::vector<IndexColumn> columns;
  std::string sql; // the CREATE INDEX text of a partial index
};
using IndexRows = std::vector<IndexRow>;

// The indexes of the tables (a condition on m, or none).
IndexRows readIndexRows(TqvConnection &c, const std::string &tables) {
  // The CREATE INDEX text is looked up only for partial indexes (sqlite_master has no index on names).
  const Rows r =
      query(c, "SELECT m.name, il.name, il.\"unique\", il.origin, il.partial, x.cid, x.name, x.\"desc\","
               " CASE WHEN il.partial THEN (SELECT ix.sql FROM sqlite_master ix WHERE ix.type = 'index'"
               " AND ix.name = il.name) END"
               " FROM sqlite_master m JOIN pragma_index_list(m.name, 'main') il"
               " JOIN pragma_index_xinfo(il.name, 'main') x"
               " WHERE m.type = 'table' AND" +
                   userObjects + tables + " AND x.key = 1 ORDER BY m.name, il.name, x.seqno");
  IndexRows out;
  for (long long first = 0; first < r.count();) {
    long long end = first;
    while (end < r.count() && r.at(end, 0) == r.at(first, 0) && r.at(end, 1) == r.at(first, 1))
      ++end;
    IndexRow index{r.text(first, 0),
                   r.text(first, 1),
                   r.text(first, 3),
                   r.integer(first, 2) != 0,
                   r.integer(first, 4) != 0,
                   false,
                   {},
                   {}};
    for (long long i = first; i < end; ++i) {
      index.expression = index.expression || r.integer(i, 5) < 0;
      index.columns.push_back({r.text(i, 6), r.integer(i, 7) != 0});
    }
    index.sql = r.text(first, 8);
    out.push_back(std::move(index));
    first = end;
  }
  return out;
}

// Every index of the tables, each table's primary key first, the others by name.
std::vector<Index> indexesOf(IndexRows rows, const Tables &tables) {
  std::unordered_map<const Table *, std::vector<Index>> byTable;
  const Table *t = nullptr;
  for (auto &row : rows) {
    if (!t || t->name != row.table)
      t = tables.find(row.table);
    if (!t || row.expression)
      continue;
    Index ix{t, std::move(row.name), std::move(row.origin), row.unique, {}, std::move(row.columns)};
    ix.name = constraintIndexName(*t, ix.origin, ix.name, ix.columns);
    if (row.partial)
      ix.filter = SQLiteIndexFilter(row.sql);
    byTable[t].push_back(std::move(ix));
  }
  std::vector<Index> out;
  for (const auto &t : tables.list) {
    if (t.view)
      continue;
    std::vector<Index> &own = byTable[&t];
    std::stable_sort(own.begin(), own.end(), [](const Index &a, const Index &b) {
      return (a.origin == "pk") != (b.origin == "pk") ? a.origin == "pk" : a.name < b.name;
    });
    if (t.rowidKey())
      out.push_back({&t, t.create.primaryKey.name, "pk", true, {}, {{t.key.front(), false}}});
    for (auto &ix : own)
      out.push_back(std::move(ix));
  }
  return out;
}

std::unique_ptr<TqvRecordset> indexesRowset(const std::vector<Index> &indexes, const Restriction &name,
                                            const Restriction &type, const std::string &catalog) {
  auto rowset = NewSchemaRowset(adSchemaIndexes);
  if (type && *type != std::to_string(DBPROPVAL_IT_BTREE))
    return rowset;
  TqvSchemaRow row(*rowset);
  for (const auto &ix : indexes) {
    if (name && !SameText(*name, ix.name))
      continue;
    const bool primary = ix.origin == "pk";
    const bool clustered = primary && ix.table->clusteredKey();
    for (size_t i = 0; i < ix.columns.size(); ++i) {
      row.Set("TABLE_CATALOG", catalog)
          .Set("TABLE_NAME", ix.table->name)
          .Set("INDEX_NAME", ix.name)
          .Set("PRIMARY_KEY", primary)
          .Set("UNIQUE", ix.unique)
          .Set("CLUSTERED", clustered)
          .Set("TYPE", DBPROPVAL_IT_BTREE)
          .Set("ORDINAL_POSITION", std::int64_t(i + 1))
          .Set("COLUMN_NAME", ix.columns[i].name)
          .Set("COLLATION", ix.columns[i].descending ? DB_COLLATION_DESC : DB_COLLATION_ASC)
          .Set("INTEGRATED", clustered);
      if (!ix.filter.empty())
        row.Set("FILTER_CONDITION", ix.filter);
      row.Append();
    }
  }
  return rowset;
}

// ---- Foreign keys

struct ForeignKey {
  const Table *table = nullptr;
  std::string name;
  std::string parent; // the parent table's name as created, or as written when it does not exist
  std::vector<std::string> columns, parentColumns;
  std::string updateRule, deleteRule;
  TqvVariant keyName; // the parent's key the columns reference, when it has a name
  int deferrability = DBPROPVAL_DF_NOT_DEFERRABLE;
};

// "CASCADE", "SET NULL", "SET DEFAULT" or "NO ACTION"; RESTRICT refuses at once where NO ACTION
// waits for the end of the statement, a difference the rowset has no word for.
std::string ruleText(const std::string &rule) {
  return SameText(rule, "RESTRICT") ? std::string("NO ACTION") : UpperCase(rule);
}

// The key SQLite numbers id as the CREATE text writes it (for its name and deferrability), or
// nullptr. SQLite numbers a table's keys from the last written, so it is the written key
// count - 1 - id, if that one has the same columns and parent (checked: should the numbering
// ever differ, the one written key with those columns and parent is taken).
const TqvSQLiteCreateTable::ForeignKey *declaredKey(const Table &t, std::int64_t id,
                                                    const std::vector<std::string> &columns,
                                                    const std::string &parent) {
  const auto &declared = t.create.foreignKeys;
  const auto matches = [&](const TqvSQLiteCreateTable::ForeignKey &key) {
    return SameText(key.parent, parent) && sameNames(key.columns, columns);
  };
  const std::int64_t written = std::int64_t(declared.size()) - 1 - id;
  if (written >= 0 && written < std::int64_t(declared.size()) && matches(declared[size_t(written)]))
    return &declared[size_t(written)];
  const TqvSQLiteCreateTable::ForeignKey *found = nullptr;
  for (const auto &key : declared)
    if (matches(key)) {
      if (found)
        return nullptr;
      found = &key;
    }
  return found;
}

TqvVariant referencedKeyName(const Table *parent, const std::vector<std::string> &columns) {
  if (!parent)
    return {};
  if (!parent->key.empty() && sameNames(parent->key, columns))
    return parent->create.primaryKey.name;
  for (const auto &unique : parent->create.uniques)
    if (!unique.name.empty() && sameNames(unique.columns, columns))
      return unique.name;
  return {};
}

// The foreign-key columns of the tables (a condition on m, or none): table, id, parent, column,
// parent's column, update rule, delete rule.
Rows readForeignKeyRows(TqvConnection &c, const std::string &fkTables, const Restriction &pkTable) {
  return query(c, "SELECT m.name, f.id, f.\"table\", f.\"from\", f.\"to\", f.on_update, f.on_delete"
                  " FROM sqlite_master m JOIN pragma_foreign_key_list(m.name, 'main') f"
                  " WHERE m.type = 'table' AND" +
                      userObjects + fkTables + nameIs("f.\"table\"", pkTable) +
                      " ORDER BY m.name, f.id, f.seq");
}

// The tables foreign-key rows name, theirs and their parents: what foreignKeysOf looks up, read
// without reading every table of the database for a request about one.
Tables tablesOfKeys(TqvConnection &c, const Rows &r) {
  std::vector<std::string> names;
  for (long long i = 0; i < r.count(); ++i)
    for (int column : {0, 2})
      if (!ContainsText(names, r.text(i, column)))
        names.push_back(r.text(i, column));
  if (names.empty())
    return readTablesWhere(c, " AND 0", true);
  std::string list;
  for (const std::string &name : names)
    list += (list.empty() ? "" : ", ") + literal(name);
  return readTablesWhere(c, " AND m.name COLLATE NOCASE IN (" + list + ")", true);
}

// tables: the tables of the keys and their parents (tablesOfKeys), or every table.
std::vector<ForeignKey> foreignKeysOf(const Rows &r, const Tables &tables) {
  std::vector<ForeignKey> keys;
  for (long long first = 0; first < r.count();) {
    long long end = first;
    while (end < r.count() && r.at(end, 0) == r.at(first, 0) && r.integer(end, 1) == r.integer(first, 1))
      ++end;
    const Table *t = tables.find(r.text(first, 0));
    if (!t) {
      first = end;
      continue;
    }
    const std::int64_t id = r.integer(first, 1);
    const std::string written = r.text(first, 2);
    const Table *parent = tables.find(written);
    ForeignKey key;
    key.table = t;
    key.parent = parent ? parent->name : written;
    key.updateRule = ruleText(r.text(first, 5));
    key.deleteRule = ruleText(r.text(first, 6));
    bool toKey = true; // REFERENCES parent without columns: the parent's primary key
    for (long long i = first; i < end; ++i) {
      key.columns.push_back(r.text(i, 3));
      key.parentColumns.push_back(r.text(i, 4));
      toKey = toKey && r.at(i, 4).IsNull();
    }
    if (toKey && parent && parent->key.size() == key.columns.size())
      key.parentColumns = parent->key;
    const TqvSQLiteCreateTable::ForeignKey *declared = declaredKey(*t, id, key.columns, written);
    if (declared) {
      key.name = declared->name;
      key.deferrability = !declared->deferrable         ? DBPROPVAL_DF_NOT_DEFERRABLE
                          : declared->initiallyDeferred ? DBPROPVAL_DF_INITIALLY_DEFERRED
                                                        : DBPROPVAL_DF_INITIALLY_IMMEDIATE;
    }
    if (key.name.empty())
      key.name = "FK_" + t->name + "_" + std::to_string(id);
    key.keyName = referencedKeyName(parent, key.parentColumns);
    keys.push_back(std::move(key));
    first = end;
  }
  // SQLite numbers a table's keys from the last written: each table's keys in the order its
  // CREATE text declares them, so that a definition read back builds them in that order again.
  for (auto from = keys.begin(); from != keys.end();) {
    auto to = std::find_if(from, keys.end(), [&](const ForeignKey &k) { return k.table != from->table; });
    std::reverse(from, to);
    from = to;
  }
  return keys;
}

std::unique_ptr<TqvRecordset> foreignKeysRowset(const std::vector<ForeignKey> &keys,
                                                const std::string &catalog) {
  auto rowset = NewSchemaRowset(adSchemaForeignKeys);
  TqvSchemaRow row(*rowset);
  for (const auto &key : keys)
    for (size_t i = 0; i < key.columns.size(); ++i)
      row.Set("PK_TABLE_CATALOG", catalog)
          .Set("PK_TABLE_NAME", key.parent)
          .Set("PK_COLUMN_NAME",
               key.parentColumns[i].empty() ? TqvVariant() : TqvVariant(key.parentColumns[i]))
          .Set("FK_TABLE_CATALOG", catalog)
          .Set("FK_TABLE_NAME", key.table->name)
          .Set("FK_COLUMN_NAME", key.columns[i])
          .Set("ORDINAL", std::int64_t(i + 1))
          .Set("UPDATE_RULE", key.updateRule)
          .Set("DELETE_RULE", key.deleteRule)
          .Set("PK_NAME", key.keyName)
          .Set("FK_NAME", key.name)
          .Set("DEFERRABILITY", key.deferrability)
          .Append();
  return rowset;
}

// ---- Constraints and catalogs

std::unique_ptr<TqvRecordset> constraintsRowset(const Tables &tables, const std::vector<Index> &indexes,
                                                const std::vector<ForeignKey> &keys, const Restriction &name,
                                                const Restriction &type, const std::string &catalog) {
  struct Constraint {
    std::string name;
    const char *type;
    int deferrability = DBPROPVAL_DF_NOT_DEFERRABLE;
  };
  // By table name: the keys may come from another reading of the tables than the indexes.
  std::unordered_map<std::string, std::vector<Constraint>> byTable;
  for (const auto &ix : indexes)
    if (ix.origin == "pk")
      byTable[LowerCase(ix.table->name)].push_back({ix.name, "PRIMARY KEY", DBPROPVAL_DF_NOT_DEFERRABLE});
    else if (ix.origin == "u")
      byTable[LowerCase(ix.table->name)].push_back({ix.name, "UNIQUE", DBPROPVAL_DF_NOT_DEFERRABLE});
  for (const auto &key : keys)
    byTable[LowerCase(key.table->name)].push_back({key.name, "FOREIGN KEY", key.deferrability});
  auto rowset = NewSchemaRowset(adSchemaTableConstraints);
  TqvSchemaRow row(*rowset);
  for (const auto &t : tables.list)
    for (const auto &constraint : byTable[LowerCase(t.name)]) {
      if ((name && !SameText(*name, constraint.name)) || (type && !SameText(*type, constraint.type)))
        continue;
      row.Set("CONSTRAINT_CATALOG", catalog)
          .Set("CONSTRAINT_NAME", constraint.name)
          .Set("TABLE_CATALOG", catalog)
          .Set("TABLE_NAME", t.name)
          .Set("CONSTRAINT_TYPE", constraint.type)
          .Set("IS_DEFERRABLE", constraint.deferrability != DBPROPVAL_DF_NOT_DEFERRABLE)
          .Set("INITIALLY_DEFERRED", constraint.deferrability == DBPROPVAL_DF_INITIALLY_DEFERRED)
          .Append();
    }
  return rowset;
}

std::unique_ptr<TqvRecordset> catalogsRowset(const std::string &catalog) {
  auto rowset = NewSchemaRowset(adSchemaCatalogs);
  TqvSchemaRow(*rowset).Set("CATALOG_NAME", catalog).Append();
  return rowset;
}

std::string catalogName(const std::string &database) {
  return database.empty() ? std::string("main") : database;
}

// ---- Snapshots

std::unique_ptr<TqvSchemaCache> snapshot(const std::string &catalog, const Tables &tables,
                                         ColumnRows &columns, IndexRows indexRows,
                                         const Rows &foreignKeyRows) {
  auto cache = std::make_unique<TqvSchemaCache>(catalog, false);
  const std::vector<Index> indexes = indexesOf(std::move(indexRows), tables);
  const std::vector<ForeignKey> keys = foreignKeysOf(foreignKeyRows, tables);
  cache->Put(adSchemaCatalogs, catalogsRowset(catalog));
  cache->Put(adSchemaTables, tablesRowset(tables, std::nullopt, catalog));
  cache->Put(adSchemaColumns, columnsRowset(columns, tables, catalog));
  cache->Put(adSchemaPrimaryKeys, primaryKeysRowset(tables, catalog));
  cache->Put(adSchemaIndexes, indexesRowset(indexes, std::nullopt, std::nullopt, catalog));
  cache->Put(adSchemaForeignKeys, foreignKeysRowset(keys, catalog));
  cache->Put(adSchemaTableConstraints,
             constraintsRowset(tables, indexes, keys, std::nullopt, std::nullopt, catalog));
  return cache;
}

// Whether SQLite keeps its texts as the schema text reader reads them: the standard type names
// are given in capitals since 3.37.
bool textsReadable(TqvConnection &c) {
  const Rows r = query(c, "SELECT sqlite_version()");
  if (r.count() != 1)
    return false;
  int major = 0, minor = 0;
  return std::sscanf(r.text(0, 0).c_str(), "%d.%d", &major, &minor) == 2 &&
         (major > 3 || (major == 3 && minor >= 37));
}

// " AND m.name IN (...)" for the names.
std::string namesAre(const std::vector<std::string> &names) {
  std::string list;
  for (const auto &name : names)
    list += (list.empty() ? "" : ", ") + literal(name);
  return " AND m.name IN (" + list + ")";
}

// An index of a table read from its CREATE INDEX text (empty for SQLite's own indexes of keys).
struct TextIndex {
  TqvSQLiteTableFacts::Index index;
  std::string sql;
};

// The indexes of a table read from its texts: SQLite's own indexes of keys, checked against the
// ones sqlite_master lists, and those of the CREATE INDEX texts (master rows: type, name,
// tbl_name, sql). Nothing when a text is not read for certain or the lists differ.
std::optional<std::vector<TextIndex>> textIndexes(const TqvSQLiteTableFacts &facts, const Rows &master,
                                                  const std::vector<long long> &rows) {
  std::vector<TextIndex> out;
  std::vector<std::string> made, listed;
  for (const auto &index : facts.indexes) {
    out.push_back({index, {}});
    if (!(facts.withoutRowid && index.origin == "pk")) // the table itself: not listed
      made.push_back(index.name);
  }
  for (long long row : rows) {
    const TqvVariant &sql = master.at(row, 3);
    if (sql.IsNull()) {
      listed.push_back(master.text(row, 1));
      continue;
    }
    auto index = ReadSQLiteIndexText(master.text(row, 1), sql.ToString(), facts);
    if (!index)
      return std::nullopt;
    out.push_back({std::move(*index), sql.ToString()});
  }
  std::sort(made.begin(), made.end());
  std::sort(listed.begin(), listed.end());
  if (made != listed)
    return std::nullopt;
  return out;
}

// The rows the pragmas would give for one table, from its texts.
void addTextRows(const std::string &table, TqvSQLiteTableFacts &facts, std::vector<TextIndex> &indexes,
                 ColumnRows &columns, IndexRows &indexRows, Rows &foreignKeyRows) {
  for (size_t i = 0; i < facts.columns.size(); ++i) {
    auto &column = facts.columns[i];
    columns.push_back({table, std::int64_t(i), std::move(column.name), std::move(column.type), column.notNull,
                       std::move(column.defaultText), column.keyPosition});
  }
  for (auto &[index, sql] : indexes) {
    IndexRow row{
        table, std::move(index.name), std::move(index.origin), index.unique, index.partial, false, {}, {}};
    for (auto &column : index.columns)
      row.columns.push_back({std::move(column.name), column.descending});
    row.sql = std::move(sql);
    indexRows.push_back(std::move(row));
  }
  const size_t count = facts.foreignKeys.size();
  for (size_t id = 0; id < count; ++id) {
    const auto &key = facts.foreignKeys[count - 1 - id];
    for (size_t i = 0; i < key.columns.size(); ++i)
      foreignKeyRows.cells.push_back({table, std::int64_t(id), key.parent, key.columns[i],
                                      key.parentColumns[i] ? TqvVariant(*key.parentColumns[i]) : TqvVariant(),
                                      key.onUpdate, key.onDelete});
  }
}

// Columns of several tables in the order of the catalogue queries: by table name, each table's
// in the order they came.
void orderByTable(ColumnRows &columns) {
  std::stable_sort(columns.begin(), columns.end(),
                   [](const ColumnRow &a, const ColumnRow &b) { return a.table < b.table; });
}

// Rows of several tables in the order of the catalogue queries: by table name, each table's rows
// in the order they came.
void orderByTable(Rows &rows) {
  static const std::string none;
  const auto name = [](const std::vector<TqvVariant> &row) -> const std::string & {
    const auto *text = std::get_if<std::string>(&row[0].value());
    return text ? *text : none;
  };
  std::stable_sort(rows.cells.begin(), rows.cells.end(),
                   [&](const auto &a, const auto &b) { return name(a) < name(b); });
}

struct FromTexts {
  Tables tables;
  ColumnRows columns;
  IndexRows indexes;
  Rows foreignKeys;
};

// Every table, column, index and foreign key from the texts of sqlite_master in one query; the
// columns of views, and tables whose texts are not read for certain, through the pragmas.
FromTexts readTexts(TqvConnection &c) {
  const Rows master = query(c, "SELECT type, name, tbl_name, sql FROM sqlite_master");
  std::vector<long long> objects;
  std::unordered_map<std::string, std::vector<long long>> indexesOfTable;
  static const std::string none;
  const auto text = [&](long long row, int column) -> const std::string & {
    const auto *value = std::get_if<std::string>(&master.at(row, column).value());
    return value ? *value : none;
  };
  for (long long i = 0; i < master.count(); ++i) {
    const std::string &type = text(i, 0);
    const std::string &name = text(i, 1);
    if (type == "index")
      indexesOfTable[text(i, 2)].push_back(i);
    else if ((type == "table" || type == "view") &&
             !(name.size() >= 7 && SameText(name.substr(0, 7), "sqlite_")))
      objects.push_back(i);
  }
  std::sort(objects.begin(), objects.end(),
            [&](long long a, long long b) { return text(a, 1) < text(b, 1); });
  FromTexts out;
  std::vector<std::string> throughPragmas, views;
  for (long long i : objects) {
    Table t;
    t.name = master.text(i, 1);
    t.view = master.text(i, 0) == "view";
    const TqvVariant &sql = master.at(i, 3);
    if (t.view) {
      views.push_back(t.name);
      out.tables.list.push_back(std::move(t));
      continue;
    }
    const std::vector<TqvSQLiteToken> tokens = SQLiteTokens(text(i, 3));
    t.create = ParseSQLiteCreateTable(tokens);
    auto facts = sql.IsNull() ? std::nullopt : ReadSQLiteTableText(t.name, text(i, 3), tokens);
    std::optional<std::vector<TextIndex>> indexes;
    if (facts)
      indexes = textIndexes(*facts, master, indexesOfTable[t.name]);
    if (!indexes) {
      throughPragmas.push_back(t.name);
      out.tables.list.push_back(std::move(t));
      continue;
    }
    t.keyIndex = std::any_of(facts->indexes.begin(), facts->indexes.end(),
                             [](const auto &index) { return index.origin == "pk"; });
    addTextRows(t.name, *facts, *indexes, out.columns, out.indexes, out.foreignKeys);
    out.tables.list.push_back(std::move(t));
  }
  out.tables.index();
  if (!throughPragmas.empty() || !views.empty()) {
    std::vector<std::string> withColumns = throughPragmas;
    withColumns.insert(withColumns.end(), views.begin(), views.end());
    for (auto &column : readColumns(c, namesAre(withColumns), std::nullopt))
      out.columns.push_back(std::move(column));
    orderByTable(out.columns);
  }
  if (!throughPragmas.empty()) {
    const std::string condition = namesAre(throughPragmas);
    for (auto &index : readIndexRows(c, condition)) {
      if (Table *t = out.tables.find(index.table); t && index.origin == "pk")
        t->keyIndex = true;
      out.indexes.push_back(std::move(index));
    }
    out.foreignKeys.append(readForeignKeyRows(c, condition, std::nullopt));
    orderByTable(out.foreignKeys);
  }
  addKeys(out.tables, out.columns);
  return out;
}

} // namespace

std::unique_ptr<TqvRecordset> TqvSQLiteCatalogReader::Rowset(TqvConnection &c, int schema,
                                                             const std::vector<TqvVariant> &r,
                                                             const std::string &database) {
  const std::string catalog = catalogName(database);
  const auto at = [&](size_t i) { return RestrictionText(r, i); };
  // Catalog restrictions, by rowset: another database has none of these rows.
  static const std::unordered_map<int, std::vector<size_t>> catalogRestrictions = {
      {adSchemaCatalogs, {0}},           {adSchemaTables, {0}},  {adSchemaColumns, {0}},
      {adSchemaPrimaryKeys, {0}},        {adSchemaIndexes, {0}}, {adSchemaForeignKeys, {0, 3}},
      {adSchemaTableConstraints, {0, 3}}};
  auto restrictions = catalogRestrictions.find(schema);
  if (restrictions == catalogRestrictions.end())
    return NewSchemaRowset(schema); // fails for rowsets that are not provided
  for (size_t i : restrictions->second) {
    const Restriction name = at(i);
    if (name && !SameText(*name, catalog) && !SameText(*name, "main"))
      return NewSchemaRowset(schema);
  }
  switch (schema) {
  case adSchemaCatalogs:
    return catalogsRowset(catalog);
  case adSchemaTables:
    return tablesRowset(readTables(c, at(2)), at(3), catalog);
  case adSchemaColumns: {
    ColumnRows columns = readColumns(c, nameIs("m.name", at(2)), at(3));
    return columnsRowset(columns, readTables(c, at(2)), catalog);
  }
  case adSchemaPrimaryKeys:
    return primaryKeysRowset(readTables(c, at(2)), catalog);
  case adSchemaIndexes: {
    const Tables tables = readTables(c, at(4));
    return indexesRowset(indexesOf(readIndexRows(c, nameIs("m.name", at(4))), tables), at(2), at(3), catalog);
  }
  case adSchemaForeignKeys: {
    const Rows rows = readForeignKeyRows(c, nameIs("m.name", at(5)), at(2));
    return foreignKeysRowset(foreignKeysOf(rows, tablesOfKeys(c, rows)), catalog);
  }
  default: { // adSchemaTableConstraints
    const Tables own = readTables(c, at(5));
    const std::string ownTables = nameIs("m.name", at(5));
    const Rows keyRows = readForeignKeyRows(c, ownTables, std::nullopt);
    return constraintsRowset(own, indexesOf(readIndexRows(c, ownTables), own),
                             foreignKeysOf(keyRows, tablesOfKeys(c, keyRows)), at(2), at(6), catalog);
  }
  }
}

std::unique_ptr<TqvSchemaCache> TqvSQLiteCatalogReader::SnapshotThroughPragmas(TqvConnection &c,
                                                                               const std::string &database) {
  Tables tables = readTables(c, std::nullopt, false);
  ColumnRows columns = readColumns(c, "", std::nullopt);
  addKeys(tables, columns);
  return snapshot(catalogName(database), tables, columns, readIndexRows(c, ""),
                  readForeignKeyRows(c, "", std::nullopt));
}

std::unique_ptr<TqvSchemaCache> TqvSQLiteCatalogReader::Snapshot(TqvConnection &c,
                                                                 const std::string &database) {
  if (!textsReadable(c))
    return SnapshotThroughPragmas(c, database);
  FromTexts texts = readTexts(c);
  return snapshot(catalogName(database), texts.tables, texts.columns, texts.indexes, texts.foreignKeys);
}
