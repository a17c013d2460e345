/*
 * Tests of the table definition model: a TqvResTableInfo holds a header, its columns (the table's
 * items), index rows and constraint rows, and offers copying, merging, searching and predicates
 * over them. Each test builds a table through the Add methods, changes it and checks fields
 * directly, so the expectations spell out which fields each operation copies, keeps or resets.
 * Positions out of range raise EqvListError, and the lookups by name shown here ignore letter
 * case.
 */
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvErrors.h"

#include <gtest/gtest.h>

namespace {

// Adds one index row naming one column of one index; an index over several columns is several rows
// sharing IndexName, which MergeIndexes folds.
TqvResIndexItemInfo &addIndexRow(TqvResTableInfo &table, const std::string &index, const std::string &column,
                                 int collation) {
  TqvResIndexItemInfo &row = table.AddIndexRow();
  row.IndexName = index;
  row.ColumnName = column;
  row.Collation = collation;
  return row;
}

// Adds one foreign key row for one column pair; every row gets FkTableName "Child", so only the
// key name and the columns tell rows apart.
TqvResConstraintItemInfo &addFkRow(TqvResTableInfo &table, const std::string &fk, const std::string &pkTable,
                                   const std::string &pkColumn, const std::string &fkColumn) {
  TqvResConstraintItemInfo &row = table.AddConstraintRow();
  row.FkName = fk;
  row.PkTableName = pkTable;
  row.PkColumnName = pkColumn;
  row.FkTableName = "Child";
  row.FkColumnName = fkColumn;
  return row;
}

} // namespace

TEST(DBInfo, NewTableIsEmptyAndItsItemsAreItsColumns) {
  TqvResTableInfo table;
  // A fresh header is not valid until Reset names it, but already carries the header sign.
  EXPECT_FALSE(table.Header().Valid);
  EXPECT_EQ(table.Header().HeaderSign, "QV File");
  EXPECT_EQ(table.Count(), 0);

  TqvResItemInfo &item = table.Add();
  // Add creates a column, owned by the table's column list rather than by the table itself.
  EXPECT_NE(dynamic_cast<TqvResRecordInfo *>(&item), nullptr);
  EXPECT_EQ(item.Owner(), &table.Columns());
  table.AddColumn();
  EXPECT_EQ(table.ColumnCount(), 2);
  // The header's item count follows the number of columns.
  EXPECT_EQ(table.Header().ItemCount(), 2);
  EXPECT_EQ(table.Column(1).Index, 1);
  // A new column is named NewItem and numbered by its place: the second column gets Index 1.
  EXPECT_EQ(table.Column(1).Name, "NewItem");
  // AppendItem adds a column and returns its position, 2 when two columns exist.
  EXPECT_EQ(table.AppendItem(), 2);
  table.Delete(0);
  // Deleting the first column does not renumber the rest: the former second column keeps Index 1.
  EXPECT_EQ(table.Column(0).Index, 1);
  EXPECT_THROW(table.GetItem(5), EqvListError);
  // With no index or constraint rows, every position, 0 and -1 included, is out of range.
  EXPECT_THROW(table.IndexRow(0), EqvListError);
  EXPECT_THROW(table.ConstraintRow(-1), EqvListError);
}

TEST(DBInfo, NewRowsCarryTheNotGivenValues) {
  TqvResTableInfo table;
  const TqvResRecordInfo &column = table.AddColumn();
  // -1 marks a size or width not given; AllowNull starts true and IsPk false.
  EXPECT_EQ(column.Precision, -1);
  EXPECT_EQ(column.Scale, -1);
  EXPECT_EQ(column.Length, -1);
  EXPECT_EQ(column.DisplayWidth, -1);
  EXPECT_TRUE(column.AllowNull);
  EXPECT_FALSE(column.IsPk);
  const TqvResIndexItemInfo &index = table.AddIndexRow();
  // Index and constraint rows also start their integers at -1.
  EXPECT_EQ(index.Collation, -1);
  EXPECT_EQ(index.IndexType, -1);
  const TqvResConstraintItemInfo &fk = table.AddConstraintRow();
  EXPECT_EQ(fk.Ordinal, -1);
  EXPECT_EQ(fk.Deferrability, -1);
}

