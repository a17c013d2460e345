// The installer on the private PostgreSQL server: a database named in mixed case is created (in
// UTF8, under the lower-case name PostgreSQL gives it), connected to and built; installing again
// keeps it and its rows and finds nothing to change.
#include "PostgresServer.h"

#include "qvCore/text/qvSysUtils.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(PostgresInstall, CreatesConnectsToAndBuildsTheDatabaseThenKeepsIt) {
  pgtest::NewDatabase database("Inst");
  testsupport::TempDir dir;
  testsupport::writeFile(dir / "Morwick.ini",
                         "[Master]\nDBType=PostgreSQL\nDBName=" + database.Name() +
                             "\nServer=127.0.0.1:" + std::to_string(pgtest::PostgresPort()) +
                             "\nResPath=" + (testsupport::sourceDir() / "examples" / "shop").string() + "\n");
  const auto install = [&] {
    return testsupport::runCli(
        {"install", "--settings", (dir / "Morwick.ini").string(), "--user", "postgres"},
        {{"MORWEN_HOME", (dir / "home").string()}});
  };
  const auto first = install();
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_TRUE(database.Exists());

  auto connection = TqvConnection::Create();
  connection->Open(pgtest::ConnectionString(LowerCase(database.Name())));
  EXPECT_EQ(connection
                ->Execute("SELECT pg_encoding_to_char(encoding) FROM pg_database WHERE datname = "
                          "current_database()")
                ->Value(0)
                .ToString(),
            "UTF8");
  EXPECT_EQ(
      connection->Execute("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'")->Value(0).ToString(),
      "9");
  connection->Execute("INSERT INTO categories (categoryid, name, sortorder) VALUES (1, '中文', 1)");

  const auto second = install();
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find("exists already"), std::string::npos) << second.err;
  EXPECT_EQ(connection->Execute("SELECT name FROM categories")->Value(0).ToString(), "中文");
}
