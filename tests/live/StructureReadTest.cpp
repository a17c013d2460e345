// Reading the structure of tables made by plain DDL back into definitions, per table and from a
// catalogue snapshot, with the MariaDB catalogue's wrong answers corrected.
#include "LiveServer.h"

#include "qvCore/model/qvDBInfo.h"
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/registry/qvEngineTable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

using livetest::ScratchDatabase;

namespace {

const char *const schemaDDL[] = {
    "CREATE TABLE customer (id INT NOT NULL AUTO_INCREMENT, code VARCHAR(20) NOT NULL,"
    " name VARCHAR(100) NULL DEFAULT 'anon', note TEXT, rating DECIMAL(12,2) NOT NULL DEFAULT 0.00,"
    " created DATETIME NULL, flag CHAR(1) NOT NULL DEFAULT 'N', quote VARCHAR(20) DEFAULT 'it''s \\\\ ok',"
    " PRIMARY KEY (id), UNIQUE KEY uq_customer_code (code)) ENGINE=InnoDB",
    "CREATE TABLE orders (region INT NOT NULL, num INT NOT NULL, customer_id INT NULL, total DECIMAL(10,4),"
    " placed DATE NOT NULL, PRIMARY KEY (region, num), KEY ix_orders_placed (placed DESC, num),"
    " CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customer (id) ON DELETE CASCADE)"
    " ENGINE=InnoDB",
    "CREATE TABLE order_line (region INT NOT NULL, num INT NOT NULL, line INT NOT NULL, code VARCHAR(20),"
    " qty SMALLINT DEFAULT 1, data BLOB, title VARCHAR(30) CHARACTER SET utf8mb4 NOT NULL,"
    " PRIMARY KEY (region, num, line),"
    " CONSTRAINT fk_line_order FOREIGN KEY (region, num) REFERENCES orders (region, num)"
    " ON DELETE CASCADE ON UPDATE CASCADE,"
    " CONSTRAINT fk_line_code FOREIGN KEY (code) REFERENCES customer (code) ON DELETE NO ACTION ON UPDATE NO "
    "ACTION)"
    " ENGINE=InnoDB",
    // Names that are patterns to the ODBC catalogue: "_" matches any character there.
    "CREATE TABLE a_b (x INT NOT NULL PRIMARY KEY)",
    "CREATE TABLE axb (y INT NOT NULL, z INT NOT NULL, PRIMARY KEY (y, z))",
};

// The structural fields of a definition, one line per column, index row and constraint row.
std::string describe(const TqvResTableInfo &t) {
  std::ostringstream out;
  for (int i = 0; i < t.ColumnCount(); ++i) {
    const auto &c = t.Column(i);
    out << "C " << c.Index << ' ' << c.Name << ' ' << c.TypeName << ' ' << c.Length << ' ' << c.Precision
        << ' ' << c.Scale << (c.AllowNull ? " null" : " notnull") << " [" << c.Default << "]\n";
  }
  for (int i = 0; i < t.IndexCount(); ++i) {
    const auto &x = t.IndexRow(i);
    out << "I " << x.IndexName << ' ' << x.OrdinalPosition << ' ' << x.ColumnName << ' ' << x.Collation
        << (x.PrimaryKey ? " pk" : "") << (x.Unique ? " unique" : "") << (x.Constraint ? " constraint" : "")
        << '\n';
  }
  for (int i = 0; i < t.ConstraintCount(); ++i) {
    const auto &k = t.ConstraintRow(i);
    out << "K " << k.FkName << ' ' << k.Ordinal << ' ' << k.FkTableName << '.' << k.FkColumnName << " -> "
        << k.PkTableName << '.' << k.PkColumnName << " (" << k.PkName << ") update " << k.UpdateRule
        << " delete " << k.DeleteRule << '\n';
  }
  return out.str();
}

// INT reads as precision 10 with length 0, while VARCHAR reads its size as length. The unique key
// reads as a unique constraint. Customer gets no K lines because it has no outgoing keys.
const char *const expectedCustomer = "C 1 id INT 0 10 0 notnull []\n"
                                     "C 2 code VARCHAR 20 0 0 notnull []\n"
                                     "C 3 name VARCHAR 100 0 0 null [anon]\n"
                                     "C 4 note TEXT 0 0 0 null []\n"
                                     "C 5 rating DECIMAL 0 12 2 notnull [0.00]\n"
                                     "C 6 created DATETIME 0 0 0 null []\n"
                                     "C 7 flag CHAR 1 0 0 notnull [N]\n"
                                     "C 8 quote VARCHAR 20 0 0 null [it's \\ ok]\n"
                                     "I PK_customer 1 id 1 pk unique constraint\n"
                                     "I uq_customer_code 1 code 1 unique constraint\n";

// The DESC column placed reads collation 2, and ascending columns read 1. An unstated update rule
// reads as NO ACTION. PkName names the referenced key.
const char *const expectedOrders =
    "C 1 region INT 0 10 0 notnull []\n"
    "C 2 num INT 0 10 0 notnull []\n"
    "C 3 customer_id INT 0 10 0 null []\n"
    "C 4 total DECIMAL 0 10 4 null []\n"
    "C 5 placed DATE 0 0 0 notnull []\n"
    "I PK_orders 1 region 1 pk unique constraint\n"
    "I PK_orders 2 num 1 pk unique constraint\n"
    "I ix_orders_placed 1 placed 2\n"
    "I ix_orders_placed 2 num 1\n"
    "K fk_orders_customer 1 orders.customer_id -> customer.id (PK_customer) update NO "
    "ACTION delete CASCADE\n";

// The utf8mb4 title still reads as VARCHAR 30, and SMALLINT reads as precision 5. The key to
// customer.code reports the unique key uq_customer_code as its PkName.
const char *const expectedOrderLine =
    "C 1 region INT 0 10 0 notnull []\n"
    "C 2 num INT 0 10 0 notnull []\n"
    "C 3 line INT 0 10 0 notnull []\n"
    "C 4 code VARCHAR 20 0 0 null []\n"
    "C 5 qty SMALLINT 0 5 0 null [1]\n"
    "C 6 data BLOB 0 0 0 null []\n" // a BLOB stays a BLOB
    "C 7 title VARCHAR 30 0 0 notnull []\n"
    "I PK_order_line 1 region 1 pk unique constraint\n"
    "I PK_order_line 2 num 1 pk unique constraint\n"
    "I PK_order_line 3 line 1 pk unique constraint\n"
    "K fk_line_code 1 order_line.code -> customer.code (uq_customer_code) update NO ACTION delete NO ACTION\n"
    "K fk_line_order 1 order_line.region -> orders.region (PK_orders) update CASCADE delete CASCADE\n"
    "K fk_line_order 2 order_line.num -> orders.num (PK_orders) update CASCADE delete CASCADE\n";

class StructureRead : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char *ddl : schemaDDL)
      db_.Run(ddl);
    builder_.SetConnectionString(db_.ConnectionString());
    // The database name is set as well as the connection string.
    builder_.SetDatabaseName(db_.Name());
  }

  std::string read(const std::string &table) {
    TqvResTableInfo definition;
    // A missing table returns -1. The check is non-fatal, so a description is returned even then.
    EXPECT_GT(builder_.ReadStructure(table, definition), 0) << table;
    return describe(definition);
  }

  ScratchDatabase db_;
  TqvMySQLMorwen builder_;
};

} // namespace