TEST(DBInfo, ResetClearsEverythingButKeepsPkName) {
  TqvResTableInfo table;
  TqvResTableHeaderInfo &h = table.Header();
  h.SetName("Old");
  h.DisplayName = "Old caption";
  h.PkName = "PK_Old";
  h.Pk = "PK_Old(ID)";
  h.Version = "3";
  h.CreateSign = "me";
  h.CreateTime = "then";
  h.LastUpdateSign = "you";
  h.LastUpdateTime = "now";
  h.ResIndex = 7;
  h.LoadedIndexCount = 2;
  table.AddColumn();
  table.AddIndexRow();
  table.AddConstraintRow();

  // Reset names the table and its caption, marks it valid, drops every column and row and clears
  // the descriptive header texts, but keeps PkName, HeaderSign, ResIndex and LoadedIndexCount.
  table.Reset("T1");
  EXPECT_EQ(table.ColumnCount(), 0);
  EXPECT_EQ(table.IndexCount(), 0);
  EXPECT_EQ(table.ConstraintCount(), 0);
  EXPECT_EQ(h.Name, "T1");
  EXPECT_EQ(h.DisplayName, "T1");
  EXPECT_TRUE(h.Valid);
  EXPECT_EQ(h.Pk, "");
  EXPECT_EQ(h.Version, "");
  EXPECT_EQ(h.CreateSign, "");
  EXPECT_EQ(h.CreateTime, "");
  EXPECT_EQ(h.LastUpdateSign, "");
  EXPECT_EQ(h.LastUpdateTime, "");
  EXPECT_EQ(h.PkName, "PK_Old");
  EXPECT_EQ(h.HeaderSign, "QV File");
  EXPECT_EQ(h.ResIndex, 7);
  EXPECT_EQ(h.LoadedIndexCount, 2);
}

TEST(DBInfo, ColumnAssignCopyRules) {
  TqvResTableInfo table;
  TqvResRecordInfo &source = table.AddColumn();
  source.SetName("Price");
  source.DisplayName = "单价";
  source.Index = 9;
  source.OldColumnName = "Cost";
  source.TypeName = "numeric";
  source.Length = 5;
  source.Precision = 10;
  source.Scale = 2;
  source.AllowNull = false;
  source.Identity = true;
  source.Default = "0";
  source.Valid = false;
  source.Visible = false;
  source.Remark = "unit price";
  source.DisplayWidth = 12;
  source.Reserved7 = "r7";
  source.PickList = "a;b";
  source.DestItems = "d";
  source.IsPk = true;
  source.ColumnFlags = 0x80;
  source.DataType = 130;
  source.OctetLength = 44;

  struct Case {
    bool withPosition, structureOnly;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    // Marks each failure with the flag pair as two digits, e.g. "10" for withPosition only.
    SCOPED_TRACE(std::to_string(c.withPosition) + std::to_string(c.structureOnly));
    TqvResRecordInfo &dest = table.AddColumn();
    // The position AddColumn gave; it stays unless withPosition copies the source's.
    const int ownIndex = dest.Index;
    dest.Assign(source, c.withPosition, c.structureOnly);
    EXPECT_EQ(dest.Name, "Price");
    EXPECT_EQ(dest.TypeName, "numeric");
    EXPECT_EQ(dest.Length, 5);
    EXPECT_EQ(dest.Precision, 10);
    EXPECT_EQ(dest.Scale, 2);
    EXPECT_FALSE(dest.AllowNull);
    EXPECT_TRUE(dest.Identity);
    EXPECT_EQ(dest.Default, "0");
    EXPECT_FALSE(dest.Valid);
    // withPosition copies Index and OldColumnName together; without it OldColumnName stays empty.
    EXPECT_EQ(dest.Index, c.withPosition ? 9 : ownIndex);
    EXPECT_EQ(dest.OldColumnName, c.withPosition ? "Cost" : "");
    // A structure-only copy of a fresh column: the caption follows the name.
    EXPECT_EQ(dest.DisplayName, c.structureOnly ? "Price" : "单价");
    // A structure-only copy leaves the descriptive fields at their new-column values: Visible
    // true, the texts empty and DisplayWidth -1.
    EXPECT_EQ(dest.Visible, c.structureOnly);
    EXPECT_EQ(dest.Remark, c.structureOnly ? "" : "unit price");
    EXPECT_EQ(dest.DisplayWidth, c.structureOnly ? -1 : 12);
    EXPECT_EQ(dest.Reserved7, c.structureOnly ? "" : "r7");
    EXPECT_EQ(dest.PickList, c.structureOnly ? "" : "a;b");
    EXPECT_EQ(dest.DestItems, c.structureOnly ? "" : "d");
    // In all four cases IsPk, ColumnFlags, DataType and OctetLength keep the new column's values
    // rather than the source's.
    EXPECT_FALSE(dest.IsPk);
    EXPECT_EQ(dest.ColumnFlags, 0);
    EXPECT_EQ(dest.DataType, 0);
    EXPECT_EQ(dest.OctetLength, 0);
  }
}

