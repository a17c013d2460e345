// Fault injection against a private PostgreSQL server of the test's own: the server is stopped at
// once, as a crash would stop it, while the builder works on it, then started again on its data.
// PostgreSQL's data definition takes part in transactions, so a table's script either happened
// whole or left the table exactly as it was; nothing else is lost, and the next build completes.
#include "live/SchemaSupport.h"
#include "live/ShopChanges.h"

#include "qvADO/qvConnection.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLMorwen.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace livetest;

namespace {

// Runs a command, returns its standard output; throws when it fails.
std::string run(const std::string &command) {
  std::string out;
  FILE *pipe = ::popen(command.c_str(), "r");
  if (!pipe)
    throw std::runtime_error("cannot run " + command);
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe))
    out += buffer;
  if (::pclose(pipe) != 0)
    throw std::runtime_error(command + " failed");
  return out;
}

// A private server of one test, which the test may kill and start again on its data.
class KillableServer {
public:
  KillableServer() : script_((testsupport::sourceDir() / "scripts" / "test-postgres.sh").string()) {
    port_ = std::stoi(run(script_ + " start " + dir_.str()));
  }
  ~KillableServer() {
    try {
      run(script_ + " stop " + dir_.str());
    } catch (...) {
    }
  }
  std::string ConnectionString(const std::string &database) const {
    return "Provider=PostgreSQL;Server=127.0.0.1;Port=" + std::to_string(port_) + ";Database=" + database +
           ";User ID=postgres;";
  }
  TqvConnectionPtr Connect(const std::string &database) const {
    auto connection = TqvConnection::Create();
    connection->Open(ConnectionString(database));
    return connection;
  }
  std::string Value(const std::string &database, const std::string &sql) const {
    return Connect(database)->Execute(sql)->Value(0).ToString();
  }
  void Kill() const { run(script_ + " kill " + dir_.str()); }
  void Restart() { port_ = std::stoi(run(script_ + " restart " + dir_.str())); }

private:
  testsupport::TempDir dir_;
  std::string script_;
  int port_ = 0;
};

bool mentionsLostServer(const std::string &text) {
  for (const char *sign : {"terminat", "connection", "server closed", "08006", "08S01", "57P01", "shut"})
    if (FindText(text, sign) != std::string::npos)
      return true;
  return false;
}

template <class Work> std::chrono::microseconds timed(Work work) {
  const auto started = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
}

} // namespace

// One script of many column additions and an update, run by the builder in one transaction: after
// the kill the table has every new column and the update, or none of them.
TEST(PostgresServerKill, AScriptOfDataDefinitionIsWholeOrRolledBack) {
  KillableServer server;
  server.Connect("postgres")->Execute("CREATE DATABASE s");
  server.Connect("s")->Execute("CREATE TABLE t (id integer PRIMARY KEY, v varchar(40))");
  server.Connect("s")->Execute("INSERT INTO t SELECT g, 'before' FROM generate_series(1, 1000) g");
  const int columns = 400;
  std::string script;
  for (int i = 0; i < columns; ++i)
    script +=
        "ALTER TABLE t ADD COLUMN c" + std::to_string(i) + " integer DEFAULT " + std::to_string(i) + ";\r\n";
  script += "UPDATE t SET v = 'after'";
  const auto scriptRuns = [&] {
    TqvPostgreSQLMorwen builder;
    builder.SetConnectionString(server.ConnectionString("s"));
    builder.Connect();
    builder.ExecuteScript(script);
  };
  const auto reset = [&] {
    auto c = server.Connect("s");
    for (int i = 0; i < columns; ++i)
      c->Execute("ALTER TABLE t DROP COLUMN IF EXISTS c" + std::to_string(i));
    c->Execute("UPDATE t SET v = 'before'");
  };
  const auto span = timed(scriptRuns);
  reset();

  std::mt19937 random(std::random_device{}());
  int interrupted = 0;
  for (int trial = 0; trial < 4 || (interrupted < 2 && trial < 12); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    std::thread killer(
        [&, delay = std::uniform_int_distribution<long>(span.count() / 10, span.count() / 2)(random)] {
          std::this_thread::sleep_for(std::chrono::microseconds(delay));
          server.Kill();
        });
    bool failed = false;
    try {
      scriptRuns();
    } catch (const EqvError &error) {
      failed = true;
      EXPECT_TRUE(mentionsLostServer(error.what())) << error.what();
    }
    killer.join();
    interrupted += failed;
    server.Restart();
    const std::string added = server.Value("s", "SELECT count(*) FROM pg_attribute WHERE attrelid = "
                                                "'t'::regclass AND attnum > 0 AND attname LIKE 'c%' AND NOT "
                                                "attisdropped");
    const std::string updated = server.Value("s", "SELECT count(*) FROM t WHERE v = 'after'");
    EXPECT_EQ(server.Value("s", "SELECT count(*) FROM t"), "1000");
    // All of the script or none of it.
    if (failed) {
      EXPECT_EQ(added + "/" + updated, "0/0");
    } else {
      EXPECT_TRUE(added + "/" + updated == std::to_string(columns) + "/1000" ||
                  added + "/" + updated == "0/0")
          << added << " columns, " << updated << " rows updated";
    }
    reset();
  }
  std::printf("kill during a script of data definition: %d interrupted\n", interrupted);
  EXPECT_GE(interrupted, 2);
}