// Primary keys read back under the name definitions give them (PK_<table>), never MySQL's
// PRIMARY, and so do the foreign keys that refer to them.
TEST_F(StructureRead, TablesReadBackAsTheyWereMade) {
  EXPECT_EQ(read("customer"), expectedCustomer);
  EXPECT_EQ(read("orders"), expectedOrders);
  EXPECT_EQ(read("order_line"), expectedOrderLine);
  // a_b must read only its own column, even though "_" is a wildcard to the catalogue and would
  // also match axb.
  EXPECT_EQ(read("a_b"), "C 1 x INT 0 10 0 notnull []\nI PK_a_b 1 x 1 pk unique constraint\n");
}

TEST_F(StructureRead, ASnapshotAnswersExactlyAsThePerTableReads) {
  std::vector<std::string> tables;
  builder_.ReadTableNames(tables, true);
  std::vector<std::string> sorted = tables;
  std::sort(sorted.begin(), sorted.end());
  // Only the set of names is checked, so no order is assumed; the snapshot run below must then
  // repeat this exact order.
  ASSERT_EQ(sorted, (std::vector<std::string>{"a_b", "axb", "customer", "order_line", "orders"}));
  std::vector<std::string> single;
  for (const auto &t : tables)
    single.push_back(read(t));
  {
    // The snapshot lasts for this block. Inside it, every read must give the same answer as the
    // per-table reads above.
    TqvCatalogSnapshot snapshot(builder_);
    EXPECT_TRUE(builder_.InCatalogSnapshot());
    std::vector<std::string> again;
    builder_.ReadTableNames(again, true);
    EXPECT_EQ(again, tables);
    for (size_t i = 0; i < tables.size(); ++i)
      EXPECT_EQ(read(tables[i]), single[i]) << tables[i];
    // Key columns come back joined by ";" in key order.
    EXPECT_EQ(builder_.ReadKeyColumns("axb", 1), "y;z");
    EXPECT_FALSE(builder_.TableExists("missing"));
    // A statement through the builder ends the snapshot: nothing stale is answered.
    builder_.Execute("ALTER TABLE a_b ADD COLUMN added VARCHAR(5)");
    EXPECT_FALSE(builder_.InCatalogSnapshot());
    // Once the snapshot has ended, the new column is read back as column 2.
    EXPECT_NE(read("a_b").find("C 2 added VARCHAR 5"), std::string::npos);
  }
  EXPECT_FALSE(builder_.InCatalogSnapshot());
}