TEST(DBInfo, MergeColumnUpdatesStructureAndKeepsDescriptions) {
  TqvResTableInfo table;
  TqvResRecordInfo &existing = table.AddColumn();
  existing.SetName("OrderId");
  existing.DisplayName = "订单号";
  existing.Remark = "the order";
  existing.TypeName = "int";
  table.AddColumn().SetName("Other");

  TqvResTableInfo live;
  TqvResRecordInfo &read = live.AddColumn();
  // The column read from the database differs only in letter case, so MergeColumn matches it to
  // OrderId.
  read.SetName("ORDERID");
  read.TypeName = "bigint";
  read.Index = 5;
  read.AllowNull = false;

  // The matching column is updated in place, so the same object comes back and the count stays at
  // 2; its name, type, position and nullability change while caption and remark stay.
  TqvResRecordInfo &merged = table.MergeColumn(read);
  EXPECT_EQ(&merged, &existing);
  EXPECT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(merged.Name, "ORDERID");
  EXPECT_EQ(merged.TypeName, "bigint");
  EXPECT_EQ(merged.Index, 5);
  EXPECT_FALSE(merged.AllowNull);
  EXPECT_EQ(merged.DisplayName, "订单号");
  EXPECT_EQ(merged.Remark, "the order");

  read.SetName("Fresh");
  // No column matches Fresh, so one is added, taking the read position 5 and a caption equal to
  // its name.
  TqvResRecordInfo &added = table.MergeColumn(read);
  EXPECT_EQ(table.ColumnCount(), 3);
  EXPECT_EQ(added.Name, "Fresh");
  EXPECT_EQ(added.DisplayName, "Fresh");
  EXPECT_EQ(added.Index, 5);

  TqvResRecordInfo &copy = table.AddColumnCopy(existing);
  // The copy is numbered by its place in the list, 3 with three columns before it, not with the
  // source's Index 5.
  EXPECT_EQ(copy.Index, 3);
  EXPECT_EQ(copy.Name, "ORDERID");
}

TEST(DBInfo, ColumnPredicates) {
  struct Case {
    int flags, dataType, octetLength, length;
    bool isLong;
    int characterKind;
  };
  // Flags, data type, octet length and length decide IsLong and CharacterKind; the cases test each
  // limit from both sides, e.g. type 130 at length 4000 is not long but at 4001 it is.
  const Case cases[] = {
      {0, 130, 0, 4001, true, 6},    // wide and over 4000
      {0, 130, 0, 4000, false, 3},   // wide at the limit
      {0, 129, 0, 8000, false, 3},   // narrow at the limit
      {0, 129, 0, 8001, true, 5},    // narrow over 8000
      {0x80, 129, 0, 10, true, 5},   // long-data flag
      {0x10, 129, 0, 10, false, 1},  // fixed, single byte
      {0x10, 129, 30, 10, false, 2}, // fixed, multi-byte
      {0, 129, 10, 10, false, 3},    // octets equal to length: single byte
      {0, 12, 40, 10, false, 4},     // variable, multi-byte
  };
  TqvResTableInfo table;
  TqvResRecordInfo &c = table.AddColumn();
  for (const Case &k : cases) {
    SCOPED_TRACE(std::to_string(k.flags) + "/" + std::to_string(k.dataType) + "/" + std::to_string(k.length));
    c.ColumnFlags = k.flags;
    c.DataType = k.dataType;
    c.OctetLength = k.octetLength;
    c.Length = k.length;
    EXPECT_EQ(c.IsLong(), k.isLong);
    EXPECT_EQ(c.CharacterKind(), k.characterKind);
  }
  // These predicates read ColumnFlags alone for IsRowVersion and the Precision and Scale pair for
  // the others.
  c.ColumnFlags = 0x200;
  EXPECT_TRUE(c.IsRowVersion());
  c.Precision = 19;
  c.Scale = 4;
  EXPECT_TRUE(c.IsPrecision19Scale4());
  EXPECT_FALSE(c.IsPrecision10Scale4());
  c.Precision = 10;
  c.Scale = 0;
  EXPECT_TRUE(c.IsPrecision10());
  EXPECT_FALSE(c.IsPrecision1());
}

