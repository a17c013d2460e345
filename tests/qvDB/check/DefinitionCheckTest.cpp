// The definition check of a folder: the sample folder is clean for every engine it fits, and
// each broken copy of it (one fault each) gives exactly the one problem that fault causes.
#include "qvCore/text/qvErrors.h"
#include "qvDB/check/qvDefinitionCheck.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path shop() {
  return testsupport::sourceDir() / "examples" / "shop";
}

using testsupport::copyOfShop;
using testsupport::replaceInFile;

// Joins each problem's ProblemLine with a newline, so an empty list gives "" and a failed
// comparison with "" shows every problem line.
std::string lines(const TqvDefinitionProblems &problems) {
  std::string text;
  for (const TqvDefinitionProblem &problem : problems)
    text += ProblemLine(problem) + "\n";
  return text;
}

// A definition whose ITEMCOUNT of 0 matches its empty ROWS and whose index and constraint counts
// are 0, so the only fault it carries is the missing columns.
const std::string emptyTable = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                               "<QV NAME=\"QV\"><TABLE NAME=\"Empty\" ITEMCOUNT=\"0\" INDEXCOUNT=\"0\" "
                               "CONSTRAINTCOUNT=\"0\" VALID=\"1\"><ROWS/><TABLEINDEXS/><TABLECONSTRAINTS/>"
                               "</TABLE><HISTORY/></QV>\n";

// Seventy characters, six above the 64 MySQL takes; built once so that both the replacement text
// and the expected problem of its entry hold the same name.
const std::string longName(70, 'x');

// One broken copy of the sample folder: where to make one change, and the single problem line the
// check must then give for the engine named.
struct Fault {
  const char *name;
  const char *file; // in the copy of the sample folder
  std::string from; // replaced by to; empty: the file is written with to as its whole text
  std::string to;
  // "" checks with the common rules; a name makes the fault one that only that engine's limits
  // catch.
  const char *engine;
  std::string problem; // the problem line after the folder, "FILE: what"
};