TEST_F(StructureRead, KeysNamesAndDatabases) {
  // Key 1 gives the primary key columns; for orders, key 2 gives an empty string.
  EXPECT_EQ(builder_.ReadKeyColumns("orders", 1), "region;num");
  EXPECT_EQ(builder_.ReadKeyColumns("orders", 2), "");
  EXPECT_EQ(builder_.ReadKeyColumns("order_line", 1), "region;num;line");
  std::vector<std::string> names{"stale"};
  // The stale entry disappears, so the list is replaced rather than appended to. With false, the
  // names returned here are those of other tables' keys that refer to customer.
  builder_.ReadReferenceNames("customer", names, false, true);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fk_line_code", "fk_orders_customer"}));
  builder_.ReadReferenceNames("order_line", names, true, true);
  // One name is returned per column row, so the two-column fk_line_order appears twice.
  EXPECT_EQ(names, (std::vector<std::string>{"fk_line_code", "fk_line_order", "fk_line_order"}));
  std::vector<std::string> databases;
  builder_.ReadDatabaseNames(databases, true);
  EXPECT_NE(std::find(databases.begin(), databases.end(), db_.Name()), databases.end());
  EXPECT_TRUE(builder_.TableExists("order_line"));
  EXPECT_FALSE(builder_.TableExists("order_lines"));
  // "%" is not treated as a wildcard here.
  EXPECT_FALSE(builder_.TableExists("order%"));
  auto all = builder_.OpenOutgoingForeignKeys("");
  // 4 equals the one column row of fk_orders_customer plus the three rows of the two order_line
  // keys.
  EXPECT_EQ(all->RecordCount(), 4);
}

TEST_F(StructureRead, AMissingTableLeavesTheDefinitionAlone) {
  TqvResTableInfo definition;
  definition.AddColumn().SetName("kept");
  // All four reads return -1 for a missing table and leave the definition untouched.
  EXPECT_EQ(builder_.ReadStructure("nothing_here", definition), -1);
  EXPECT_EQ(builder_.ReadColumns("nothing_here", definition), -1);
  EXPECT_EQ(builder_.ReadIndexes("nothing_here", definition), -1);
  EXPECT_EQ(builder_.ReadReferences("nothing_here", definition), -1);
  ASSERT_EQ(definition.ColumnCount(), 1);
  EXPECT_EQ(definition.Column(0).Name, "kept");
}

TEST_F(StructureRead, ReadingMergesIntoAnExistingDefinition) {
  TqvResTableInfo definition;
  auto &name = definition.AddColumn();
  name.SetName("NAME"); // matched ignoring case
  name.DisplayName = "Customer name";
  name.Remark = "shown in lists";
  name.OldColumnName = "fullname";
  name.Identity = true;
  definition.AddColumn().SetName("dropped_in_db");
  // The count is the server's 8 columns. The definition's column that the server lacks is removed.
  ASSERT_EQ(builder_.ReadColumns("customer", definition), 8);
  ASSERT_EQ(definition.ColumnCount(), 8);
  EXPECT_EQ(definition.FindColumn("dropped_in_db"), nullptr);
  const auto &merged = definition.Column(0);
  // The matched column stays at position 0, although it is third on the server. It takes the
  // server's spelling, length and identity, while keeping its own display name and remark. Its old
  // name is cleared.
  EXPECT_EQ(merged.Name, "name");
  EXPECT_EQ(merged.DisplayName, "Customer name");
  EXPECT_EQ(merged.Remark, "shown in lists");
  EXPECT_EQ(merged.OldColumnName, "");
  EXPECT_FALSE(merged.Identity);
  EXPECT_EQ(merged.Length, 100);
  const auto *added = definition.FindColumn("rating");
  ASSERT_NE(added, nullptr);
  // A column added from the server gets its own name as its display name.
  EXPECT_EQ(added->DisplayName, "rating");
}

TEST_F(StructureRead, TheGeneratorFindsNothingToChangeInWhatWasReadBack) {
  auto parser = CreateSQLParser("MySQL", &builder_);
  for (const char *table : {"customer", "orders", "order_line"}) {
    TqvResTableInfo definition;
    ASSERT_GT(builder_.ReadStructure(table, definition), 0);
    // The header must be marked valid before scripting.
    definition.Header().Valid = true;
    // A definition read from the server and scripted against that same server must give an empty
    // script.
    EXPECT_EQ(parser->TableScript(table, definition, false, 15), "") << table;
  }
}

TEST_F(StructureRead, RecreatingATableDropsEachIncomingKeyOnce) {
  auto parser = CreateSQLParser("MySQL", &builder_);
  TqvResTableInfo definition;
  ASSERT_GT(builder_.ReadStructure("orders", definition), 0);
  // The script must open with the drop of the incoming key. Even though that key has two column
  // rows, it must never be mentioned again after that opening statement.
  std::string script = parser->TableScript("orders", definition, true, 1);
  EXPECT_EQ(script.rfind("ALTER TABLE order_line DROP CONSTRAINT fk_line_order;", 0), 0u) << script;
  const std::string drop = "ALTER TABLE order_line DROP CONSTRAINT fk_line_order";
  EXPECT_EQ(script.find("fk_line_order", drop.size()), script.npos) << script;
}