TEST(DBInfo, DefaultValueKindByTypeName) {
  // Type names match ignoring letter case; an unknown or empty name falls into the kind of decimal
  // and float.
  const std::pair<const char *, int> cases[] = {
      {"bit", 0},     {"BIT", 0},      {"tinyint", 1},  {"smallint", 1}, {"int", 1},   {"BigInt", 1},
      {"varchar", 2}, {"nvarchar", 2}, {"char", 2},     {"text", 2},     {"NTEXT", 2}, {"smallmoney", 3},
      {"money", 3},   {"numeric", 3},  {"datetime", 4}, {"decimal", 5},  {"float", 5}, {"", 5},
  };
  TqvResTableInfo table;
  TqvResRecordInfo &c = table.AddColumn();
  for (const auto &[typeName, kind] : cases) {
    c.TypeName = typeName;
    EXPECT_EQ(c.DefaultValueKind(), kind) << typeName;
  }
}

TEST(DBInfo, MergeIndexesFoldsRowsPerIndex) {
  TqvResTableInfo table;
  addIndexRow(table, "IX_A", "a", 1);
  addIndexRow(table, "IX_A", "b", 2);
  addIndexRow(table, "IX_B", "c", 1);
  // The same index in other letter case is a further row of IX_A; its column repeats a, so it must
  // not appear twice in the merge.
  addIndexRow(table, "ix_a", "A", 1); // the same column again, other letter case
  addIndexRow(table, "IX_C", "d", 2);
  addIndexRow(table, "IX_C", "e", 2);

  struct Case {
    std::string suffix;
    std::vector<std::pair<std::string, std::string>> expected; // index name, column list
  };
  // Columns of one index are joined in row order with commas; a row with Collation 2 gets the
  // suffix after a blank, so IX_A gives "a,b DESC" and IX_C "d DESC,e DESC". An empty suffix adds
  // nothing.
  const Case cases[] = {
      {"DESC", {{"IX_A", "a,b DESC"}, {"IX_B", "c"}, {"IX_C", "d DESC,e DESC"}}},
      {"", {{"IX_A", "a,b"}, {"IX_B", "c"}, {"IX_C", "d,e"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.suffix);
    TqvResTableIndexInfo merged;
    table.MergeIndexes(merged, c.suffix);
    // One merged row per index, in order of first appearance.
    ASSERT_EQ(merged.Count(), static_cast<int>(c.expected.size()));
    for (int i = 0; i < merged.Count(); ++i) {
      EXPECT_EQ(merged.Item(i).IndexName, c.expected[i].first);
      EXPECT_EQ(merged.Item(i).ColumnName, c.expected[i].second);
    }
  }
  // The table's own rows are untouched.
  EXPECT_EQ(table.IndexCount(), 6);
  // Merging writes into the separate list, so the table's own first row still names only a.
  EXPECT_EQ(table.IndexRow(0).ColumnName, "a");
}

TEST(DBInfo, MergeConstraintsFoldsRowsPerForeignKey) {
  TqvResTableInfo table;
  addFkRow(table, "FK_X", "Parent", "ref1", "id1").UpdateRule = "CASCADE";
  addFkRow(table, "FK_Y", "Other", "k", "o");
  // Key names match ignoring case, so fk_x joins FK_X; the two later rows repeat pairs already
  // held and add nothing.
  addFkRow(table, "fk_x", "Parent", "ref2", "id2");
  addFkRow(table, "FK_X", "Parent", "ref1", "id1"); // repeats the first pair
  addFkRow(table, "FK_X", "Parent", "ref2", "id2"); // repeats the second pair

  TqvResTableConstraintInfo merged;
  table.MergeConstraints(merged);
  ASSERT_EQ(merged.Count(), 2);
  EXPECT_EQ(merged.Item(0).FkName, "FK_X");
  // Column pairs are joined with commas in first-seen order, and the first row's UpdateRule
  // carries over.
  EXPECT_EQ(merged.Item(0).PkColumnName, "ref1,ref2");
  EXPECT_EQ(merged.Item(0).FkColumnName, "id1,id2");
  EXPECT_EQ(merged.Item(0).UpdateRule, "CASCADE");
  EXPECT_EQ(merged.Item(1).FkName, "FK_Y");
  EXPECT_EQ(merged.Item(1).PkColumnName, "k");
}

TEST(DBInfo, RowAssignCopiesAllStoredFieldsButNotMembers) {
  TqvResTableInfo table;
  TqvResIndexItemInfo &ix = addIndexRow(table, "IX", "a", 2);
  ix.TableName = "T";
  ix.Remark = "r";
  ix.PrimaryKey = ix.Unique = ix.Clustered = ix.AutoUpdate = ix.Integrated = ix.Constraint = true;
  ix.IndexType = 1;
  ix.NullCollation = 4;
  ix.OrdinalPosition = 2;
  ix.Cardinality = 99;
  ix.DescendingKeyword = "DESC";
  ix.Valid = false;
  ix.AddMember("a");
  // Every stored field is copied, but the copy starts with no members although the source has one.
  TqvResIndexItemInfo &copy = table.AddIndexCopy(ix);
  EXPECT_EQ(copy.Index, 0);
  EXPECT_EQ(copy.IndexName, "IX");
  EXPECT_EQ(copy.TableName, "T");
  EXPECT_EQ(copy.Remark, "r");
  EXPECT_TRUE(copy.PrimaryKey && copy.Unique && copy.Clustered && copy.AutoUpdate && copy.Integrated &&
              copy.Constraint);
  EXPECT_EQ(copy.IndexType, 1);
  EXPECT_EQ(copy.NullCollation, 4);
  EXPECT_EQ(copy.OrdinalPosition, 2);
  EXPECT_EQ(copy.Collation, 2);
  EXPECT_EQ(copy.Cardinality, 99);
  EXPECT_EQ(copy.DescendingKeyword, "DESC");
  EXPECT_FALSE(copy.Valid);
  EXPECT_TRUE(copy.Members().empty());

  TqvResConstraintItemInfo &fk = addFkRow(table, "FK", "P", "pc", "fc");
  fk.Ordinal = 1;
  fk.Deferrability = 3;
  fk.PkName = "PK_P";
  // SetDeleteCascade(true) stores the text CASCADE, SetUpdateCascade(false) stores NO ACTION.
  fk.SetDeleteCascade(true);
  fk.SetUpdateCascade(false);
  TqvResConstraintItemInfo &fcopy = table.AddConstraintCopy(fk);
  EXPECT_EQ(fcopy.FkName, "FK");
  EXPECT_EQ(fcopy.PkTableName, "P");
  EXPECT_EQ(fcopy.FkTableName, "Child");
  EXPECT_EQ(fcopy.Ordinal, 1);
  EXPECT_EQ(fcopy.Deferrability, 3);
  EXPECT_EQ(fcopy.PkName, "PK_P");
  EXPECT_EQ(fcopy.DeleteRule, "CASCADE");
  EXPECT_EQ(fcopy.UpdateRule, "NO ACTION");
  EXPECT_TRUE(fcopy.IsDeleteCascade());
  EXPECT_FALSE(fcopy.IsUpdateCascade());
  // IsUpdateCascade compares the rule text ignoring letter case.
  fcopy.UpdateRule = "cascade";
  EXPECT_TRUE(fcopy.IsUpdateCascade());
}

TEST(DBInfo, PrimaryKeyRowSearchesAndTableName) {
  TqvResTableInfo table;
  // AddPrimaryKeyRow names the index PK_ plus the table and sets every key flag but AutoUpdate,
  // with Collation 1.
  TqvResIndexItemInfo &pk = table.AddPrimaryKeyRow("Orders", "OrderId");
  EXPECT_EQ(pk.IndexName, "PK_Orders");
  EXPECT_EQ(pk.TableName, "Orders");
  EXPECT_EQ(pk.ColumnName, "OrderId");
  EXPECT_TRUE(pk.PrimaryKey && pk.Unique && pk.Clustered && pk.Integrated && pk.Constraint);
  EXPECT_FALSE(pk.AutoUpdate);
  EXPECT_EQ(pk.Collation, 1);
  // QualifiedName puts the table name and a dot before the index name, or gives the index name
  // alone when the table name is empty.
  EXPECT_EQ(pk.QualifiedName(), "Orders.PK_Orders");
  pk.TableName.clear();
  EXPECT_EQ(pk.QualifiedName(), "PK_Orders");

  addFkRow(table, "FK_Orders_Customer", "Customer", "Id", "CustomerId");
  // SetTableName also renames the table in every index and constraint row.
  table.SetTableName("Orders2");
  EXPECT_EQ(table.IndexRow(0).TableName, "Orders2");
  EXPECT_EQ(table.ConstraintRow(0).TableName, "Orders2");

  TqvResRecordInfo &c = table.AddColumn();
  c.SetName("CustomerId");
  c.DisplayName = "客户";
  // A second column equal to the first but for letter case; FindColumn returns the earlier one.
  table.AddColumn().SetName("customerid");
  const TqvResTableInfo &constTable = table;
  EXPECT_EQ(constTable.FindColumn("CUSTOMERID"), &c);
  EXPECT_EQ(table.FindColumn("nothing"), nullptr);
  EXPECT_EQ(table.FindColumnByDisplayName("客户"), &c);
  EXPECT_EQ(table.FindIndex("pk_orders"), &pk);
  EXPECT_EQ(table.FindIndex("PK_Other"), nullptr);
  EXPECT_EQ(table.FindConstraint("fk_orders_customer"), &table.ConstraintRow(0));
  EXPECT_EQ(table.FindConstraint("FK"), nullptr);

  std::vector<std::string> names{"stale"};
  // The stale entry is dropped, and CustomerId appears once although a second column differs from
  // it only in letter case.
  table.GetColumnNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"CustomerId"});

  table.DeleteIndex(0);
  table.DeleteConstraint(0);
  EXPECT_EQ(table.IndexCount(), 0);
  EXPECT_EQ(table.ConstraintCount(), 0);
  table.Clear();
  EXPECT_EQ(table.ColumnCount(), 0);
}

