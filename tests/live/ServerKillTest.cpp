// Fault injection against a live server: a private MariaDB of the test's own is killed with
// SIGKILL while the framework works on it (a build of all tables and a data-package import
// through morwen-cli, a script run by the builder in one transaction, array-bound inserts in a
// transaction), then started again on the same data. The operation must fail with a clear message that holds
// no secret, what it touched must be whole or rolled back, nothing else may be lost, and the next run must
// succeed.
#include "PackageSupport.h"
#include "SchemaSupport.h"
#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/builder/qvSQLLog.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string Secret = "Kill-Test-Secret-7";

std::string shop() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

// Runs a command, returns its standard output; fails the test when it fails.
std::string run(const std::string &command) {
  std::string out;
  FILE *pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    throw std::runtime_error("cannot run " + command);
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe))
    out += buffer;
  const int status = ::pclose(pipe);
  if (status != 0)
    throw std::runtime_error(command + " failed with status " + std::to_string(status));
  return out;
}

bool alive(pid_t pid) {
  if (::kill(pid, 0) != 0)
    return false;
  // A killed server whose parent is gone may stay a zombie until someone reaps it.
  std::string stat = testsupport::readFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// A private MariaDB server of one test, which the test may kill and start again on its data.
// The server's root account gets a password, so that messages can be checked for it.
class KillableServer {
public:
  KillableServer() {
    script_ = (testsupport::sourceDir() / "scripts" / "test-mariadb.sh").string();
    port_ = std::stoi(run(script_ + " start " + dir_.str()));
    auto admin = connect("", "");
    auto hosts = admin->Execute("SELECT Host FROM mysql.user WHERE User = 'root'");
    std::vector<std::string> names;
    for (; hosts && !hosts->Eof(); hosts->MoveNext())
      names.push_back(hosts->Value(0).ToString());
    for (const std::string &host : names) {
      try {
        admin->Execute("ALTER USER 'root'@'" + host + "' IDENTIFIED BY '" + Secret + "'");
      } catch (const EqvError &) {
        // an account the server lists but cannot alter (the machine's name); not used here
      }
    }
    connect("", Secret); // the password is in force
  }
  ~KillableServer() {
    try {
      run(script_ + " stop " + dir_.str());
    } catch (...) {
    }
  }

  // The connection string the programs store (without password: it comes from elsewhere).
  std::string ConnectionString(const std::string &database) const {
    return "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=" + database +
           "; UID=root; OPTION=3;PORT=" + std::to_string(port_) + ";";
  }
  std::string ConnectionStringWithPassword(const std::string &database) const {
    return "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=" + database +
           "; UID=root; PWD=" + Secret + "; OPTION=3;PORT=" + std::to_string(port_) + ";";
  }
  TqvConnectionPtr connect(const std::string &database, const std::string &password = Secret) const {
    auto connection = TqvConnection::Create();
    connection->Open("DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=" + database +
                     "; UID=root; PWD=" + password + "; OPTION=3;PORT=" + std::to_string(port_) + ";");
    return connection;
  }
  long long Count(const std::string &table) const {
    auto rs = connect("")->Execute("SELECT COUNT(*) FROM " + table);
    return std::stoll(rs->Value(0).ToString());
  }

  void Kill() {
    const pid_t pid = std::stoi(testsupport::readFile(dir_ / "pid"));
    ::kill(pid, SIGKILL);
    for (int i = 0; i < 200 && alive(pid); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Starts the server again on the data it has (InnoDB recovers what was committed).
  void Restart() { port_ = std::stoi(run(script_ + " restart " + dir_.str())); }

private:
  testsupport::TempDir dir_;
  std::string script_;
  int port_ = 0;
};

struct Child {
  pid_t pid;
  std::string out, err;
};

using testsupport::startCli;

// Waits until the child's progress file holds `lines` lines, so that a kill lands while the
// work runs however loaded the machine is; false when the child ended first or it took too long.
bool waitForProgress(const fs::path &file, std::size_t lines, pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline && alive(pid)) {
    const std::string text = testsupport::readFile(file);
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines)
      return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// The number of progress lines a complete run wrote, less the last (written when the work is done).
std::size_t progressLines(const fs::path &file) {
  const std::string text = testsupport::readFile(file);
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1);
}

bool mentionsLostServer(const std::string &text) {
  for (const char *sign : {"Lost connection", "gone away", "Can't connect", "Communication link", "08S01",
                           "server has", "connection"})
    if (text.find(sign) != std::string::npos)
      return true;
  return false;
}

std::size_t count(const std::string &text, const std::string &part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

} // namespace

TEST(ServerKill, ABuildOfAllTablesFailsClearlyLeavesWholeTablesAndTheNextRunCompletesIt) {
  KillableServer server;
  testsupport::TempDir home, files;
  auto admin = server.connect("");
  admin->Execute("CREATE DATABASE shop CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
  admin->Execute("CREATE DATABASE keep CHARACTER SET utf8mb4");
  admin->Execute("CREATE TABLE keep.t (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=InnoDB");
  server.connect("keep")->Execute("INSERT INTO t SELECT seq, CONCAT('row ', seq) FROM seq_1_to_1000");
  const std::map<std::string, std::string> env = {
      {"MORWEN_HOME", home.str()}, {"MORWEN_PASSWORD", Secret}, {"LC_ALL", "C.UTF-8"}};
  auto build = [&](const char *command) {
    const pid_t pid = startCli({command, "--folder", shop(), "--connection", server.ConnectionString("shop")},
                               env, files / "out", files / "err");
    const int status = testsupport::waitForChild(pid, std::chrono::seconds(120));
    return std::make_pair(status,
                          testsupport::readFile(files / "out") + testsupport::readFile(files / "err"));
  };

  // The shop built once, with rows in a table of it and a table of its own beside it.
  auto first = build("build");
  ASSERT_TRUE(WIFEXITED(first.first) && WEXITSTATUS(first.first) == 0) << first.second;
  admin = server.connect("shop");
  admin->Execute(
      "INSERT INTO CATEGORIES (CategoryId, Name, SortOrder) SELECT seq, CONCAT('c', seq), seq FROM "
      "seq_1_to_50");
  admin->Execute("CREATE TABLE EXTRA (id INT PRIMARY KEY) ENGINE=InnoDB");
  admin->Execute("INSERT INTO EXTRA SELECT seq FROM seq_1_to_77");

  // How long a build takes from the state each trial starts from, to place the kills in it.
  auto prepare = [&] {
    auto c = server.connect("shop");
    c->Execute("SET FOREIGN_KEY_CHECKS = 0");
    c->Execute("DROP TABLE IF EXISTS ORDERLINES, PAYMENTS, ORDERS, PRODUCTSUPPLIERS, ADDRESSES");
    c->Execute("ALTER TABLE CATEGORIES MODIFY Description VARCHAR(100) NULL");
  };
  prepare();
  const auto started = std::chrono::steady_clock::now();
  auto timed = build("build");
  const auto span =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_TRUE(WIFEXITED(timed.first) && WEXITSTATUS(timed.first) == 0) << timed.second;
  const std::size_t progress = progressLines(files / "err");

  const livetest::Schema definitions = livetest::LoadSchema(shop());
  std::mt19937 random(std::random_device{}());
  int interrupted = 0;
  for (int trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    prepare();
    const pid_t pid = startCli({"build", "--folder", shop(), "--connection", server.ConnectionString("shop")},
                               env, files / "out", files / "err");
    // The kill lands after a random number of progress lines and a little more.
    waitForProgress(files / "err", std::uniform_int_distribution<std::size_t>(1, progress)(random), pid);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<long>(0, 3000)(random)));
    server.Kill();
    const int status = testsupport::waitForChild(pid, std::chrono::seconds(120));
    const std::string out = testsupport::readFile(files / "out"), err = testsupport::readFile(files / "err");
    ASSERT_NE(status, -1) << "the build hangs on a dead server";
    ASSERT_TRUE(WIFEXITED(status)) << "the build crashed: " << err;
    if (WEXITSTATUS(status) == 0) {
      // Done before the kill.
    } else {
      if (++interrupted == 1)
        std::printf("kill during build, the message:\n%s\n", err.substr(0, 600).c_str());
      EXPECT_EQ(WEXITSTATUS(status), 1) << err;
      EXPECT_TRUE(mentionsLostServer(err)) << "no clear message: " << err;
    }
    EXPECT_EQ(err.find(Secret), std::string::npos) << err;
    EXPECT_EQ(out.find(Secret), std::string::npos);
    EXPECT_EQ(testsupport::readFile(home / "dbres_sqllog.txt").find(Secret), std::string::npos);

    server.Restart();
    // Nothing outside the build is lost, nor the rows of a table it altered.
    EXPECT_EQ(server.Count("keep.t"), 1000);
    EXPECT_EQ(server.Count("shop.EXTRA"), 77);
    EXPECT_EQ(server.Count("shop.CATEGORIES"), 50);
    // Every table is whole: no half-made table (MariaDB's DDL is atomic), nothing left of an
    // interrupted ALTER, and each table there has its defined columns or its old ones.
    auto c = server.connect("shop");
    auto leftovers =
        c->Execute("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = 'shop' AND "
                   "TABLE_NAME LIKE '#sql%'");
    EXPECT_EQ(leftovers->Value(0).ToString(), "0");
    for (const auto &table : definitions) {
      auto columns =
          c->Execute("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = 'shop' AND "
                     "TABLE_NAME = '" +
                     UpperCase(table->Header().Name) + "'");
      const int found = std::stoi(columns->Value(0).ToString());
      EXPECT_TRUE(found == 0 || found == table->ColumnCount())
          << table->Header().Name << " has " << found << " of its " << table->ColumnCount() << " columns";
    }
    auto check = c->Execute("CHECK TABLE CATEGORIES, EXTRA");
    for (; check && !check->Eof(); check->MoveNext()) {
      if (check->Value(2).ToString() == "status") {
        EXPECT_EQ(check->Value(3).ToString(), "OK");
      }
    }

    // The next run completes the build: afterwards nothing is left to do.
    auto again = build("build");
    ASSERT_TRUE(WIFEXITED(again.first) && WEXITSTATUS(again.first) == 0) << again.second;
    auto script = build("script");
    ASSERT_TRUE(WIFEXITED(script.first) && WEXITSTATUS(script.first) == 0) << script.second;
    EXPECT_EQ(count(script.second, "--[No Update];"), 18u) << script.second;
    EXPECT_EQ(server.Count("shop.CATEGORIES"), 50);
  }
  std::printf("kill during build: %d of 4 builds interrupted (build time %lld ms)\n", interrupted,
              static_cast<long long>(span.count() / 1000));
  EXPECT_GE(interrupted, 2);
}

TEST(ServerKill, AScriptRunByTheBuilderIsWholeOrRolledBack) {
  KillableServer server;
  server.connect("")->Execute("CREATE DATABASE s CHARACTER SET utf8mb4");
  server.connect("s")->Execute("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(40)) ENGINE=InnoDB");
  server.connect("s")->Execute("INSERT INTO t SELECT seq, 'before' FROM seq_1_to_10");
  std::string script;
  const int statements = 3000;
  for (int i = 0; i < statements; ++i)
    script += "INSERT INTO t VALUES (" + std::to_string(100 + i) + ", 'script; row " + std::to_string(i) +
              "');\r\n";
  script += "UPDATE t SET v = 'after' WHERE id <= 10";

  // How long the script takes, to place the kills in it.
  auto runTime = [&] {
    TqvMySQLMorwen builder;
    builder.SetConnectionString(server.ConnectionStringWithPassword("s"));
    builder.Connect();
    const auto started = std::chrono::steady_clock::now();
    builder.ExecuteScript(script);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  }();
  std::mt19937 random(std::random_device{}());
  long long rows = 10;
  int interrupted = 0;
  // The kill is placed by time in a run that may end sooner than the one timed: more trials
  // until two were interrupted.
  for (int trial = 0; trial < 4 || (interrupted < 2 && trial < 12); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    server.connect("s")->Execute("DELETE FROM t WHERE id >= 100");
    server.connect("s")->Execute("UPDATE t SET v = 'before'");
    fs::remove(SQLLogFileName());
    TqvMySQLMorwen builder;
    builder.SetConnectionString(server.ConnectionStringWithPassword("s"));
    builder.Connect();
    std::thread killer(
        [&, delay = std::uniform_int_distribution<long>(runTime.count() / 20, runTime.count() / 2)(random)] {
          std::this_thread::sleep_for(std::chrono::microseconds(delay));
          server.Kill();
        });
    bool failed = false;
    try {
      builder.ExecuteScript(script);
    } catch (const EqvError &error) {
      failed = true;
      EXPECT_TRUE(mentionsLostServer(error.what())) << error.what();
      EXPECT_EQ(std::string(error.what()).find(Secret), std::string::npos) << error.what();
    }
    killer.join();
    interrupted += failed;
    std::printf("kill during a builder script: %s\n",
                failed ? "failed, rolled back" : "done before the kill");
    if (failed) {
      const std::string log = testsupport::readFile(SQLLogFileName());
      EXPECT_NE(log.find("INSERT INTO t VALUES"), std::string::npos) << "the failing statement is not logged";
      EXPECT_EQ(log.find(Secret), std::string::npos);
    }
    server.Restart();
    rows = server.Count("s.t");
    auto after = server.connect("s")->Execute("SELECT COUNT(*) FROM t WHERE v = 'after'");
    const long long updated = std::stoll(after->Value(0).ToString());
    // All of the script or none of it.
    EXPECT_TRUE((rows == 10 && updated == 0) || (!failed && rows == 10 + statements && updated == 10))
        << rows << " rows, " << updated << " updated, failed " << failed;
  }
  EXPECT_GE(interrupted, 2);
}

TEST(ServerKill, ArrayBoundInsertsInATransactionAreAllOrNothing) {
  KillableServer server;
  server.connect("")->Execute("CREATE DATABASE b CHARACTER SET utf8mb4");
  server.connect("b")->Execute("CREATE TABLE t (id INT PRIMARY KEY, v VARCHAR(60)) ENGINE=InnoDB");
  server.connect("b")->Execute("INSERT INTO t SELECT seq, 'kept' FROM seq_1_to_100");
  const size_t batch = 300000;
  std::vector<TqvVariant> ids(batch), texts(batch);
  for (size_t i = 0; i < batch; ++i) {
    ids[i] = TqvVariant(static_cast<std::int64_t>(1000 + i));
    texts[i] = TqvVariant("bulk row " + std::to_string(i));
  }
  std::mt19937 random(std::random_device{}());
  int interrupted = 0;
  long long expected = 100;
  // The kill is placed by time in a run that may end sooner than the one timed: more trials
  // until two were interrupted.
  for (int trial = 0; trial < 4 || (interrupted < 2 && trial < 12); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    server.connect("b")->Execute("DELETE FROM t WHERE id >= 1000");
    expected = 100;
    auto connection = server.connect("b");
    std::thread killer([&, delay = std::uniform_int_distribution<int>(30, 600)(random)] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      server.Kill();
    });
    bool failed = false;
    try {
      connection->BeginTrans();
      connection->ExecuteBatch(
          "INSERT INTO t (id, v) VALUES (?, ?)", batch, 2,
          [&](size_t row, size_t param) -> const TqvVariant & { return param == 0 ? ids[row] : texts[row]; });
      connection->CommitTrans();
      expected += batch;
    } catch (const EqvError &error) {
      failed = true;
      EXPECT_TRUE(mentionsLostServer(error.what())) << error.what();
      EXPECT_EQ(std::string(error.what()).find(Secret), std::string::npos) << error.what();
    }
    killer.join();
    interrupted += failed;
    std::printf("kill during array-bound inserts: %s\n",
                failed ? "failed, rolled back" : "done before the kill");
    server.Restart();
    EXPECT_EQ(server.Count("b.t"), expected) << (failed ? "the insert failed" : "the insert was committed");
  }
  EXPECT_GE(interrupted, 2);
}

