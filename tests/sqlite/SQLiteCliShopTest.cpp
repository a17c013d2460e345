// morwen-cli on SQLite database files: the sample folder built into a new file settles (a second
// build runs no statement); changed definitions build and settle, each keeping every row of the
// tables it changes and of the tables referencing them, also where the table is made anew; a
// change that would lose a column is refused without --allow-destructive and flagged by diff,
// one that loses nothing is not; a change that would leave rows without the row they reference
// fails, naming the table, and changes nothing.
#include "SQLiteSupport.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace sqlitetest;
using testsupport::CliHome;
using testsupport::CliRun;

namespace {

namespace fs = std::filesystem;

// Statements the CLI prints when it runs any.
const char *const statementWords[] = {"CREATE ", "ALTER ", "DROP ", "INSERT ", "PRAGMA "};

std::string statementIn(const std::string &out) {
  for (const char *word : statementWords)
    if (out.find(word) != std::string::npos)
      return word;
  return {};
}

// The sample folder copied, and a database file beside it, for the CLI runs of one test.
class ShopOnSQLite {
public:
  ShopOnSQLite() : folder_(testsupport::copyOfShop(home_.Dir())), file_((home_ / "shop.db").string()) {}

  const fs::path &Folder() const { return folder_; }
  const std::string &File() const { return file_; }

  CliRun Run(const std::string &command, std::vector<std::string> extra = {},
             std::map<std::string, std::string> env = {}) const {
    std::vector<std::string> args = {command,      "--folder", folder_.string(), "--engine", "SQLite",
                                     "--database", file_};
    args.insert(args.end(), extra.begin(), extra.end());
    return home_.Run(args, env);
  }

  // Three customers, an address and an order for each; Addresses and Orders reference Customers.
  void InsertRows() const {
    const auto builder = Builder();
    for (int n = 1; n <= 3; ++n) {
      const std::string i = std::to_string(n);
      builder->ExecuteScript(
          "INSERT INTO Customers (Email, Name, Phone, MemberLevel, CreditLimit, RegisteredAt, Note) VALUES "
          "('c" +
          i + "@example.com', 'Customer " + i + "', '1380000000" + i + "', " + i + ", " + i +
          "00.50, '2024-01-0" + i + " 10:00:00', 'note " + i + "');\r\n" +
          "INSERT INTO Addresses (CustomerId, AddressNo, Receiver, Phone, Province, City, Street, PostCode, "
          "IsDefault) VALUES (" +
          i + ", 1, 'R" + i + "', NULL, 'P', 'C" + i + "', 'Street " + i + "', '10000" + i + "', 1);\r\n" +
          "INSERT INTO Orders (OrderNo, CustomerId, ShipCustomerId, ShipAddressNo, OrderDate, Status, "
          "TotalAmount, Currency, Remark) VALUES ('O" +
          i + "', " + i + ", " + i + ", 1, '2024-02-0" + i + "', 1, " + i + "9.90, 'CNY', NULL)");
    }
  }

  // Every row of the tables that reference Customers and of Customers itself, over their columns
  // (but dropped).
  std::map<std::string, std::string> Rows(const std::string &dropped = {}) const {
    const auto builder = Builder();
    std::map<std::string, std::string> rows;
    for (const char *table : {"Customers", "Addresses", "Orders"}) {
      std::vector<std::string> columns;
      for (const std::string &column : ColumnNames(*builder, table))
        if (!SameText(column, dropped))
          columns.push_back(column);
      rows[table] =
          std::to_string(RowCount(*builder, table)) + " rows\n" + RowsText(*builder, table, columns);
    }
    return rows;
  }