// Each entry changes one thing. A `to` of "copy of Customers.qv" with an empty `from` is a marker
// the test handles by copying Customers.qv under the lower-case name. Expected lines that end in
// ": " (the Broken.qv, customers.qv and missing-index entries) are only prefixes, because the test
// checks how the line begins, so the reader's reason or the other file's name after them is left
// free.
const Fault faults[] = {
    {"an index name another table's index has, where index names are the database's", "Suppliers.qv",
     "IX_Suppliers_Country_Name", "IX_Products_Category_Price", "SQLite",
     "Suppliers.qv: index 'IX_Products_Category_Price' has the name of an index of table 'Products'"},
    {"a count that disagrees", "Suppliers.qv", "ITEMCOUNT=\"8\"", "ITEMCOUNT=\"3\"", "",
     "Suppliers.qv: ITEMCOUNT is 3 but the file holds 8 ROW elements (TABLE at line 3): the file is damaged"},
    {"a file that is not a definition", "Broken.qv", "", "<?xml version=\"1.0\"?><QV><TABLE NAME=\"Broken\"",
     "", "Broken.qv: cannot be read: "},
    {"a table name twice in another letter case", "customers.qv", "", "copy of Customers.qv", "",
     "customers.qv: table 'customers' is also defined by "},
    {"a table without columns", "Empty.qv", "", emptyTable, "", "Empty.qv: table 'Empty' has no columns"},
    {"a column name twice", "Customers.qv", "NAME=\"Note\"", "NAME=\"phone\"", "",
     "Customers.qv: column 'phone' appears twice"},
    {"an index on a missing column", "Customers.qv", "COLUMNNAME=\"RegisteredAt\"",
     "COLUMNNAME=\"RegisteredOn\"", "",
     "Customers.qv: index 'IX_Customers_Registered' names column 'RegisteredOn': "},
    {"a primary key on a missing column", "Customers.qv", "PK=\"PK_Customers(CustomerId)\"",
     "PK=\"PK_Customers(CustomerNo)\"", "",
     "Customers.qv: primary key 'PK_Customers' names column 'CustomerNo'"},
    {"a foreign key to a missing table", "Addresses.qv", "PKTABLENAME=\"Customers\"",
     "PKTABLENAME=\"Clients\"", "",
     "Addresses.qv: foreign key 'FK_Addresses_Customers' refers to table 'Clients'"},
    {"a foreign key on a missing column", "Addresses.qv", "FKCOLUMNNAME=\"CustomerId\"",
     "FKCOLUMNNAME=\"CustomerNo\"", "",
     "Addresses.qv: foreign key 'FK_Addresses_Customers' names column 'CustomerNo'"},
    {"a foreign key to a missing column", "Products.qv", "PKCOLUMNNAME=\"SupplierId\"",
     "PKCOLUMNNAME=\"SupplierNo\"", "",
     "Products.qv: foreign key 'FK_Products_Suppliers' refers to column 'SupplierNo' of 'Suppliers'"},
    {"a foreign key to columns that are no key", "Products.qv", "PKCOLUMNNAME=\"SupplierId\"",
     "PKCOLUMNNAME=\"Name\"", "",
     "Products.qv: foreign key 'FK_Products_Suppliers' refers to 'Suppliers' (Name)"},
    {"a foreign key with fewer referenced columns", "Orders.qv", "PKCOLUMNNAME=\"AddressNo\"",
     "PKCOLUMNNAME=\"\"", "",
     "Orders.qv: foreign key 'FK_Orders_Addresses' pairs 2 columns with 1 of 'Addresses'"},
    {"a varchar without length", "Customers.qv", "LENGTH=\"100\"", "LENGTH=\"-1\"", "",
     "Customers.qv: column 'Email' of type 'varchar' has no length"},
    {"a negative size", "Customers.qv", "LENGTH=\"100\"", "LENGTH=\"-5\"", "",
     "Customers.qv: column 'Email': LENGTH is -5"},
    {"a numeric without precision", "Customers.qv", "PRECISION=\"12\"", "PRECISION=\"-1\"", "",
     "Customers.qv: column 'CreditLimit' of type 'numeric' has no precision"},
    {"a scale above the precision", "Customers.qv", "SCALE=\"2\"", "SCALE=\"14\"", "",
     "Customers.qv: column 'CreditLimit' of type 'numeric' has scale 14 above precision 12"},
    {"a control character in a name", "Customers.qv", "NAME=\"Note\"", "NAME=\"No&#9;te\"", "",
     "Customers.qv: column 'No\tte' holds a control character"},
    {"a blank around a name", "Customers.qv", "NAME=\"Note\"", "NAME=\"Note \"", "",
     "Customers.qv: column 'Note ' begins or ends with a blank"},
    {"a name too long for MySQL", "Customers.qv", "NAME=\"Note\"", "NAME=\"" + longName + "\"", "MySQL",
     "Customers.qv: column '" + longName + "' is 70 characters long: MySQL takes names of at most 64"},
    {"a character SQL Anywhere refuses in a name", "Customers.qv", "NAME=\"Note\"", "NAME=\"No\\te\"",
     "SQLAnyWhere", "Customers.qv: column 'No\\te' holds '\\': SQLAnyWhere takes no '\\' in a name"},
    {"a length Oracle cannot take", "Addresses.qv", "LENGTH=\"200\"", "LENGTH=\"4001\"", "Oracle",
     "Addresses.qv: column 'Street' of type 'nvarchar' has length 4001: Oracle takes at most 4000"},
    {"a precision MySQL cannot take", "Customers.qv", "PRECISION=\"12\"", "PRECISION=\"66\"", "MySQL",
     "Customers.qv: column 'CreditLimit' of type 'numeric' has precision 66: MySQL takes at most 65"},
};

} // namespace