TEST(ServerKill, APackageImportLeavesEveryTableWholeOrEmptyAndTheNextRunCompletesIt) {
  KillableServer server;
  testsupport::TempDir home, files, temp;
  auto admin = server.connect("");
  for (const char *db : {"src", "dst", "keep"})
    admin->Execute(std::string("CREATE DATABASE ") + db +
                   " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
  server.connect("keep")->Execute("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB");
  server.connect("keep")->Execute("INSERT INTO t SELECT seq FROM seq_1_to_1000");

  // The shop with rows of every kind, and tables that refer to each other in a cycle and to
  // themselves, on the source; the same tables, empty, and one table of its own on the target.
  const livetest::Schema schema = livetest::LoadSchema(shop());
  TqvStringArray names;
  for (const char *db : {"src", "dst"}) {
    TqvMySQLMorwen builder;
    builder.SetConnectionString(server.ConnectionStringWithPassword(db));
    livetest::BuildAll(builder, schema);
    auto c = server.connect(db);
    c->Execute("CREATE TABLE CYC_X (ID INT PRIMARY KEY, Y INT NULL)");
    c->Execute("CREATE TABLE CYC_Y (ID INT PRIMARY KEY, X INT NULL, CONSTRAINT FK_Y_X FOREIGN KEY (X) "
               "REFERENCES CYC_X (ID))");
    c->Execute("ALTER TABLE CYC_X ADD CONSTRAINT FK_X_Y FOREIGN KEY (Y) REFERENCES CYC_Y (ID)");
    c->Execute("CREATE TABLE CYC_SELF (ID INT PRIMARY KEY, PARENT INT NULL, CONSTRAINT FK_SELF FOREIGN KEY "
               "(PARENT) REFERENCES CYC_SELF (ID))");
  }
  auto source = server.connect("src");
  livetest::FillSchema(*source, schema, 1500);
  source->Execute("SET FOREIGN_KEY_CHECKS = 0");
  source->Execute("INSERT INTO CYC_X SELECT seq, 3001 - seq FROM seq_1_to_3000");
  source->Execute("INSERT INTO CYC_Y SELECT seq, 3001 - seq FROM seq_1_to_3000");
  source->Execute("INSERT INTO CYC_SELF SELECT seq, IF(seq = 3000, NULL, seq + 1) FROM seq_1_to_3000");
  source->Execute("SET FOREIGN_KEY_CHECKS = 1");
  server.connect("dst")->Execute("CREATE TABLE EXTRA (id INT PRIMARY KEY) ENGINE=InnoDB");
  server.connect("dst")->Execute("INSERT INTO EXTRA SELECT seq FROM seq_1_to_77");
  for (const auto &table : schema)
    names.push_back(table->Header().Name);
  for (const char *table : {"CYC_X", "CYC_Y", "CYC_SELF"})
    names.push_back(table);

  const std::string package = (files / "shop.qdf").string();
  {
    RegisterControllerClasses();
    auto exporter = CreateController("MySQL");
    exporter->Builder().SetConnectionString(server.ConnectionStringWithPassword("src"));
    ASSERT_EQ(exporter->ExportData(package, &names), static_cast<int>(names.size()));
  }
  // What every table must hold after a complete import; the tables as the server names them.
  std::vector<std::string> tables;
  for (const std::string &name : names)
    tables.push_back(name.rfind("CYC_", 0) == 0 ? name : UpperCase(name));
  std::map<std::string, std::string> expected;
  for (const std::string &table : tables)
    expected[table] = livetest::TableContents(*server.connect("src"), table);

  const std::map<std::string, std::string> env = {{"MORWEN_HOME", home.str()},
                                                  {"MORWEN_PASSWORD", Secret},
                                                  {"LC_ALL", "C.UTF-8"},
                                                  {"TMPDIR", temp.str()}};
  auto startImport = [&] {
    return startCli({"import", "--folder", shop(), "--connection", server.ConnectionString("dst"),
                     "--package", package, "--replace", "--allow-destructive"},
                    env, files / "out", files / "err");
  };
  auto importAll = [&] {
    const int status = testsupport::waitForChild(startImport(), std::chrono::seconds(300));
    return std::make_pair(status,
                          testsupport::readFile(files / "out") + testsupport::readFile(files / "err"));
  };
  const auto started = std::chrono::steady_clock::now();
  auto first = importAll();
  const auto span =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_TRUE(WIFEXITED(first.first) && WEXITSTATUS(first.first) == 0) << first.second;
  const std::size_t progress = progressLines(files / "err");
  for (const std::string &table : tables)
    ASSERT_EQ(livetest::TableContents(*server.connect("dst"), table), expected[table]) << table;

  std::mt19937 random(std::random_device{}());
  int interrupted = 0, emptyTables = 0;
  for (int trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const pid_t pid = startImport();
    // The kill lands after a random number of progress lines and a little more.
    waitForProgress(files / "err", std::uniform_int_distribution<std::size_t>(1, progress)(random), pid);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<long>(0, 3000)(random)));
    server.Kill();
    const int status = testsupport::waitForChild(pid, std::chrono::seconds(300));
    const std::string out = testsupport::readFile(files / "out"), err = testsupport::readFile(files / "err");
    ASSERT_NE(status, -1) << "the import hangs on a dead server";
    ASSERT_TRUE(WIFEXITED(status)) << "the import crashed: " << err;
    if (WEXITSTATUS(status) != 0) {
      if (++interrupted == 1)
        std::printf("kill during a package import, the message:\n%s\n", err.substr(0, 700).c_str());
      EXPECT_EQ(WEXITSTATUS(status), 1) << err;
      EXPECT_TRUE(mentionsLostServer(err)) << "no clear message: " << err;
    }
    EXPECT_EQ(err.find(Secret), std::string::npos) << err;
    EXPECT_EQ(testsupport::readFile(home / "dbres_sqllog.txt").find(Secret), std::string::npos);
    EXPECT_TRUE(fs::is_empty(temp.path())) << "the staging folder is left behind";

    server.Restart();
    EXPECT_EQ(server.Count("keep.t"), 1000);
    EXPECT_EQ(server.Count("dst.EXTRA"), 77);
    // Every table of the package holds all of its rows, or none (emptied together, loaded in a
    // transaction each); never a part.
    for (const std::string &table : tables) {
      const std::string now = livetest::TableContents(*server.connect("dst"), table);
      const bool empty = server.Count("dst." + table) == 0;
      emptyTables += empty;
      EXPECT_TRUE(now == expected[table] || empty) << table << " holds a part of its rows";
    }
    // The next run loads everything.
    auto again = importAll();
    ASSERT_TRUE(WIFEXITED(again.first) && WEXITSTATUS(again.first) == 0) << again.second;
    for (const std::string &table : tables)
      EXPECT_EQ(livetest::TableContents(*server.connect("dst"), table), expected[table]) << table;
    // The foreign-key checks that the cycles switch off per session are on again.
    EXPECT_THROW(server.connect("dst")->Execute("INSERT INTO CYC_SELF VALUES (99999, 88888)"), EqvError);
  }
  std::printf("kill during a package import: %d of 4 imports interrupted, %d tables found empty (import time "
              "%lld ms)\n",
              interrupted, emptyTables, static_cast<long long>(span.count() / 1000));
  EXPECT_GE(interrupted, 2);
}
