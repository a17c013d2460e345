// SQLite databases as files: creating one (with its folder), finding it, switching to it, and
// the foreign keys every connection enforces.
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"
#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Builds a connection string from the file path alone, leaving the other three arguments empty.
std::string connectionTo(const fs::path &file) {
  return TqvSQLiteConnectionInfo::Instance().BuildConnectionString({}, file.string(), {}, {});
}

} // namespace

TEST(SQLiteDatabase, CreatingMakesTheFileAndItsFolderAndNeverReplacesOne) {
  testsupport::TempDir dir;
  const fs::path file = dir / "deep" / "er" / "shop.db";
  TqvSQLiteMorwen builder;
  // Neither deep nor er exists yet; creating the database makes both folders and the file.
  ASSERT_TRUE(builder.CreateDatabase("shop", 5, "", false, file.string()));
  EXPECT_TRUE(fs::is_regular_file(file));

  builder.SetConnectionString(connectionTo(file));
  builder.ExecuteScript("CREATE TABLE KEEP (A INTEGER)");
  // The connection string is cleared before the creation attempts and set again afterwards to look
  // inside.
  builder.SetConnectionString({});
  // An existing database is never made anew, not even when asked to.
  EXPECT_FALSE(builder.CreateDatabase("shop", 5, "", false, file.string()));
  EXPECT_FALSE(builder.CreateDatabase("shop", 5, "", true, file.string()));
  builder.SetConnectionString(connectionTo(file));
  // KEEP is still there, so neither call replaced the file.
  EXPECT_TRUE(builder.TableExists("KEEP"));
}

TEST(SQLiteDatabase, NamesFindFilesAndUseDatabaseSwitchesToThem) {
  testsupport::TempDir dir;
  TqvSQLiteMorwen builder;
  // A bare name is a file in the Data folder of the application.
  EXPECT_EQ(fs::path(builder.DefaultDatabaseFile("shop")), fs::path(AppFolder()) / "Data" / "shop.db");
  // A path that names its folder is returned unchanged.
  EXPECT_EQ(builder.DefaultDatabaseFile((dir / "x.db").string()), (dir / "x.db").string());

  EXPECT_FALSE(builder.DatabaseExists((dir / "one.db").string()));
  ASSERT_TRUE(builder.CreateDatabase("one", 5, "", false, (dir / "one.db").string()));
  EXPECT_TRUE(builder.DatabaseExists((dir / "one.db").string()));
  testsupport::writeFile(dir / "text.db", "no database");
  // A file that exists but holds text does not count as a database.
  EXPECT_FALSE(builder.DatabaseExists((dir / "text.db").string()));

  builder.UseDatabase("two", "", dir.str());
  // The Data Source value of the new connection string points at two.db in the given folder.
  EXPECT_EQ(fs::path(TqvSQLiteConnectionInfo::Instance().ConnectionValue(builder.ConnectionString(),
                                                                         "Data Source=")),
            dir / "two.db");
  builder.ExecuteScript("CREATE TABLE T (A INTEGER)");
  // two.db exists once the script has run on it.
  EXPECT_TRUE(fs::is_regular_file(dir / "two.db"));
  builder.UseDatabase("one", "", dir.str());
  // T lives in two.db, so it is absent after switching to one.
  EXPECT_FALSE(builder.TableExists("T"));
}

TEST(SQLiteDatabase, EveryConnectionEnforcesForeignKeys) {
  testsupport::TempDir dir;
  TqvSQLiteMorwen builder;
  builder.SetConnectionString(connectionTo(dir / "keys.db"));
  // Statements are separated by ";" followed by CRLF.
  builder.ExecuteScript("CREATE TABLE P (ID INTEGER PRIMARY KEY);\r\n"
                        "CREATE TABLE C (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES P (ID))");
  // A child row that references a missing parent is refused.
  EXPECT_THROW(builder.ExecuteScript("INSERT INTO C (ID, P_ID) VALUES (1, 42)"), EqvDatabaseError);
  builder.ExecuteScript("INSERT INTO P (ID) VALUES (42);\r\nINSERT INTO C (ID, P_ID) VALUES (1, 42)");
  // A new connection enforces them too.
  builder.SetConnectionString({});
  builder.SetConnectionString(connectionTo(dir / "keys.db"));
  // On a fresh connection, deleting a referenced parent is refused, and P keeps its one row.
  EXPECT_THROW(builder.ExecuteScript("DELETE FROM P"), EqvDatabaseError);
  EXPECT_EQ(builder.QueryFirstValue("SELECT COUNT(*) FROM P").value_or(""), "1");
}

TEST(SQLiteDatabase, AScriptThatOrphansRowsIsRolledBackNamingTheTable) {
  testsupport::TempDir dir;
  TqvSQLiteMorwen builder;
  builder.SetConnectionString(connectionTo(dir / "orphans.db"));
  builder.ExecuteScript("CREATE TABLE P (ID INTEGER PRIMARY KEY, NAME TEXT);\r\n"
                        "CREATE TABLE C (ID INTEGER PRIMARY KEY, P_ID INTEGER REFERENCES P (ID));\r\n"
                        "INSERT INTO P VALUES (1, 'one');\r\nINSERT INTO C VALUES (7, 1)");
  // Made anew without its rows, P would leave C's row without its parent.
  try {
    // The script turns foreign keys off, rebuilds P with no rows and then runs foreign_key_check.
    // The check finds C's row without a parent, and the error must name table C and say that
    // nothing was changed.
    builder.ExecuteScript(
        "PRAGMA foreign_keys = OFF;\r\nCREATE TABLE qv_new_P (ID INTEGER PRIMARY KEY, NAME TEXT);\r\n"
        "DROP TABLE P;\r\nALTER TABLE qv_new_P RENAME TO P;\r\nPRAGMA foreign_key_check(P);\r\n"
        "PRAGMA foreign_key_check(C);\r\nPRAGMA foreign_keys = ON");
    FAIL() << "the orphaned row went unnoticed";
  } catch (const EqvError &error) {
    EXPECT_NE(std::string(error.what()).find("table C"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("nothing was changed"), std::string::npos) << error.what();
  }
  // P still holds its row and qv_new_P does not exist, so the whole script was undone.
  EXPECT_EQ(builder.QueryFirstValue("SELECT NAME FROM P WHERE ID = 1").value_or(""), "one");
  EXPECT_FALSE(builder.TableExists("qv_new_P"));
  // Foreign keys are on again afterwards.
  EXPECT_THROW(builder.ExecuteScript("INSERT INTO C (ID, P_ID) VALUES (8, 99)"), EqvDatabaseError);
}
