// morwen-cli on SQLite: the embedded default database a fresh machine works with, and the files
// it must refuse without writing to them.
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::CliHome;
using testsupport::CliRun;

namespace {

// Reads the whole file as raw bytes so a file can be compared before and after a command; if the
// file cannot be opened, the stream is in a failed state and the result is an empty string.
std::string fileBytes(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes a file or folder unchangeable even for root (tests run as root here, who may write any
// file a mode forbids): chattr +i, undone when the object goes. Unsupported: not made.
class Immutable {
public:
  // Tries chattr +i first, and its exit status sets made_. Only when that fails and the process is
  // not root does it fall back to clearing every write bit. As root with chattr failing, nothing
  // is changed, Made() stays false and the caller has to skip.
  explicit Immutable(fs::path path) : path_(std::move(path)) {
    // chattr's error output is discarded, so a filesystem without the attribute shows only as a
    // nonzero status.
    made_ = std::system(("chattr +i '" + path_.string() + "' 2>/dev/null").c_str()) == 0;
    if (!made_ && geteuid() != 0) { // without root, modes are enough
      fs::permissions(path_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
      made_ = true;
      byMode_ = true;
    }
  }
  // Undoes whichever way was used, so the file or folder becomes writable again when the object
  // leaves scope.
  ~Immutable() {
    if (byMode_)
      fs::permissions(path_, fs::perms::owner_write, fs::perm_options::add);
    else if (made_)
      (void)std::system(("chattr -i '" + path_.string() + "'").c_str());
  }
  // The read-only test checks this before relying on the lock and skips when it is false.
  bool Made() const { return made_; }

private:
  fs::path path_;
  // True once the path is protected, either by the attribute or by modes.
  bool made_ = false;
  // Marks the permission fallback, which the destructor reverses with permissions instead of
  // chattr -i.
  bool byMode_ = false;
};

} // namespace

TEST(SQLiteCli, TheEmbeddedDefaultDatabaseNeedsNoServer) {
  CliHome home;
  const fs::path shop = testsupport::copyOfShop(home.Dir());
  const CliRun build = home.Run({"build", "--folder", shop.string()});
  ASSERT_EQ(build.status, 0) << build.err;
  // With no --engine or --database given, the build writes default.db directly under the CLI home.
  EXPECT_TRUE(fs::is_regular_file(home / "default.db"));

  const CliRun tables = home.Run({"tables", "--folder", shop.string()});
  ASSERT_EQ(tables.status, 0) << tables.err;
  // One line per defined table, in name order, with a tab before its state.
  EXPECT_EQ(tables.out, "Addresses\texists\nCategories\texists\nCustomers\texists\nOrderLines\texists\n"
                        "Orders\texists\nPayments\texists\nProductSuppliers\texists\nProducts\texists\n"
                        "Suppliers\texists\n");
  // --from-db lists what the database itself holds. ORDERLINES must appear in capitals, and no
  // name containing sqlite_ may appear, so SQLite's own tables stay out of the listing.
  const CliRun fromDb = home.Run({"tables", "--folder", shop.string(), "--from-db"});
  ASSERT_EQ(fromDb.status, 0) << fromDb.err;
  EXPECT_NE(fromDb.out.find("ORDERLINES"), std::string::npos);
  EXPECT_EQ(fromDb.out.find("sqlite_"), std::string::npos) << fromDb.out;

  // Built tables read back as their definitions: nothing to change, nothing to script.
  const CliRun diff = home.Run({"diff", "--folder", shop.string()});
  // Exit status 0 from diff means the folder and the freshly built database do not differ.
  EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
  const CliRun script = home.Run({"script", "--folder", shop.string()});
  ASSERT_EQ(script.status, 0) << script.err;
  // A script for an unchanged database must contain neither CREATE nor ALTER.
  EXPECT_EQ(script.out.find("CREATE"), std::string::npos) << script.out;
  EXPECT_EQ(script.out.find("ALTER"), std::string::npos) << script.out;

  // Rows go out and come back through a package.
  const std::string insert =
      "INSERT INTO CATEGORIES (CategoryId, Name, SortOrder) VALUES (1, '书籍', 1), (2, 'Toys', 2)";
  // The rows are written through the sqlite3 shell, not the CLI. One name is non-ASCII, so the
  // export and import must carry multi-byte UTF-8 text unchanged.
  ASSERT_EQ(std::system(("sqlite3 '" + (home / "default.db").string() + "' \"" + insert + "\"").c_str()), 0);
  const std::string package = (home / "shop.qdf").string();
  const CliRun exported = home.Run({"export", "--folder", shop.string(), "--package", package});
  ASSERT_EQ(exported.status, 0) << exported.err;
  // --replace together with --allow-destructive lets the import replace the table's rows, so the
  // same two rows come back rather than conflicting with the ones already there.
  const CliRun imported = home.Run(
      {"import", "--folder", shop.string(), "--package", package, "--replace", "--allow-destructive"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  // The sqlite3 shell prints columns joined by | and one row per line, which gives the expected
  // "1|…\n2|Toys\n".
  FILE *rows = popen(("sqlite3 '" + (home / "default.db").string() +
                      "' 'SELECT CategoryId, Name FROM CATEGORIES ORDER BY 1'")
                         .c_str(),
                     "r");
  ASSERT_NE(rows, nullptr);
  std::string text;
  char buffer[256];
  // fgets returns at most 255 characters at a time, so longer lines arrive in pieces that are
  // appended back together.
  while (fgets(buffer, sizeof buffer, rows))
    text += buffer;
  pclose(rows);
  EXPECT_EQ(text, "1|书籍\n2|Toys\n");
}

TEST(SQLiteCli, AFileThatIsNoDatabaseIsRefusedAndLeftAlone) {
  CliHome home;
  const fs::path shop = testsupport::copyOfShop(home.Dir());
  // A directory whose name ends in .db, so the path exists but is not a file.
  const fs::path folder = home / "a-folder.db";
  fs::create_directories(folder);
  const fs::path text = home / "notes.db";
  { std::ofstream(text) << "these are notes, not a database\n"; }
  struct Case {
    fs::path file;
    const char *says;
  };
  for (const Case &c : {Case{folder, "this is a folder"}, Case{text, "not a SQLite database"}}) {
    // A folder has no bytes to compare, so it gets an empty snapshot and is checked only for
    // staying empty at the end.
    const std::string before = fs::is_regular_file(c.file) ? fileBytes(c.file) : std::string();
    const CliRun run =
        home.Run({"build", "--folder", shop.string(), "--engine", "SQLite", "--database", c.file.string()});
    // Status 1 marks a refused database file; the option test below expects 2 for refused options.
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_NE(run.err.find(c.file.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    if (fs::is_regular_file(c.file)) {
      EXPECT_EQ(fileBytes(c.file), before);
    }
  }
  // The failed build must not have created a database file or anything else inside the folder.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(SQLiteCli, AReadOnlyDatabaseOrFolderFailsNamingTheFile) {
  CliHome home;
  const fs::path shop = testsupport::copyOfShop(home.Dir());
  const fs::path database = home / "shop.db";
  ASSERT_EQ(std::system(("sqlite3 '" + database.string() + "' 'CREATE TABLE KEEP (A INTEGER)'").c_str()), 0);
  const std::string before = fileBytes(database);
  {
    // The lock is held only inside this block, so it is lifted before the folder case runs.
    Immutable locked(database);
    // GTEST_SKIP returns from the test, and locked's destructor still runs.
    if (!locked.Made())
      GTEST_SKIP() << "cannot make a file read-only here";
    const CliRun run =
        home.Run({"build", "--folder", shop.string(), "--engine", "SQLite", "--database", database.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(database.string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("read-only"), std::string::npos) << run.err;
    // Named once, not once more for every layer the error passes.
    EXPECT_EQ(run.err.find(database.string(), run.err.find(database.string()) + 1), std::string::npos)
        << run.err;
  }
  // Equal bytes show that the refused build changed nothing in the file.
  EXPECT_EQ(fileBytes(database), before);

  const fs::path folder = home / "closed";
  fs::create_directories(folder);
  // The folder stays locked until the test ends, so creating new.db inside it has to fail.
  Immutable closed(folder);
  const fs::path inside = folder / "new.db";
  const CliRun run =
      home.Run({"build", "--folder", shop.string(), "--engine", "SQLite", "--database", inside.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(inside.string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("read-only"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(inside));
}

TEST(SQLiteCli, ADatabaseAnotherProgramHoldsLockedFailsAndKeepsItsRows) {
  CliHome home;
  const fs::path shop = testsupport::copyOfShop(home.Dir());
  const fs::path database = home / "busy.db";
  ASSERT_EQ(std::system(("sqlite3 '" + database.string() + "' 'CREATE TABLE KEEP (A INTEGER)'").c_str()), 0);
  // Another program holds the database in an exclusive transaction for a while.
  FILE *holder = popen(("sqlite3 '" + database.string() + "' > /dev/null").c_str(), "w");
  ASSERT_NE(holder, nullptr);
  // BEGIN EXCLUSIVE plus an uncommitted insert holds the lock. fflush hands the text to the shell
  // now instead of at pclose.
  fputs("BEGIN EXCLUSIVE;\nINSERT INTO KEEP VALUES (1);\n", holder);
  fflush(holder);
  // Gives the shell time to take the lock before the build starts; otherwise the build could find
  // the database free.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const CliRun run =
      home.Run({"build", "--folder", shop.string(), "--engine", "SQLite", "--database", database.string()});
  // The commit is sent only after the build has returned, so the build ran entirely while the lock
  // was held.
  fputs("COMMIT;\n.quit\n", holder);
  pclose(holder);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(database.string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("locked"), std::string::npos) << run.err;
  // The other program's work is in, and nothing of the build.
  FILE *tables = popen(("sqlite3 '" + database.string() +
                        "' 'SELECT count(*) FROM sqlite_master; "
                        "SELECT count(*) FROM KEEP'")
                           .c_str(),
                       "r");
  char buffer[64] = {};
  std::string text;
  while (fgets(buffer, sizeof buffer, tables))
    text += buffer;
  pclose(tables);
  // One schema entry (KEEP) and one KEEP row: the other program's insert committed, and the build
  // created no table.
  EXPECT_EQ(text, "1\n1\n");
}

TEST(SQLiteCli, ServerAndUserOptionsAreRefusedNotDropped) {
  CliHome home;
  const fs::path shop = testsupport::copyOfShop(home.Dir());
  const std::string database = (home / "x.db").string();
  struct Case {
    const char *option;
    const char *says;
  };
  for (const Case &c : {Case{"--server", "--server does not apply to SQLite"},
                        Case{"--user", "--user does not apply to SQLite"}}) {
    const CliRun run = home.Run(
        {"build", "--folder", shop.string(), "--engine", "SQLite", "--database", database, c.option, "x"});
    // Status 2 is expected for an option that does not apply to the engine, as opposed to 1 for a
    // database that fails.
    EXPECT_EQ(run.status, 2) << c.option;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // The refused build must not have created the database file.
  EXPECT_FALSE(fs::exists(database));
}
