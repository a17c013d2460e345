// The sample definition folder on the private PostgreSQL server: built from nothing it settles
// (scripting it again gives nothing and the server holds exactly the definitions); changed the way
// a designer changes definitions and built again it settles; every table rebuilt keeps the keys
// other tables have to it. The command line reaches the server by engine, server and port,
// database and user, and builds the folder under the names PostgreSQL folds to (lower case), which
// queries reach without quotes.
#include "PostgresServer.h"
#include "live/SchemaSupport.h"
#include "live/ShopChanges.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLMorwen.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace livetest;

namespace {

std::vector<std::string> serverOptions(const pgtest::ScratchDatabase &db) {
  return {"--engine",   "PostgreSQL", "--server", "127.0.0.1:" + std::to_string(pgtest::PostgresPort()),
          "--database", db.Name(),    "--user",   "postgres"};
}

std::vector<std::string> command(std::vector<std::string> words, const std::vector<std::string> &more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

} // namespace

TEST(PostgresShop, BuildsFromNothingAndSettles) {
  pgtest::ScratchDatabase db("shop");
  TqvPostgreSQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  ExpectShopBuildsAndSettles(builder);
}

TEST(PostgresShop, ChangedDefinitionsAreBuiltAndSettle) {
  pgtest::ScratchDatabase db("shopchg");
  TqvPostgreSQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  ExpectChangedShopBuildsAndSettles(builder);
}

TEST(PostgresShop, RebuildOfTablesOtherTablesReferenceSettles) {
  pgtest::ScratchDatabase db("shopre");
  TqvPostgreSQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  ExpectRebuiltShopSettles(builder);
}

TEST(PostgresShop, TheCommandLineBuildsByEngineServerAndDatabaseThenFindsNothingToUpdate) {
  pgtest::ScratchDatabase db("shopcli");
  const std::string folder = (testsupport::sourceDir() / "examples" / "shop").string();
  const auto build = testsupport::runCli(command({"build", "--folder", folder}, serverOptions(db)));
  ASSERT_EQ(build.status, 0) << build.err;
  EXPECT_NE(build.out.find("CREATE TABLE"), std::string::npos) << build.out;

  const auto again = testsupport::runCli(command({"build", "--folder", folder}, serverOptions(db)));
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.find("ALTER"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("CREATE"), std::string::npos) << again.out;

  // Every table is there under its lower-case name, which a query names without quotes.
  for (const auto &table : Shop()) {
    const std::string name = table->Header().Name;
    EXPECT_EQ(db.Rows("SELECT count(*) FROM pg_tables WHERE schemaname = 'public' AND tablename = '" +
                      LowerCase(name) + "'"),
              "1\n")
        << name;
    EXPECT_NO_THROW(db.Rows("SELECT count(*) FROM " + name)) << name;
  }
}