// The shop changed the way a designer changes it and built while the server is killed: each table
// has its columns and indexes as they were or as the definitions want them, a table beside the
// build keeps its rows, and the next build completes and settles.
TEST(PostgresServerKill, AKilledBuildLeavesEveryTableAsItWasAndTheNextBuildCompletesIt) {
  KillableServer server;
  server.Connect("postgres")->Execute("CREATE DATABASE shop");
  server.Connect("shop")->Execute("CREATE TABLE keep (id integer PRIMARY KEY)");
  server.Connect("shop")->Execute("INSERT INTO keep SELECT generate_series(1, 77)");
  const Schema before = Shop();
  Schema after = CopySchema(before);
  for (const NamedChange &change : ShopChanges())
    ASSERT_TRUE(change.apply(after)) << "found nothing to " << change.name;
  const auto builder = [&] {
    auto b = std::make_unique<TqvPostgreSQLMorwen>();
    b->SetConnectionString(server.ConnectionString("shop"));
    return b;
  };
  const auto prepare = [&] {
    auto b = builder();
    BuildAll(*b, before);
    ASSERT_EQ(ScriptAll(*b, before), "");
  };
  prepare();
  const auto span = timed([&] { BuildAll(*builder(), after); });

  std::mt19937 random(std::random_device{}());
  int interrupted = 0;
  for (int trial = 0; trial < 4 || (interrupted < 2 && trial < 12); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    prepare();
    std::thread killer([&, delay = std::uniform_int_distribution<long>(0, span.count())(random)] {
      std::this_thread::sleep_for(std::chrono::microseconds(delay));
      server.Kill();
    });
    bool failed = false;
    try {
      BuildAll(*builder(), after);
    } catch (const EqvError &error) {
      failed = true;
      EXPECT_TRUE(mentionsLostServer(error.what())) << error.what();
    }
    killer.join();
    interrupted += failed;
    server.Restart();

    EXPECT_EQ(server.Value("shop", "SELECT count(*) FROM keep"), "77");
    auto b = builder();
    for (std::size_t i = 0; i < before.size(); ++i) {
      const std::string asItWas = CompareTableWithServer(*b, *before[i], false);
      const std::string asWanted = CompareTableWithServer(*b, *after[i], false);
      EXPECT_TRUE(asItWas.empty() || asWanted.empty()) << before[i]->Header().Name << " is half changed:\n"
                                                       << asItWas << "---\n"
                                                       << asWanted;
    }
    // The next build completes it.
    BuildAll(*b, after);
    EXPECT_EQ(ScriptAll(*b, after), "");
    EXPECT_EQ(CompareWithServer(*b, after), "");
    // Back to the shop as it was for the next trial.
    server.Connect("shop")->Execute("DROP SCHEMA public CASCADE");
    server.Connect("shop")->Execute("CREATE SCHEMA public");
    server.Connect("shop")->Execute("CREATE TABLE keep (id integer PRIMARY KEY)");
    server.Connect("shop")->Execute("INSERT INTO keep SELECT generate_series(1, 77)");
  }
  std::printf("kill during a build of the shop: %d interrupted\n", interrupted);
  EXPECT_GE(interrupted, 2);
}

// The command line's build of the shop into an empty database is one transaction on PostgreSQL:
// killed at any point it leaves no table behind (nor a half of the shop), and the next build
// makes every table.
TEST(PostgresServerKill, AKilledBuildOfAllTablesLeavesNothingHalfDone) {
  KillableServer server;
  server.Connect("postgres")->Execute("CREATE DATABASE shop");
  testsupport::TempDir home;
  const std::string folder = (testsupport::sourceDir() / "examples" / "shop").string();
  const auto build = [&] {
    return testsupport::runCli({"build", "--folder", folder, "--connection", server.ConnectionString("shop")},
                               {{"MORWEN_HOME", home.str()}});
  };
  const auto tables = [&] {
    return server.Value("shop", "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'");
  };
  const auto empty = [&] {
    server.Connect("shop")->Execute("DROP SCHEMA public CASCADE");
    server.Connect("shop")->Execute("CREATE SCHEMA public");
  };
  const auto span = timed([&] { ASSERT_EQ(build().status, 0); });
  const std::string all = tables();
  ASSERT_NE(all, "0");

  std::mt19937 random(std::random_device{}());
  int interrupted = 0;
  for (int trial = 0; trial < 4 || (interrupted < 2 && trial < 12); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    empty();
    std::thread killer(
        [&, delay = std::uniform_int_distribution<long>(span.count() / 4, span.count())(random)] {
          std::this_thread::sleep_for(std::chrono::microseconds(delay));
          server.Kill();
        });
    const auto killed = build();
    killer.join();
    server.Restart();
    if (killed.status != 0) {
      ++interrupted;
      EXPECT_TRUE(mentionsLostServer(killed.err)) << killed.err;
      EXPECT_EQ(tables(), "0") << "a killed build left tables behind";
    } else {
      EXPECT_EQ(tables(), all);
    }
    const auto again = build();
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(tables(), all);
  }
  std::printf("kill during a build of all tables: %d interrupted\n", interrupted);
  EXPECT_GE(interrupted, 2);
}
