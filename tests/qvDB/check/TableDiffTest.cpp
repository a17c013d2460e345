// The comparison of a definition with a live table: each change of a table of cases gives its
// summary (whether it loses data is the builder's classification, tested with the generator).
#include "qvDB/check/qvTableDiff.h"
#include "qvDB/engines/Access/qvAccessDialect.h"
#include "qvDB/engines/MySQL/qvMySQLDialect.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A size of -1 stands for one the type does not take, as for "int" in books; the column is
// returned so a caller can change it further.
TqvResRecordInfo &addColumn(TqvResTableInfo &table, const std::string &name, const std::string &type,
                            int length, int precision = -1, int scale = -1, bool allowNull = true) {
  TqvResRecordInfo &column = table.AddColumn();
  column.Name = name;
  column.TypeName = type;
  column.Length = length;
  column.Precision = precision;
  column.Scale = scale;
  column.AllowNull = allowNull;
  return column;
}

// Adds one index row naming a single column; OrdinalPosition 1 makes that column the index's
// first.
void addIndex(TqvResTableInfo &table, const std::string &name, const std::string &column, bool unique) {
  TqvResIndexItemInfo &row = table.AddIndexRow();
  row.IndexName = name;
  row.ColumnName = column;
  row.Unique = unique;
  row.OrdinalPosition = 1;
}

// Books as defined; the cases change a copy of it into what the database holds.
void books(TqvResTableInfo &table) {
  // Both the definition and the live table are built here, so the cases can refer to columns by
  // position: 0 BookId, 1 Title, 2 Price.
  table.Reset("Books");
  addColumn(table, "BookId", "int", -1, -1, -1, false);
  addColumn(table, "Title", "nvarchar", 100);
  addColumn(table, "Price", "numeric", -1, 9, 2);
  addIndex(table, "IX_Books_Title", "Title", false);
}

// A summary of "" means the live table must compare as no difference.
struct Case {
  const char *name;
  std::function<void(TqvResTableInfo &)> live; // how the database's table differs
  const char *summary;
};

// Summaries read live -> definition in MySQL's spelling, so a live Length of 50 against the
// defined 100 reads VARCHAR(50) -> VARCHAR(100). In the nullable case BookId is also set not null
// in the live table, but only Title is reported, because the definition already has BookId not
// null.
const Case cases[] = {
    {"the same table", [](TqvResTableInfo &) {}, ""},
    {"the same type in the engine's spelling", [](TqvResTableInfo &t) { t.Column(1).TypeName = "VARCHAR"; },
     ""},
    {"a column the database lacks", [](TqvResTableInfo &t) { t.Delete(2); }, "columns added: Price"},
    {"a column only the database has", [](TqvResTableInfo &t) { addColumn(t, "Notes", "ntext", -1); },
     "columns dropped: Notes"},
    {"a longer column", [](TqvResTableInfo &t) { t.Column(1).Length = 50; },
     "columns changed: Title (type VARCHAR(50) -> VARCHAR(100))"},
    {"a shorter column", [](TqvResTableInfo &t) { t.Column(1).Length = 200; },
     "columns changed: Title (type VARCHAR(200) -> VARCHAR(100))"},
    {"a smaller scale", [](TqvResTableInfo &t) { t.Column(2).Scale = 3; },
     "columns changed: Price (type DECIMAL(9,3) -> DECIMAL(9,2))"},
    {"a column made nullable",
     [](TqvResTableInfo &t) { t.Column(0).AllowNull = false, t.Column(1).AllowNull = false; },
     "columns changed: Title (not null -> null)"},
    {"an index the database lacks", [](TqvResTableInfo &t) { t.ClearIndexes(); },
     "indexes added: IX_Books_Title"},
    {"an index that became unique", [](TqvResTableInfo &t) { t.IndexRow(0).Unique = true; },
     "indexes changed: IX_Books_Title"},
    {"a default the definition lacks", [](TqvResTableInfo &t) { t.Column(2).Default = "0"; },
     "columns changed: Price (default 0 -> none)"},
};

} // namespace

// Every case starts from a fresh copy of books, so its change is the only difference.
TEST(TableDiff, EachChangeHasItsSummary) {
  TqvResTableInfo definition;
  books(definition);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TqvResTableInfo live;
    books(live);
    c.live(live);
    // The definition comes first and the live table second; the dialect decides the type spelling
    // and, as the next test shows, whether a rename is possible.
    const TqvTableDifference difference = CompareTables(definition, live, TqvMySQLInfo::Instance());
    EXPECT_EQ(difference.Summary(), c.summary);
    // Empty() must agree with an empty summary.
    EXPECT_EQ(difference.Empty(), std::string(c.summary).empty());
  }
}

TEST(TableDiff, ARenamedColumnIsAChangeWhereTheEngineRenames) {
  TqvResTableInfo definition, live;
  books(definition);
  // OldColumnName tells the comparison that the live column Name is Title under its old name.
  definition.Column(1).OldColumnName = "Name";
  // The quoted '1.5' and the read-back 1.50 compare as the same number, so no default change
  // appears in the summary.
  definition.Column(2).Default = "'1.5'";
  books(live);
  live.Column(1).Name = "Name"; // the index on it follows the rename
  live.IndexRow(0).ColumnName = "Name";
  live.Column(2).Default = "1.50"; // the same number, read back
  EXPECT_EQ(CompareTables(definition, live, TqvMySQLInfo::Instance()).Summary(),
            "columns changed: Title (renamed from Name)");
  // A length change on the renamed column is added to the same entry, after the rename.
  live.Column(1).Length = 50;
  EXPECT_EQ(CompareTables(definition, live, TqvMySQLInfo::Instance()).Summary(),
            "columns changed: Title (renamed from Name, type VARCHAR(50) -> VARCHAR(100))");
  // Access cannot rename: the column is added and the old one dropped.
  EXPECT_EQ(CompareTables(definition, live, TqvAccessInfo::Instance()).Summary(),
            "columns added: Title; columns dropped: Name; indexes changed: IX_Books_Title");
}