// Reads the sample folder in place, so nothing here changes it.
TEST(DefinitionCheck, TheSampleFolderIsClean) {
  // Access is left out of this loop because the sample has one column that is too long for it,
  // checked below; the lower-case "access" there also shows the engine name is accepted in that
  // spelling.
  for (const char *engine : {"", "MySQL", "SQLServer", "Oracle", "SQLAnyWhere"})
    EXPECT_EQ(lines(CheckDefinitionFolder(shop().string(), engine)), "") << engine;
  // Access's text columns hold at most 255 characters.
  EXPECT_EQ(lines(CheckDefinitionFolder(shop().string(), "access")),
            (shop() / "Categories.qv").string() +
                ": column 'Description' of type 'nvarchar' has length 400: Access takes at most 255\n");
}

// Every fault gets a fresh temporary copy, so no fault carries over into the next entry.
TEST(DefinitionCheck, EachFaultGivesItsOneProblem) {
  for (const Fault &fault : faults) {
    SCOPED_TRACE(fault.name);
    testsupport::TempDir dir;
    const fs::path folder = copyOfShop(dir);
    const fs::path file = folder / fault.file;
    // The fault is made in one of three ways: replace the text, copy Customers.qv to a name that
    // differs only in letter case, or write the file's whole text.
    if (!fault.from.empty())
      replaceInFile(file, fault.from, fault.to);
    else if (fault.to == "copy of Customers.qv")
      fs::copy_file(folder / "Customers.qv", file);
    else
      testsupport::writeFile(file, fault.to);
    // Clean for the rules of every engine when the fault is one engine's.
    if (*fault.engine != '\0') {
      // Without an engine argument the check uses the common rules, which an engine-only fault
      // must pass.
      EXPECT_EQ(lines(CheckDefinitionFolder(folder.string())), "");
    }
    const TqvDefinitionProblems problems = CheckDefinitionFolder(folder.string(), fault.engine);
    // ASSERT ends the whole test on failure, so later faults are not run; the streamed lines show
    // what was found instead.
    ASSERT_EQ(problems.size(), 1u) << lines(problems);
    // File is the full path of the changed file, not of the folder.
    EXPECT_EQ(problems[0].File, file.string());
    const std::string line = ProblemLine(problems[0]);
    // rfind(x, 0) == 0 tests that the line begins with x. For example, folder / "Broken.qv: cannot
    // be read: " must begin the line, and the parser's reason may follow.
    EXPECT_EQ(line.rfind((folder / fault.problem).string(), 0), 0u) << line;
    // Each problem carries an explanation besides its line.
    EXPECT_FALSE(problems[0].Why.empty());
  }
}

// An empty folder is reported as one problem whose File is the folder itself. A missing folder or
// an engine name the check does not know throws instead of being listed.
TEST(DefinitionCheck, AFolderWithoutDefinitionsAndAMissingFolder) {
  testsupport::TempDir dir;
  const TqvDefinitionProblems problems = CheckDefinitionFolder(dir.str());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].File, dir.str());
  EXPECT_EQ(problems[0].What, "no definition files (*.qv)");
  EXPECT_THROW(CheckDefinitionFolder((dir / "nope").string()), EqvError);
  EXPECT_THROW(CheckDefinitionFolder(shop().string(), "Postgres"), EqvError);
}

