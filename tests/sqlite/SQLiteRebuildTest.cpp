// Making a SQLite table anew through the table builder, on a database file holding the sample
// schema: what the table had beyond its definition survives (its identity counter, its
// triggers), and the connection enforces foreign keys again afterwards, also after a rebuild
// that failed.
#include "SQLiteSupport.h"

#include "../live/SchemaSupport.h"
#include "qvCore/text/qvSysUtils.h"

#include <gtest/gtest.h>

using namespace sqlitetest;

namespace {

class SQLiteRebuild : public ::testing::Test {
protected:
  void SetUp() override {
    schema = livetest::LoadSchema((testsupport::sourceDir() / "examples" / "shop").string());
    livetest::BuildAll(*builder, schema);
    for (int n = 1; n <= 3; ++n)
      builder->ExecuteScript(
          "INSERT INTO Customers (Email, Name, MemberLevel, CreditLimit, RegisteredAt) VALUES ('c" +
          std::to_string(n) + "', 'n', 1, 0, '2024-01-01')");
  }

  // Customers made anew: its Name column becomes longer.
  void rebuildCustomers() {
    livetest::Table(schema, "Customers").FindColumn("Name")->Length += 10;
    livetest::BuildAll(*builder, schema);
    ASSERT_EQ(livetest::ScriptAll(*builder, schema), "");
  }

  ScratchFile file{"rebuild"};
  std::unique_ptr<TqvSQLiteMorwen> builder = OpenBuilder(file);
  livetest::Schema schema;
};

} // namespace

TEST_F(SQLiteRebuild, TheIdentityCounterGoesOnPastDeletedRows) {
  builder->ExecuteScript("DELETE FROM Customers WHERE CustomerId = 3");
  rebuildCustomers();
  builder->ExecuteScript("INSERT INTO Customers (Email, Name, MemberLevel, CreditLimit, RegisteredAt) VALUES "
                         "('c4', 'n', 1, 0, '2024-01-01')");
  EXPECT_EQ(QueryText(*builder, "SELECT CustomerId FROM Customers WHERE Email = 'c4'"), "4")
      << "the key of a deleted row was given out again";
}

TEST_F(SQLiteRebuild, TheTablesTriggersAreMadeAgain) {
  builder->ExecuteScript("CREATE TRIGGER customers_level AFTER INSERT ON Customers BEGIN "
                         "UPDATE Customers SET MemberLevel = 2 WHERE CustomerId = new.CustomerId; END");
  rebuildCustomers();
  builder->ExecuteScript("INSERT INTO Customers (Email, Name, MemberLevel, CreditLimit, RegisteredAt) VALUES "
                         "('c9', 'n', 1, 0, '2024-01-01')");
  EXPECT_EQ(QueryText(*builder, "SELECT MemberLevel FROM Customers WHERE Email = 'c9'"), "2");
}

// Views and other tables' triggers that name the table go on working; SQLite's own way of
// renaming would refuse the rename while they name a table that is gone.
TEST_F(SQLiteRebuild, ViewsAndTriggersNamingTheTableStay) {
  builder->ExecuteScript("CREATE VIEW customer_names AS SELECT Name FROM Customers");
  builder->ExecuteScript("CREATE TRIGGER supplier_customer AFTER INSERT ON Suppliers BEGIN "
                         "UPDATE Customers SET MemberLevel = 3; END");
  rebuildCustomers();
  EXPECT_EQ(QueryText(*builder, "SELECT count(*) FROM customer_names"), "3");
  EXPECT_EQ(QueryText(*builder, "PRAGMA legacy_alter_table"), "0");
}

TEST_F(SQLiteRebuild, ForeignKeysAreEnforcedAgainAfterARebuildAndAfterAFailedOne) {
  builder->ExecuteScript(
      "INSERT INTO Addresses (CustomerId, AddressNo, Receiver, Province, City, Street, IsDefault) "
      "VALUES (1, 1, 'r', 'p', 'c', 's', 1)");
  rebuildCustomers();
  EXPECT_EQ(QueryText(*builder, "PRAGMA foreign_keys"), "1");
  EXPECT_EQ(RowCount(*builder, "Addresses"), 1) << "a cascading delete ran while Customers was made anew";

  // Addresses' key to Customers moved to Suppliers, which has no rows: the rebuild fails.
  livetest::Table(schema, "Addresses").ConstraintRow(0).PkTableName = "Suppliers";
  livetest::Table(schema, "Addresses").ConstraintRow(0).PkColumnName = "SupplierId";
  EXPECT_THROW(livetest::BuildAll(*builder, schema), std::exception);
  EXPECT_EQ(QueryText(*builder, "PRAGMA foreign_keys"), "1");
  EXPECT_EQ(QueryText(*builder, "PRAGMA legacy_alter_table"), "0");
  EXPECT_THROW(
      builder->ExecuteScript("INSERT INTO Orders (OrderNo, CustomerId, ShipCustomerId, ShipAddressNo, "
                             "OrderDate, Status, TotalAmount, Currency) VALUES ('x', 99, 99, 1, "
                             "'2024-01-01', 0, 0, 'CNY')"),
      std::exception)
      << "a row without its customer was accepted";
  EXPECT_EQ(RowCount(*builder, "Addresses"), 1);
}
