// The sample definition folder built on the private server from nothing, then changed the way a
// designer changes definitions and built again: the server must end up holding exactly the
// definitions, and scripting once more must find nothing to do. The changes pick their targets
// by what the tables hold, so any folder of related tables will do.
#include "LiveServer.h"
#include "SchemaSupport.h"
#include "ShopChanges.h"

#include "qvDB/engines/MySQL/qvMySQLMorwen.h"

#include <gtest/gtest.h>

using namespace livetest;

TEST(ShopBuild, BuildsFromNothingAndSettles) {
  ScratchDatabase db("shop");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  ExpectShopBuildsAndSettles(builder);
}

TEST(ShopBuild, ChangedDefinitionsAreBuiltAndSettle) {
  ScratchDatabase db("shopchg");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  ExpectChangedShopBuildsAndSettles(builder);
}

TEST(ShopBuild, RebuildOfTablesOtherTablesReferenceSettles) {
  ScratchDatabase db("shopre");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  ExpectRebuiltShopSettles(builder);
}