TEST(DBInfo, TablesCanJoinACollection) {
  TqvResCollection tables;
  // Add takes ownership and returns the stored item as its base type, which the cast turns back
  // into a table.
  auto &t = static_cast<TqvResTableInfo &>(tables.Add(std::make_unique<TqvResTableInfo>()));
  t.Reset("Orders");
  // Joining sets the table's Collection to the collection that holds it.
  EXPECT_EQ(t.Collection(), &tables);
  EXPECT_EQ(static_cast<TqvResTableInfo &>(tables.Item(0)).Header().Name, "Orders");
}

TEST(DBInfo, SortOrderTextUsesTheBuiltInTextsWithoutALanguageFile) {
  TqvResTableInfo table;
  TqvResIndexItemInfo &row = table.AddIndexRow();
  struct Case {
    int collation;
    const char *text;
  };
  // Collation 2 gives the descending text; any other value, -1 included, gives the ascending text.
  for (const Case c : {Case{2, "降序"}, Case{1, "升序"}, Case{-1, "升序"}}) {
    row.Collation = c.collation;
    EXPECT_EQ(row.SortOrderText(), c.text);
  }
  row.SetSortOrderText("降序");
  EXPECT_EQ(row.Collation, 2);
  // Setting any text but the descending one sets Collation 1.
  row.SetSortOrderText("anything else");
  EXPECT_EQ(row.Collation, 1);
}