  std::unique_ptr<TqvSQLiteMorwen> Builder() const {
    auto builder = std::make_unique<TqvSQLiteMorwen>();
    builder->SetConnectionString(
        TqvSQLiteConnectionInfo::Instance().BuildConnectionString({}, file_, {}, {}));
    return builder;
  }

private:
  CliHome home_;
  fs::path folder_;
  std::string file_;
};

// Sets attribute to value in every element of the kind (ROW, INDEX, TABLECONSTRAINT) of the
// definition file whose key attribute (NAME, INDEXNAME, FKNAME) is key; fails when none is.
void setAttribute(const fs::path &file, const std::string &element, const std::string &keyAttribute,
                  const std::string &key, const std::string &attribute, const std::string &value) {
  std::string text = testsupport::readFile(file);
  int changed = 0;
  for (std::size_t at = text.find("<" + element + " "); at != std::string::npos;
       at = text.find("<" + element + " ", at + 1)) {
    const std::size_t end = text.find("/>", at);
    const std::string keyText = " " + keyAttribute + "=\"" + key + "\"";
    const std::size_t keyAt = text.find(keyText, at);
    if (keyAt == std::string::npos || keyAt > end)
      continue;
    const std::string attributeText = " " + attribute + "=\"";
    const std::size_t valueAt = text.find(attributeText, at);
    ASSERT_LT(valueAt, end) << element << " " << key << " has no " << attribute << " in " << file;
    const std::size_t valueStart = valueAt + attributeText.size();
    text.replace(valueStart, text.find('"', valueStart) - valueStart, value);
    ++changed;
  }
  ASSERT_GT(changed, 0) << "no " << element << " " << key << " in " << file;
  testsupport::writeFile(file, text);
}

// Sets an attribute of elements of a definition file (TABLE, ROW, INDEX, TABLECONSTRAINT); or,
// without element, writes value into the file before the text key (a new index or foreign key).
struct Edit {
  const char *file;
  const char *element;
  const char *keyAttribute;
  const char *key;
  const char *attribute;
  const char *value;
};

void apply(const fs::path &folder, const Edit &edit) {
  if (edit.element != nullptr) {
    setAttribute(folder / edit.file, edit.element, edit.keyAttribute, edit.key, edit.attribute, edit.value);
    return;
  }
  std::string text = testsupport::readFile(folder / edit.file);
  const std::size_t at = text.find(edit.key);
  ASSERT_NE(at, std::string::npos) << edit.key << " in " << edit.file;
  text.insert(at, edit.value);
  testsupport::writeFile(folder / edit.file, text);
}

const char *const addedIndex =
    "<INDEX VALID=\"1\" TABLENAME=\"Customers\" INDEXNAME=\"IX_Customers_Name\" PRIMARYKEY=\"0\" "
    "CONSTRAINT=\"0\" "
    "UNIQUE=\"0\" CLUSTERED=\"0\" INDEXTYPE=\"1\" AUTOUPDATE=\"0\" NULLCOLLATION=\"-1\" "
    "ORDINALPOSITION=\"1\" "
    "COLUMNNAME=\"Name\" COLLATION=\"1\" CARDINALITY=\"-1\" INTEGRATED=\"0\" REMARK=\"\"/>\n";
const char *const addedUniqueConstraint =
    "<INDEX VALID=\"1\" TABLENAME=\"Customers\" INDEXNAME=\"UQ_Customers_Phone\" PRIMARYKEY=\"0\" "
    "CONSTRAINT=\"1\" "
    "UNIQUE=\"1\" CLUSTERED=\"0\" INDEXTYPE=\"1\" AUTOUPDATE=\"0\" NULLCOLLATION=\"-1\" "
    "ORDINALPOSITION=\"1\" "
    "COLUMNNAME=\"Phone\" COLLATION=\"1\" CARDINALITY=\"-1\" INTEGRATED=\"0\" REMARK=\"\"/>\n";
const char *const addedForeignKey =
    "<TABLECONSTRAINT VALID=\"1\" TABLENAME=\"Orders\" PKTABLENAME=\"Customers\" PKCOLUMNNAME=\"CustomerId\" "
    "FKTABLENAME=\"Orders\" FKCOLUMNNAME=\"ShipCustomerId\" ORDINAL=\"1\" UPDATERULE=\"NO ACTION\" "
    "DELETERULE=\"NO ACTION\" PKNAME=\"PK_Customers\" FKNAME=\"FK_Orders_ShipCustomer\" DEFERRABILITY=\"-1\" "
    "REMARK=\"\"/>\n";

// What diff tells of the changed table.
enum class Outcome { Differs, Destructive, Matches };

struct ShopChange {
  const char *name;
  std::vector<Edit> edits;
  const char *table;
  Outcome outcome = Outcome::Differs;
  // The column the change drops with its values.
  const char *dropped = "";
  // Edits of the sample folder before its first build.
  std::vector<Edit> setup = {};
};

const ShopChange shopChanges[] = {
    {"TypeOfAReferencedTable",
     {{"Customers.qv", "ROW", "NAME", "MemberLevel", "TYPENAME", "smallint"}},
     "Customers"},
    {"LengthOfAReferencedTable", {{"Customers.qv", "ROW", "NAME", "Name", "LENGTH", "80"}}, "Customers"},
    {"Nullability", {{"Customers.qv", "ROW", "NAME", "Name", "ALLOWNULL", "1"}}, "Customers"},
    {"NotNull", {{"Customers.qv", "ROW", "NAME", "Phone", "ALLOWNULL", "0"}}, "Customers"},
    {"Decimal", {{"Customers.qv", "ROW", "NAME", "CreditLimit", "TYPENAME", "decimal"}}, "Customers"},
    {"DefaultOfAReferencingTable", {{"Orders.qv", "ROW", "NAME", "Currency", "DEFAULT", "'USD'"}}, "Orders"},
    {"DroppedColumn",
     {{"Customers.qv", "ROW", "NAME", "Note", "VALID", "0"}},
     "Customers",
     Outcome::Destructive,
     "Note"},
    {"RenamedColumn",
     {{"Customers.qv", "ROW", "NAME", "Phone", "OLDCOLUMNNAME", "Phone"},
      {"Customers.qv", "ROW", "NAME", "Phone", "NAME", "Mobile"}},
     "Customers"},
    // Orders made anew (a longer Remark) while its column CustomerId, which a foreign key and an
    // index use, is renamed.
    {"RenamedKeyColumnOfARebuiltTable",
     {{"Orders.qv", "ROW", "NAME", "CustomerId", "OLDCOLUMNNAME", "CustomerId"},
      {"Orders.qv", "ROW", "NAME", "CustomerId", "NAME", "BuyerId"},
      {"Orders.qv", "ROW", "NAME", "Remark", "LENGTH", "300"},
      {"Orders.qv", "INDEX", "COLUMNNAME", "CustomerId", "COLUMNNAME", "BuyerId"},
      {"Orders.qv", "TABLECONSTRAINT", "FKCOLUMNNAME", "CustomerId", "FKCOLUMNNAME", "BuyerId"}},
     "Orders"},
    {"DroppedIndex",
     {{"Customers.qv", "INDEX", "INDEXNAME", "IX_Customers_Registered", "VALID", "0"}},
     "Customers"},
    {"ChangedIndex",
     {{"Customers.qv", "INDEX", "INDEXNAME", "IX_Customers_Registered", "COLUMNNAME", "Name"}},
     "Customers"},
    {"DroppedUniqueConstraint",
     {{"Customers.qv", "INDEX", "INDEXNAME", "UQ_Customers_Email", "VALID", "0"}},
     "Customers"},
    {"UniqueConstraintOnOtherColumn",
     {{"Customers.qv", "INDEX", "INDEXNAME", "UQ_Customers_Email", "COLUMNNAME", "Phone"}},
     "Customers"},
    {"ForeignKeyRule",
     {{"Orders.qv", "TABLECONSTRAINT", "FKNAME", "FK_Orders_Customers", "DELETERULE", "CASCADE"}},
     "Orders"},
    {"DroppedForeignKey",
     {{"Addresses.qv", "TABLECONSTRAINT", "FKNAME", "FK_Addresses_Customers", "VALID", "0"}},
     "Addresses"},
    {"NoIdentity", {{"Customers.qv", "ROW", "NAME", "CustomerId", "IDENTITY", "0"}}, "Customers"},
    {"IdentityOn",
     {{"Customers.qv", "ROW", "NAME", "CustomerId", "IDENTITY", "1"}},
     "Customers",
     Outcome::Differs,
     "",
     {{"Customers.qv", "ROW", "NAME", "CustomerId", "IDENTITY", "0"}}},
    {"AddedIndex",
     {{"Customers.qv", nullptr, nullptr, "</TABLEINDEXS>", nullptr, addedIndex},
      {"Customers.qv", "TABLE", "NAME", "Customers", "INDEXCOUNT", "4"}},
     "Customers"},
    {"AddedUniqueConstraint",
     {{"Customers.qv", nullptr, nullptr, "</TABLEINDEXS>", nullptr, addedUniqueConstraint},
      {"Customers.qv", "TABLE", "NAME", "Customers", "INDEXCOUNT", "4"}},
     "Customers"},
    {"AddedForeignKey",
     {{"Orders.qv", nullptr, nullptr, "</TABLECONSTRAINTS>", nullptr, addedForeignKey},
      {"Orders.qv", "TABLE", "NAME", "Orders", "CONSTRAINTCOUNT", "4"}},
     "Orders"},
    // SQLite's INTEGER PRIMARY KEY stands for every integer type of an identity column.
    {"IdentityOfOtherIntegerType",
     {{"Customers.qv", "ROW", "NAME", "CustomerId", "TYPENAME", "bigint"}},
     "Customers",
     Outcome::Matches},
};

class SQLiteShopChange : public ::testing::TestWithParam<ShopChange> {};

// A change is shown by its name when a test fails.
[[maybe_unused]] void PrintTo(const ShopChange &change, std::ostream *out) {
  *out << change.name;
}
} // namespace

