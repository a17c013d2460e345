// Structure reading over schema rowsets given in memory: the algorithms that fold rowsets into
// definitions, for engines that have no server here.
#include "qvADO/qvSchemaRowset.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/engines/Oracle/qvOracleMorwen.h"
#include "qvDB/engines/SQLServer/qvSQLServerMorwen.h"
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "support/CatalogFakes.h"

#include <gtest/gtest.h>
#include <map>

using namespace qvado;
using testsupport::FakeCatalogBuilder;
using testsupport::FakeDialect;

namespace {

// One column row for columnRows; the three variants may be null to leave a field empty.
struct ColumnRow {
  const char *name;
  int type;
  int flags;
  TqvVariant maxLength, octets, defaultValue;
};

// All rows belong to table T and are nullable. Ordinal positions count from 1 in the order given.
std::unique_ptr<TqvRecordset> columnRows(std::initializer_list<ColumnRow> rows) {
  auto rs = NewSchemaRowset(adSchemaColumns);
  TqvSchemaRow row(*rs);
  int ordinal = 0;
  for (const auto &r : rows)
    row.Set("TABLE_NAME", "T")
        .Set("COLUMN_NAME", r.name)
        .Set("ORDINAL_POSITION", ++ordinal)
        .Set("DATA_TYPE", r.type)
        .Set("COLUMN_FLAGS", r.flags)
        .Set("CHARACTER_MAXIMUM_LENGTH", r.maxLength)
        .Set("CHARACTER_OCTET_LENGTH", r.octets)
        .Set("IS_NULLABLE", true)
        .Set("COLUMN_DEFAULT", r.defaultValue)
        .Append();
  return rs;
}

} // namespace

TEST(StructureRead, LongColumnsReadWithoutLengthAndDefaultsLoseOneLevelOfQuotes) {
  FakeDialect dialect;
  FakeCatalogBuilder<TqvSQLServerMorwen> builder(dialect);
  // Pairs to compare: 4001 wide characters read as ntext while 40 stays nvarchar; 8000 narrow
  // stays varchar while 8001 becomes text; the ISLONG flag makes text even at length 10.
  builder.rowsets[adSchemaColumns] = columnRows({
      {"wide", adWChar, 0, std::int64_t(4001), std::int64_t(8002), "'it''s'"},
      {"after", adWChar, 0, std::int64_t(40), std::int64_t(80), "('x')"},
      {"narrow", adChar, 0, std::int64_t(8000), std::int64_t(8000), "''''"},
      {"longer", adChar, 0, std::int64_t(8001), std::int64_t(8001), TqvVariant()},
      {"flagged", adChar, DBCOLUMNFLAGS_ISLONG, std::int64_t(10), std::int64_t(10), "'a'b'"},
      {"blank", adChar, 0, std::int64_t(10), std::int64_t(10), "''"},
  });
  TqvResTableInfo definition;
  // ReadColumns returns the number of columns it read.
  ASSERT_EQ(builder.ReadColumns("T", definition), 6);
  struct Expect {
    const char *type;
    int length;
    const char *defaultValue;
  };
  // Quote handling expected: 'it''s' becomes it's and '''' becomes ', while ('x') and the
  // unbalanced 'a'b' are kept as written.
  const Expect expected[] = {{"ntext", 0, "it's"},
                             {"nvarchar", 40, "('x')"},
                             {"varchar", 8000, "'"},
                             {"text", 0, ""},
                             {"text", 0, "'a'b'"},
                             // An empty text default stays a literal: "" would be no default.
                             {"varchar", 10, "''"}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(definition.Column(i).Name);
    EXPECT_EQ(definition.Column(i).TypeName, expected[i].type);
    EXPECT_EQ(definition.Column(i).Length, expected[i].length);
    EXPECT_EQ(definition.Column(i).Default, expected[i].defaultValue);
    // Index follows ORDINAL_POSITION, one-based.
    EXPECT_EQ(definition.Column(i).Index, i + 1);
  }
  // Catalog none, the engine's schema, the table as given.
  const auto &restrictions = builder.asked[adSchemaColumns];
  ASSERT_GE(restrictions.size(), 3u);
  EXPECT_TRUE(restrictions[0].IsNull());
  EXPECT_EQ(restrictions[1], TqvVariant("dbo"));
  EXPECT_EQ(restrictions[2], TqvVariant("T"));
}

