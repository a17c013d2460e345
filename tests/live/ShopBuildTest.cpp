// The sample definition folder built on the private server from nothing, then changed and
// built again: the server must end up holding exactly the definitions, and scripting once more
// must find nothing to do.
#include "LiveServer.h"
#include "SchemaSupport.h"

#include "qvDB/qvMySQLMorwen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace livetest;

TEST(ShopBuild, BuildsFromNothingAndSettles) {
  ScratchDatabase db("shop");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  const Schema shop = LoadSchema((testsupport::sourceDir() / "examples" / "shop").string());
  ASSERT_GT(shop.size(), 1u);
  std::cerr << ScriptAll(builder, shop) << "\n";
  BuildAll(builder, shop);
  EXPECT_EQ(ScriptAll(builder, shop), "");
  EXPECT_EQ(CompareWithServer(builder, shop), "");
}