// A foreign-key rule the engine cannot make is a warning, not a problem: the key is built without
// the rule. Oracle has no update rules, so the sample's ON UPDATE CASCADE keys warn there only.
TEST(DefinitionCheck, RulesTheEngineCannotMakeAreWarnings) {
  // Warnings come back through the third argument. The returned problems are ignored here, because
  // Access has its one length problem in this folder.
  for (const char *engine : {"", "MySQL", "SQLServer", "Access", "SQLAnyWhere"}) {
    TqvDefinitionProblems warnings;
    CheckDefinitionFolder(shop().string(), engine, &warnings);
    EXPECT_EQ(lines(warnings), "") << engine;
  }
  TqvDefinitionProblems oracle;
  // The returned problems are empty while the warnings list fills, which shows a rule the engine
  // cannot make is never a problem.
  EXPECT_EQ(lines(CheckDefinitionFolder(shop().string(), "Oracle", &oracle)), "");
  ASSERT_EQ(oracle.size(), 4u) << lines(oracle);
  EXPECT_EQ(ProblemLine(oracle[0]),
            (shop() / "Addresses.qv").string() +
                ": foreign key 'FK_Addresses_Customers' of 'Addresses' asks ON UPDATE "
                "CASCADE: Oracle cannot make that rule; the key is built without it");

  // One change to a rule of Products.qv's first key, checked for one engine.
  struct Case {
    const char *from; // in the first key of Products.qv
    const char *to;
    const char *engine;
    const char *
        warning; // after "Products.qv: foreign key 'FK_Products_Categories' of 'Products' asks "; "" for none
  };
  // A warning of "" means the engine makes the rule. SET DEFAULT passes for the common rules,
  // SQLServer and SQLAnyWhere but warns for MySQL, Oracle and Access. An unknown rule, SET
  // NOTHING, warns even with the common rules.
  const Case cases[] = {
      {"DELETERULE=\"NO ACTION\"", "DELETERULE=\"SET DEFAULT\"", "", ""},
      {"DELETERULE=\"NO ACTION\"", "DELETERULE=\"SET DEFAULT\"", "SQLServer", ""},
      {"DELETERULE=\"NO ACTION\"", "DELETERULE=\"SET DEFAULT\"", "SQLAnyWhere", ""},
      {"DELETERULE=\"NO ACTION\"", "DELETERULE=\"SET DEFAULT\"", "MySQL",
       "ON DELETE SET DEFAULT: MySQL cannot make that rule; the key is built without it"},
      {"DELETERULE=\"NO ACTION\"", "DELETERULE=\"SET DEFAULT\"", "Oracle",
       "ON DELETE SET DEFAULT: Oracle cannot make that rule; the key is built without it"},
      {"DELETERULE=\"NO ACTION\"", "DELETERULE=\"SET DEFAULT\"", "Access",
       "ON DELETE SET DEFAULT: Access cannot make that rule; the key is built without it"},
      {"UPDATERULE=\"NO ACTION\"", "UPDATERULE=\"SET NULL\"", "MySQL", ""},
      {"UPDATERULE=\"NO ACTION\"", "UPDATERULE=\"SET NULL\"", "Oracle",
       "ON UPDATE SET NULL: Oracle cannot make that rule; the key is built without it"},
      {"DELETERULE=\"NO ACTION\"", "DELETERULE=\"RESTRICT\"", "SQLServer", ""},
      {"DELETERULE=\"NO ACTION\"", "DELETERULE=\"SET NOTHING\"", "",
       "ON DELETE SET NOTHING: no engine makes that rule; the key is built without it"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.to) + " on '" + c.engine + "'");
    testsupport::TempDir dir;
    const fs::path folder = copyOfShop(dir);
    replaceInFile(folder / "Products.qv", c.from, c.to);
    TqvDefinitionProblems warnings;
    // Not a problem (Access's one problem is the sample's long text column).
    EXPECT_EQ(lines(CheckDefinitionFolder(folder.string(), c.engine, &warnings)).find("foreign key"),
              std::string::npos);
    // Stays "" for engines that make the rule, so then any warning fails the comparison.
    std::string expected;
    if (*c.warning != '\0')
      expected = (folder / "Products.qv").string() +
                 ": foreign key 'FK_Products_Categories' of 'Products' asks " + c.warning + "\n";
    // Oracle also warns for the sample's own ON UPDATE CASCADE keys; those are dropped so only the
    // changed key's warning is compared. ON UPDATE SET NULL survives the filter, which matches
    // CASCADE only.
    if (std::string(c.engine) == "Oracle") // the sample's own update rules
      warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                    [](const TqvDefinitionProblem &w) {
                                      return w.What.find("ON UPDATE CASCADE") != std::string::npos;
                                    }),
                     warnings.end());
    EXPECT_EQ(lines(warnings), expected);
  }
}
