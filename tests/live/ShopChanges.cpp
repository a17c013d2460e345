/*
 * Loads the shop example definitions and supplies eight designer-style changes, each of which
 * picks its target by inspecting columns, indexes and foreign keys rather than by fixed names. It
 * also supplies three GoogleTest checks that any engine's builder can run. Each change edits a
 * Schema in place and returns false when it finds nothing to change.
 * ExpectChangedShopBuildsAndSettles applies every change in array order to one copy, so later
 * changes see the results of earlier ones. A build has settled when a second ScriptAll returns an
 * empty string and CompareWithServer reports no difference.
 */
#include "ShopChanges.h"

#include "qvCore/text/qvSysUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace livetest {

// Read from examples/shop under the source directory.
Schema Shop() {
  return LoadSchema((testsupport::sourceDir() / "examples" / "shop").string());
}

namespace {

bool inAnyKey(const Schema &schema, const TqvResTableInfo &table, const std::string &column) {
  // A column counts as keyed if it appears in a valid index row of this table.
  for (int i = 0; i < table.IndexCount(); ++i)
    if (table.IndexRow(i).Valid && SameText(table.IndexRow(i).ColumnName, column))
      return true;
  // It also counts if any table's constraint row uses it, either as the referencing column of this
  // table or as the referenced column of this table.
  for (const auto &t : schema)
    for (int i = 0; i < t->ConstraintCount(); ++i) {
      const TqvResConstraintItemInfo &k = t->ConstraintRow(i);
      if ((SameText(k.FkTableName, table.Header().Name) && SameText(k.FkColumnName, column)) ||
          (SameText(k.PkTableName, table.Header().Name) && SameText(k.PkColumnName, column)))
        return true;
    }
  return false;
}

// Only these four character types qualify, so TEXT-like columns never count as text here.
bool isText(const TqvResRecordInfo &c) {
  for (const char *type : {"char", "varchar", "nchar", "nvarchar"})
    if (SameText(c.TypeName, type))
      return true;
  return false;
}

// Only these four integer types qualify.
bool isInteger(const TqvResRecordInfo &c) {
  for (const char *type : {"int", "smallint", "bigint", "tinyint"})
    if (SameText(c.TypeName, type))
      return true;
  return false;
}

// Index names of a table, once each, in order.
std::vector<std::string> indexNames(const TqvResTableInfo &t) {
  std::vector<std::string> names;
  for (int i = 0; i < t.IndexCount(); ++i) {
    const std::string &name = t.IndexRow(i).IndexName;
    bool seen = false;
    // Rows of a multi-column index share a name, so each name is kept once, at the position of its
    // first row.
    for (const auto &n : names)
      seen = seen || SameText(n, name);
    if (!seen)
      names.push_back(name);
  }
  return names;
}

// Returns pointers to every row of the named index, in table order. The callers pass names taken
// from indexNames, so the result always has at least one entry.
std::vector<TqvResIndexItemInfo *> indexRows(TqvResTableInfo &t, const std::string &name) {
  std::vector<TqvResIndexItemInfo *> rows;
  for (int i = 0; i < t.IndexCount(); ++i)
    if (SameText(t.IndexRow(i).IndexName, name))
      rows.push_back(&t.IndexRow(i));
  return rows;
}

// Whether a foreign key of the table starts with the column (and so may need an index on it).
bool leadsForeignKey(const TqvResTableInfo &t, const std::string &column) {
  // An Ordinal of 0 or 1 both count as the first column of a key.
  for (int i = 0; i < t.ConstraintCount(); ++i)
    if (t.ConstraintRow(i).Ordinal <= 1 && SameText(t.ConstraintRow(i).FkColumnName, column))
      return true;
  return false;
}

// Always succeeds. It appends a nullable nvarchar(30) with a literal default to the first table of
// the schema.
bool addColumn(Schema &s) {
  TqvResRecordInfo &c = s.front()->AddColumn();
  c.SetName("AddedNote");
  c.TypeName = "nvarchar";
  c.Length = 30;
  c.AllowNull = true;
  c.Default = "n/a";
  return true;
}

// The last column of some table that no key or index uses.
bool removeColumn(Schema &s) {
  // The loop stops at 1, so the first column of a table is never chosen. The column is marked
  // invalid rather than erased, as the other changes do with the rows they remove.
  for (auto &t : s)
    for (int i = t->ColumnCount() - 1; i > 0; --i)
      if (t->Column(i).Valid && !inAnyKey(s, *t, t->Column(i).Name)) {
        t->Column(i).Valid = false;
        return true;
      }
  return false;
}

bool lengthenColumn(Schema &s) {
  for (auto &t : s)
    for (int i = 0; i < t->ColumnCount(); ++i)
      if (t->Column(i).Valid && isText(t->Column(i)) && t->Column(i).Length > 0) {
        t->Column(i).Length += 10;
        return true;
      }
  return false;
}

// Appends a short column to the first secondary index of a table that has one to spare.
bool changeIndexColumns(Schema &s) {
  for (auto &t : s)
    for (const std::string &name : indexNames(*t)) {
      auto rows = indexRows(*t, name);
      // Primary keys and indexes that are already invalid are skipped.
      if (rows.front()->PrimaryKey || !rows.front()->Valid)
        continue;
      for (int i = 0; i < t->ColumnCount(); ++i) {
        const TqvResRecordInfo &c = t->Column(i);
        bool used = false;
        for (auto *r : rows)
          used = used || SameText(r->ColumnName, c.Name);
        // A candidate must be valid, not already in the index, and either an integer or a text of
        // at most 100 characters.
        if (used || !c.Valid || !(isInteger(c) || (isText(c) && c.Length <= 100)))
          continue;
        // The new row copies the index's last row, so it keeps that row's flags. For an index on
        // (placed, num) with ordinals 1 and 2, this adds a third column at ordinal 3.
        TqvResIndexItemInfo &row = t->AddIndexCopy(*rows.back());
        row.ColumnName = c.Name;
        row.OrdinalPosition = rows.back()->OrdinalPosition + 1;
        return true;
      }
    }
  return false;
}

// Drops a plain index that no foreign key can be relying on, the last one found (so that it is
// not the one whose columns changed).
bool dropIndex(Schema &s) {
  // Tables are walked from the back, while the indexes within a table are walked in order.
  for (auto t = s.rbegin(); t != s.rend(); ++t)
    for (const std::string &name : indexNames(**t)) {
      auto rows = indexRows(**t, name);
      // Only the first row's column is checked against the foreign keys. Unique constraints are
      // skipped as well as primary keys.
      if (rows.front()->PrimaryKey || rows.front()->Constraint ||
          leadsForeignKey(**t, rows.front()->ColumnName))
        continue;
      for (auto *r : rows)
        r->Valid = false;
      return true;
    }
  return false;
}

// A new column in one table referencing the single-column integer key of another.
bool addForeignKey(Schema &s) {
  for (auto &parent : s) {
    std::vector<TqvResIndexItemInfo *> key;
    // If several indexes are flagged as primary, the last one wins. Only a key with exactly one
    // column is used below.
    for (const std::string &name : indexNames(*parent))
      if (indexRows(*parent, name).front()->PrimaryKey)
        key = indexRows(*parent, name);
    if (key.size() != 1)
      continue;
    const TqvResRecordInfo *keyColumn = parent->FindColumn(key.front()->ColumnName);
    if (keyColumn == nullptr || !isInteger(*keyColumn))
      continue;
    for (auto &child : s) {
      // The child must be a different table, so the new key never refers to its own table.
      if (child.get() == parent.get())
        continue;
      // For example, parent Customer with integer key Id gives its child a nullable column
      // RefCustomer of the same type, plus the key FK_<child>_RefCustomer.
      const std::string column = "Ref" + parent->Header().Name;
      TqvResRecordInfo &c = child->AddColumn();
      c.SetName(column);
      c.TypeName = keyColumn->TypeName;
      c.Length = -1;
      c.AllowNull = true;
      TqvResConstraintItemInfo &k = child->AddConstraintRow();
      k.TableName = k.FkTableName = child->Header().Name;
      k.FkName = "FK_" + child->Header().Name + "_" + column;
      k.FkColumnName = column;
      k.PkTableName = parent->Header().Name;
      k.PkColumnName = keyColumn->Name;
      k.Ordinal = 1;
      k.SetUpdateCascade(false);
      k.SetDeleteCascade(true);
      // The inner loop returns at the first child it finds, so at most one key is added.
      return true;
    }
  }
  return false;
}

// Turns the delete rule of a foreign key around (every column row of the key).
bool changeRule(Schema &s) {
  for (auto &t : s)
    if (t->ConstraintCount() > 0) {
      // The first table with any constraint rows is chosen. Row 0 decides the new rule, and that
      // rule is then applied to every row carrying the same key name.
      const std::string name = t->ConstraintRow(0).FkName;
      const bool cascade = !t->ConstraintRow(0).IsDeleteCascade();
      for (int i = 0; i < t->ConstraintCount(); ++i)
        if (SameText(t->ConstraintRow(i).FkName, name))
          t->ConstraintRow(i).SetDeleteCascade(cascade);
      return true;
    }
  return false;
}

// Removes the column of a single-column foreign key (of the last table that has one outside
// its primary key) together with the key and every index that uses the column.
bool removeColumnWithItsKey(Schema &s) {
  for (auto t = s.rbegin(); t != s.rend(); ++t)
    for (int i = 0; i < (*t)->ConstraintCount(); ++i) {
      TqvResConstraintItemInfo &key = (*t)->ConstraintRow(i);
      int rows = 0;
      // The count includes the row itself, so 1 means a single-column key.
      for (int j = 0; j < (*t)->ConstraintCount(); ++j)
        rows += SameText((*t)->ConstraintRow(j).FkName, key.FkName);
      TqvResRecordInfo *column = (*t)->FindColumn(key.FkColumnName);
      if (!key.Valid || rows != 1 || column == nullptr || !column->Valid)
        continue;
      bool inPrimaryKey = false, referenced = false;
      for (int j = 0; j < (*t)->IndexCount(); ++j)
        inPrimaryKey = inPrimaryKey ||
                       ((*t)->IndexRow(j).PrimaryKey && SameText((*t)->IndexRow(j).ColumnName, column->Name));
      for (const auto &other : s)
        for (int j = 0; j < other->ConstraintCount(); ++j)
          referenced = referenced || (SameText(other->ConstraintRow(j).PkTableName, (*t)->Header().Name) &&
                                      SameText(other->ConstraintRow(j).PkColumnName, column->Name));
      // A column that is in the primary key, or that other keys refer to, stays.
      if (inPrimaryKey || referenced)
        continue;
      for (const std::string &name : indexNames(**t)) {
        auto indexRowsOfName = indexRows(**t, name);
        bool uses = false;
        for (auto *r : indexRowsOfName)
          uses = uses || SameText(r->ColumnName, column->Name);
        // An index that uses the column loses all of its rows, so a multi-column index is dropped
        // entirely.
        if (uses)
          for (auto *r : indexRowsOfName)
            r->Valid = false;
      }
      key.Valid = false;
      column->Valid = false;
      return true;
    }
  return false;
}

// The changes are applied in this order to one schema, so the order matters. For example,
// dropIndex searches from the back so that it misses the index changeIndexColumns just widened.
const NamedChange changes[] = {
    {"remove a column", removeColumn}, {"lengthen a column", lengthenColumn},
    {"add a column", addColumn},       {"change an index's columns", changeIndexColumns},
    {"drop an index", dropIndex},      {"add a foreign key", addForeignKey},
    {"change a rule", changeRule},     {"remove a column with its foreign key", removeColumnWithItsKey}};

} // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const NamedChange> ShopChanges() {
  return changes;
}