TEST(StructureRead, PrimaryKeyTextCarriesTheNameWhereTheEngineReportsIt) {
  FakeDialect dialect;
  FakeCatalogBuilder<TqvSQLServerMorwen> builder(dialect);
  auto keys = NewSchemaRowset(adSchemaPrimaryKeys);
  TqvSchemaRow row(*keys);
  row.Set("COLUMN_NAME", "region").Set("PK_NAME", "PK_ORDERS").Append();
  // A row with an empty column name is skipped, so only region and num are joined with ';'.
  row.Set("COLUMN_NAME", "").Set("PK_NAME", "PK_ORDERS").Append();
  row.Set("COLUMN_NAME", "num").Set("PK_NAME", "PK_ORDERS").Append();
  builder.rowsets[adSchemaPrimaryKeys] = std::move(keys);
  // While the dialect reports key names, the list is wrapped as PK_NAME(columns).
  EXPECT_EQ(builder.ReadKeyColumns("ORDERS", 1), "PK_ORDERS(region;num)");
  dialect.keyNames = false;
  EXPECT_EQ(builder.ReadKeyColumns("ORDERS", 1), "region;num");
  // With 3 as the second argument the result is empty, and with no rowset at all it is empty too.
  EXPECT_EQ(builder.ReadKeyColumns("ORDERS", 3), "");
  builder.rowsets.clear();
  EXPECT_EQ(builder.ReadKeyColumns("ORDERS", 1), "");
}

TEST(StructureRead, IndexRowsAreMarkedByTheConstraintList) {
  FakeDialect dialect;
  FakeCatalogBuilder<TqvOracleMorwen> builder(dialect);
  // The user name becomes the owner restriction, upper-cased to SCOTT.
  builder.SetUserName("scott");
  auto indexes = NewSchemaRowset(adSchemaIndexes);
  TqvSchemaRow ix(*indexes);
  ix.Set("INDEX_NAME", "PK_T")
      .Set("COLUMN_NAME", "a")
      .Set("ORDINAL_POSITION", 1)
      .Set("UNIQUE", true)
      .Append();
  ix.Set("INDEX_NAME", "PK_T")
      .Set("COLUMN_NAME", "b")
      .Set("ORDINAL_POSITION", 2)
      .Set("UNIQUE", true)
      .Append();
  ix.Set("INDEX_NAME", "IX_T").Set("COLUMN_NAME", "c").Set("COLLATION", DB_COLLATION_DESC).Append();
  builder.rowsets[adSchemaIndexes] = std::move(indexes);
  auto constraints = NewSchemaRowset(adSchemaTableConstraints);
  TqvSchemaRow cs(*constraints);
  // The constraint is listed in lower case ("pk_t"), yet it marks the PK_T index rows, so the
  // match ignores case.
  cs.Set("CONSTRAINT_NAME", "pk_t").Set("CONSTRAINT_TYPE", "primary key").Append();
  builder.rowsets[adSchemaTableConstraints] = std::move(constraints);

  TqvResTableInfo definition;
  // This stale row is gone after the read: exactly the three rowset rows remain.
  definition.AddIndexRow().IndexName = "old row";
  // Expected marks: both PK_T rows are constraint rows and row 0 is the primary key. IX_T is not a
  // constraint, and its DB_COLLATION_DESC collation is kept as read.
  ASSERT_EQ(builder.ReadIndexes("t", definition), 3);
  EXPECT_TRUE(definition.IndexRow(0).PrimaryKey);
  EXPECT_TRUE(definition.IndexRow(1).Constraint);
  EXPECT_EQ(definition.IndexRow(1).OrdinalPosition, 2);
  EXPECT_EQ(definition.IndexRow(1).TableName, "t");
  EXPECT_EQ(definition.IndexRow(1).DescendingKeyword, "DESC");
  EXPECT_FALSE(definition.IndexRow(2).Constraint);
  EXPECT_EQ(definition.IndexRow(2).Collation, 2);
  EXPECT_EQ(builder.asked[adSchemaIndexes][1], TqvVariant("SCOTT"));
  // An unknown table returns -1 and leaves the earlier three rows in place.
  EXPECT_EQ(builder.ReadIndexes("missing", definition), -1);
  EXPECT_EQ(definition.IndexCount(), 3);
}

TEST(StructureRead, TableNamesPassTheDialectsFilter) {
  FakeDialect dialect;
  FakeCatalogBuilder<TqvOracleMorwen> builder(dialect);
  auto tables = NewSchemaRowset(adSchemaTables);
  TqvSchemaRow row(*tables);
  // The dialect's filter drops the BIN$abc==$0 name and keeps the other two in order.
  for (const char *name : {"ORDERS", "BIN$abc==$0", "LINES"})
    row.Set("TABLE_NAME", name).Set("TABLE_TYPE", "TABLE").Append();
  builder.rowsets[adSchemaTables] = std::move(tables);
  std::vector<std::string> names{"kept"};
  // With false, names are appended after "kept". With true, the list is cleared first.
  builder.ReadTableNames(names, false);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "ORDERS", "LINES"}));
  builder.ReadTableNames(names, true);
  EXPECT_EQ(names, (std::vector<std::string>{"ORDERS", "LINES"}));
}