TEST(SQLiteCliShop, BuildsIntoANewFileThenRunsNothing) {
  ShopOnSQLite shop;
  const CliRun build = shop.Run("build");
  ASSERT_EQ(build.status, 0) << build.err << build.out;
  std::size_t creates = 0;
  for (auto at = build.out.find("CREATE TABLE "); at != std::string::npos;
       at = build.out.find("CREATE TABLE ", at + 1))
    ++creates;
  EXPECT_EQ(creates, 9u) << build.out;

  const CliRun again = shop.Run("build");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(statementIn(again.out), "") << again.out;
  const CliRun diff = shop.Run("diff");
  EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
}

TEST_P(SQLiteShopChange, SettlesKeepingEveryRow) {
  const ShopChange &change = GetParam();
  const bool destructive = change.outcome == Outcome::Destructive;
  ShopOnSQLite shop;
  for (const Edit &edit : change.setup)
    apply(shop.Folder(), edit);
  ASSERT_EQ(shop.Run("build").status, 0);
  shop.InsertRows();
  const auto untouched = shop.Rows();
  // Values are compared by position: a renamed column keeps its place.
  const auto before = shop.Rows(change.dropped);
  for (const Edit &edit : change.edits)
    apply(shop.Folder(), edit);

  const CliRun diff = shop.Run("diff");
  EXPECT_EQ(diff.status, change.outcome == Outcome::Matches ? 0 : 1) << diff.out << diff.err;
  const std::size_t at = diff.out.find(std::string(change.table) + "\t");
  ASSERT_NE(at, std::string::npos) << diff.out;
  const std::string line = diff.out.substr(at, diff.out.find('\n', at) - at);
  EXPECT_EQ(line.find("\tmatches") != std::string::npos, change.outcome == Outcome::Matches) << line;
  EXPECT_EQ(line.ends_with("; destructive"), destructive) << line;

  const CliRun build = shop.Run("build");
  if (destructive) {
    EXPECT_NE(build.status, 0) << build.out;
    EXPECT_NE(build.err.find("destructive: "), std::string::npos) << build.err;
    EXPECT_EQ(statementIn(build.out), "") << "a refused build ran statements:\n" << build.out;
    EXPECT_EQ(shop.Rows(), untouched) << "a refused build changed the file";
    const CliRun allowed = shop.Run("build", {"--allow-destructive"});
    ASSERT_EQ(allowed.status, 0) << allowed.err << allowed.out;
  } else {
    ASSERT_EQ(build.status, 0) << build.err << build.out;
    if (change.outcome == Outcome::Matches) {
      EXPECT_EQ(statementIn(build.out), "") << build.out;
    }
  }
  const CliRun again = shop.Run("build");
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(statementIn(again.out), "") << "the change does not settle:\n" << again.out;
  EXPECT_EQ(shop.Run("diff").status, 0);
  EXPECT_EQ(shop.Rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Changes, SQLiteShopChange, ::testing::ValuesIn(shopChanges),
                         [](const ::testing::TestParamInfo<ShopChange> &info) { return info.param.name; });

// Orders' foreign key to Customers moved to Suppliers, which has no rows: the rebuild of Orders
// would leave every order without its supplier. It fails naming the table, and Orders keeps its
// key and its rows.
TEST(SQLiteCliShop, ARebuildThatWouldOrphanRowsFailsAndChangesNothing) {
  ShopOnSQLite shop;
  ASSERT_EQ(shop.Run("build").status, 0);
  shop.InsertRows();
  const auto before = shop.Rows();
  const auto keyBefore = QueryText(*shop.Builder(), "SELECT sql FROM sqlite_master WHERE name = 'Orders'");
  setAttribute(shop.Folder() / "Orders.qv", "TABLECONSTRAINT", "FKNAME", "FK_Orders_Customers", "PKTABLENAME",
               "Suppliers");
  setAttribute(shop.Folder() / "Orders.qv", "TABLECONSTRAINT", "FKNAME", "FK_Orders_Customers",
               "PKCOLUMNNAME", "SupplierId");

  const CliRun build = shop.Run("build", {"--table", "Orders"});
  EXPECT_NE(build.status, 0) << build.out << build.err;
  EXPECT_NE(build.err.find("The foreign key of table ORDERS no longer holds"), std::string::npos)
      << build.err;
  EXPECT_NE(build.err.find("nothing was changed"), std::string::npos) << build.err;
  EXPECT_EQ(QueryText(*shop.Builder(), "SELECT sql FROM sqlite_master WHERE name = 'Orders'"), keyBefore);
  EXPECT_EQ(QueryText(*shop.Builder(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'qv_new_%'"), "0");
  EXPECT_EQ(shop.Rows(), before);
}

// Addresses.Phone becomes NOT NULL while rows hold NULL there: the table cannot be made anew with
// them. The build fails naming the column, and the file keeps the table as it was, rows and all.
TEST(SQLiteCliShop, NotNullOnAColumnHoldingNullsFailsAndChangesNothing) {
  ShopOnSQLite shop;
  ASSERT_EQ(shop.Run("build").status, 0);
  shop.InsertRows();
  const auto before = shop.Rows();
  const auto tableBefore =
      QueryText(*shop.Builder(), "SELECT sql FROM sqlite_master WHERE name = 'ADDRESSES'");
  setAttribute(shop.Folder() / "Addresses.qv", "ROW", "NAME", "Phone", "ALLOWNULL", "0");

  const CliRun build = shop.Run("build", {"--allow-destructive"});
  EXPECT_NE(build.status, 0) << build.out << build.err;
  EXPECT_NE(build.err.find("Table ADDRESSES could not be made anew with its rows: "), std::string::npos)
      << build.err;
  EXPECT_NE(build.err.find("ADDRESSES.Phone"), std::string::npos) << build.err;
  EXPECT_NE(build.err.find("; nothing was changed"), std::string::npos) << build.err;
  EXPECT_EQ(QueryText(*shop.Builder(), "SELECT sql FROM sqlite_master WHERE name = 'ADDRESSES'"),
            tableBefore);
  EXPECT_EQ(QueryText(*shop.Builder(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'qv_new_%'"), "0");
  EXPECT_EQ(shop.Rows(), before);
}

// Names outside ASCII reach the database intact whatever the user's locale: a column named in
// Chinese is built, read back and settles.
TEST(SQLiteCliShop, NamesOutsideAsciiSettleUnderAnyLocale) {
  ShopOnSQLite shop;
  setAttribute(shop.Folder() / "Customers.qv", "ROW", "NAME", "Note", "NAME", "备注");
  for (const char *locale : {"C", "C.UTF-8"}) {
    const CliRun build = shop.Run("build", {}, {{"LC_ALL", locale}});
    ASSERT_EQ(build.status, 0) << locale << "\n" << build.err;
    const CliRun diff = shop.Run("diff", {"--table", "Customers"}, {{"LC_ALL", locale}});
    EXPECT_EQ(diff.out, "Customers\tmatches\n") << locale << "\n" << diff.err;
  }
  const auto builder = shop.Builder();
  EXPECT_EQ(QueryText(*builder, "SELECT count(*) FROM pragma_table_info('CUSTOMERS') WHERE name = '备注'"),
            "1");
}

// --rebuild makes a table anew without its rows: refused without --allow-destructive; with it,
// a table other tables' rows reference is left as it was (their rows would lose theirs), one
// that nothing references is made anew empty.
TEST(SQLiteCliShop, RebuildEmptiesOnlyATableNoRowReferences) {
  ShopOnSQLite shop;
  ASSERT_EQ(shop.Run("build").status, 0);
  shop.InsertRows();
  const auto before = shop.Rows();

  const CliRun refused = shop.Run("build", {"--table", "Customers", "--rebuild"});
  EXPECT_NE(refused.status, 0) << refused.out;
  EXPECT_NE(refused.err.find("destructive: "), std::string::npos) << refused.err;
  const CliRun referenced = shop.Run("build", {"--table", "Customers", "--rebuild", "--allow-destructive"});
  EXPECT_NE(referenced.status, 0) << referenced.out;
  EXPECT_NE(referenced.err.find("no longer holds"), std::string::npos) << referenced.err;
  EXPECT_EQ(shop.Rows(), before);

  const CliRun orders = shop.Run("build", {"--table", "Orders", "--rebuild", "--allow-destructive"});
  ASSERT_EQ(orders.status, 0) << orders.err;
  EXPECT_EQ(RowCount(*shop.Builder(), "ORDERS"), 0);
  EXPECT_EQ(RowCount(*shop.Builder(), "CUSTOMERS"), 3);
  EXPECT_EQ(statementIn(shop.Run("build").out), "");
}