void ExpectShopBuildsAndSettles(TqvMorwen &builder) {
  const Schema schema = Shop();
  // At least two tables are required, so that there are related tables to work with. A failed
  // ASSERT returns from this function.
  ASSERT_GT(schema.size(), 1u);
  BuildAll(builder, schema);
  EXPECT_EQ(ScriptAll(builder, schema), "");
  EXPECT_EQ(CompareWithServer(builder, schema), "");
}

void ExpectChangedShopBuildsAndSettles(TqvMorwen &builder) {
  const Schema before = Shop();
  BuildAll(builder, before);
  // The unchanged shop must settle first; otherwise later differences could not be blamed on the
  // changes.
  ASSERT_EQ(ScriptAll(builder, before), "");
  Schema after = CopySchema(before);
  for (const NamedChange &c : ShopChanges())
    ASSERT_TRUE(c.apply(after)) << "found nothing to " << c.name;
  // The script is taken before building. It must not be empty, and it is attached to the later
  // failure messages.
  const std::string script = ScriptAll(builder, after);
  EXPECT_NE(script, "");
  BuildAll(builder, after);
  EXPECT_EQ(CompareWithServer(builder, after), "") << script;
  EXPECT_EQ(ScriptAll(builder, after), "") << script;
}

void ExpectRebuiltShopSettles(TqvMorwen &builder) {
  const Schema schema = Shop();
  BuildAll(builder, schema);
  // Each table is dropped with the keys of other tables that reference it; the second pass adds
  // every key again.
  BuildAll(builder, schema, true);
  // After the second pass, the schema must script to nothing and match the server.
  EXPECT_EQ(ScriptAll(builder, schema), "");
  EXPECT_EQ(CompareWithServer(builder, schema), "");
}

} // namespace livetest
