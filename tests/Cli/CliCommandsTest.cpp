// morwen-cli without a database: help for every command, the table list, column copies, and
// one clear line with a meaningful status for every mistake (a wrong option, a missing scheme,
// a server that cannot be reached).
#include "support/CliRun.h"

#include "qvCore/model/qvDBResXMLFiler.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::CliHome;
using testsupport::CliRun;

namespace {

// Counts newline characters, so a one-line message ending in a newline counts 1 and one without a
// final newline counts 0.
std::size_t Lines(const std::string &text) {
  return std::count(text.begin(), text.end(), '\n');
}

} // namespace

TEST(CliCommands, HelpDocumentsEveryCommandAndOption) {
  const CliRun help = testsupport::runCli({"--help"});
  EXPECT_EQ(help.status, 0);
  // The full help must name each command, each option with its argument name, the password
  // variable and the exit status section.
  for (const char *text :
       {"tables", "script", "build", "sync", "copy-column", "schemes", "--scheme NAME", "--folder DIR",
        "--connection STRING", "--password-file FILE", "MORWEN_PASSWORD", "--lang NAME", "--rebuild",
        "--table NAME", "--from-db", "--no-old-name", "Exit status"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  // Every command answers --help itself with status 0 and a usage line that starts with its own
  // name.
  for (const char *command : {"tables", "script", "build", "sync", "copy-column", "schemes"}) {
    const CliRun one = testsupport::runCli({command, "--help"});
    EXPECT_EQ(one.status, 0) << command;
    EXPECT_EQ(one.out.rfind(std::string("Usage: morwen-cli ") + command, 0), 0u) << one.out;
    EXPECT_NE(one.out.find("Options:"), std::string::npos) << command;
  }
}

TEST(CliCommands, WithoutArgumentsAShortUsageAndWithVersionTheVersion) {
  const CliRun bare = testsupport::runCli({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_EQ(bare.out, "");
  // With no arguments the short usage goes to standard error with status 2; rfind at 0 matches
  // only a prefix, so it must start at the first byte.
  EXPECT_EQ(bare.err.rfind("Usage: morwen-cli COMMAND", 0), 0u) << bare.err;
  for (const char *command :
       {"tables", "script", "build", "sync", "export", "import", "schemes", "--version"})
    EXPECT_NE(bare.err.find(command), std::string::npos) << command;
  EXPECT_EQ(bare.err.find("Options:"), std::string::npos) << "the short usage holds no option list";
  // The short usage lists commands only, with no option list and fewer than 25 lines.
  EXPECT_LT(std::count(bare.err.begin(), bare.err.end(), '\n'), 25);

  const CliRun version = testsupport::runCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("morwen-cli ", 0), 0u) << version.out;
  // Only checks that the version line holds some digit, so any version number passes.
  EXPECT_NE(version.out.find_first_of("0123456789"), std::string::npos) << version.out;
}

TEST(CliCommands, TablesAndCopyColumnWorkOnAFolderAlone) {
  CliHome home;
  // Works on a copy so that copy-column can rewrite definition files without touching the source
  // tree.
  const fs::path shop = testsupport::copyOfShop(home.Dir());
  const CliRun tables = home.Run({"tables", "--folder", shop.string()});
  ASSERT_EQ(tables.status, 0) << tables.err;
  // Without a connection the tables are looked up in the embedded default database.
  EXPECT_EQ(tables.out, "Addresses\tmissing\nCategories\tmissing\nCustomers\tmissing\nOrderLines\tmissing\n"
                        "Orders\tmissing\nPayments\tmissing\nProductSuppliers\tmissing\nProducts\tmissing\n"
                        "Suppliers\tmissing\n");

  // The table and column are given in a different letter case from the files, so lookup must
  // ignore case; the output lists the bracketed columns, Customers' own included.
  const CliRun copy = home.Run({"copy-column", "customers", "PHONE", "--folder", shop.string()});
  ASSERT_EQ(copy.status, 0) << copy.err;
  EXPECT_EQ(copy.out, "[Addresses].[Phone]\n[Customers].[Phone]\n[Suppliers].[Phone]\n");
  EXPECT_NE(copy.err.find("Sync:[Suppliers].[Phone]"), std::string::npos); // progress on stderr

  // The copies carry Customers.Phone's type and length.
  TqvResTableInfo customers, suppliers;
  TqvDBResXMLFiler(customers).LoadPath((shop / "Customers.qv").string());
  TqvDBResXMLFiler(suppliers).LoadPath((shop / "Suppliers.qv").string());
  // Reads both definition files back from disk to confirm that the run wrote the type and length
  // into Suppliers.
  EXPECT_EQ(suppliers.FindColumn("Phone")->TypeName, customers.FindColumn("Phone")->TypeName);
  EXPECT_EQ(suppliers.FindColumn("Phone")->Length, customers.FindColumn("Phone")->Length);
}

// A damaged definition file, as the column's source or as one of the tables it reaches: named with
// the reason, left as it is, the other tables copied into, and the status 1.
TEST(CliCommands, CopyColumnNeverTouchesAnUnreadableDefinition) {
  CliHome home;
  const fs::path shop = testsupport::copyOfShop(home.Dir());
  const std::string damaged = "<?xml version=\"1.0\"?>\n<QV>\n<TABLE NAME=\"Suppliers\" ITEMCOUNT=\"1\">";
  testsupport::writeFile(shop / "Suppliers.qv", damaged);
  const std::string reason =
      (shop / "Suppliers.qv").string() +
      ": Invalid file format at line 3: expected '</TABLE>', found the end of the file";

  // With Customers as the source, Suppliers is skipped while Addresses and Customers are still
  // listed, and status 1 reports the partial failure.
  const CliRun copy = home.Run({"copy-column", "Customers", "Phone", "--folder", shop.string()});
  EXPECT_EQ(copy.status, 1);
  EXPECT_EQ(copy.out, "[Addresses].[Phone]\n[Customers].[Phone]\n");
  EXPECT_NE(copy.err.find("morwen-cli copy-column: " + reason + "\n"), std::string::npos) << copy.err;
  EXPECT_NE(
      copy.err.find("morwen-cli copy-column: not looked at, the definition file cannot be read: Suppliers\n"),
      std::string::npos)
      << copy.err;
  // The damaged file must be byte for byte unchanged.
  EXPECT_EQ(testsupport::readFile(shop / "Suppliers.qv"), damaged);

  // With the damaged file as the source nothing is copied, the error is exactly the one reason
  // line, and no backup file is created.
  const CliRun fromDamaged = home.Run({"copy-column", "Suppliers", "Phone", "--folder", shop.string()});
  EXPECT_EQ(fromDamaged.status, 1);
  EXPECT_EQ(fromDamaged.out, "");
  EXPECT_EQ(fromDamaged.err, "morwen-cli copy-column: " + reason + "\n");
  EXPECT_EQ(testsupport::readFile(shop / "Suppliers.qv"), damaged);
  EXPECT_FALSE(fs::exists(shop / "Suppliers.qv.bak"));
}

TEST(CliCommands, MistakesGiveOneLineAndAStatus) {
  CliHome home;
  const std::string shop = testsupport::copyOfShop(home.Dir()).string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *says;
  };
  // Status 2 marks a command line refused before any work; status 1 marks an accepted command that
  // fails on its data, such as a missing scheme, table, column or folder, or an unreachable
  // server.
  const Case cases[] = {
      {{"tables", "--folder", shop, "--colour"}, 2, "unknown option '--colour'"},
      {{"build", "--folder", shop, "--engine", "MySQL"}, 2, "missing option '--connection'"},
      {{"tables"}, 2, "missing option '--folder' (or '--scheme')"},
      {{"sync", "--scheme", "Nope"}, 1, "scheme 'Nope' does not exist"},
      {{"build", "--scheme", "Nope", "--folder", shop}, 2, "--scheme gives the folder"},
      {{"tables", "--folder", (home / "none").string()}, 1, "does not exist"},
      {{"copy-column", "Customers", "--folder", shop}, 2, "needs a table and a column"},
      {{"copy-column", "Customers", "Nope", "--folder", shop}, 1, "has no column 'Nope'"},
      {{"copy-column", "Nope", "Phone", "--folder", shop}, 1, "no table 'Nope'"},
      {{"script", "--folder", shop, "--rebuild", "--engine", "MySQL"}, 2, "--rebuild needs a connection"},
      {{"sync", "--folder", shop, "--engine", "MySQL", "--server", "127.0.0.1", "--password", "x"},
       2,
       "passwords are not taken"},
      {{"tables", "--folder", shop, "--lang", "Klingon"}, 2, "unknown language"},
      // Nothing listens on port 1: the connection is refused at once.
      {{"tables", "--folder", shop, "--engine", "MySQL", "--server", "127.0.0.1", "--port", "1", "--database",
        "x"},
       1,
       "cannot connect to '127.0.0.1'"},
  };
  // The program settings name the driver of an engine.
  CliHome withDriver;
  // A settings file in this home folder names a driver for MySQL, and the run must fail naming
  // that driver.
  testsupport::writeFile(withDriver / "morwen-cli.ini", "[Drivers]\nMySQL=No Such Driver\n");
  const CliRun driver = withDriver.Run({"tables", "--folder", withDriver.str(), "--engine", "MySQL",
                                        "--server", "127.0.0.1", "--port", "1", "--database", "x"});
  EXPECT_EQ(driver.status, 1);
  EXPECT_NE(driver.err.find("'No Such Driver'"), std::string::npos) << driver.err;

  for (const Case &c : cases) {
    // Every case runs with a password in the environment, so each error line is also checked not
    // to reveal it.
    const CliRun run = home.Run(c.args, {{"MORWEN_PASSWORD", "Sekr3t!"}});
    EXPECT_EQ(run.status, c.status) << c.says << ": " << run.err;
    // Exactly one newline on standard error: each mistake is reported on a single line.
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Sekr3t"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.says;
  }
}
