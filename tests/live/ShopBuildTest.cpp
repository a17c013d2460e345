// The sample definition folder built on the private server from nothing, then changed the way a
// designer changes definitions and built again: the server must end up holding exactly the
// definitions, and scripting once more must find nothing to do. The changes pick their targets
// by what the tables hold, so any folder of related tables will do.
#include "LiveServer.h"
#include "SchemaSupport.h"
#include "ShopChanges.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <optional>

using namespace livetest;

TEST(ShopBuild, BuildsFromNothingAndSettles) {
  ScratchDatabase db("shop");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  const Schema schema = Shop();
  ASSERT_GT(schema.size(), 1u);
  BuildAll(builder, schema);
  EXPECT_EQ(ScriptAll(builder, schema), "");
  EXPECT_EQ(CompareWithServer(builder, schema), "");
}

TEST(ShopBuild, ChangedDefinitionsAreBuiltAndSettle) {
  ScratchDatabase db("shopchg");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  const Schema before = Shop();
  BuildAll(builder, before);
  ASSERT_EQ(ScriptAll(builder, before), "");

  Schema after = CopySchema(before);
  for (const NamedChange &c : ShopChanges())
    ASSERT_TRUE(c.apply(after)) << "found nothing to " << c.name;
  const std::string script = ScriptAll(builder, after);
  EXPECT_NE(script, "");
  BuildAll(builder, after);
  EXPECT_EQ(CompareWithServer(builder, after), "") << script;
  EXPECT_EQ(ScriptAll(builder, after), "") << script;
}

TEST(ShopBuild, RebuildOfTablesOtherTablesReferenceSettles) {
  ScratchDatabase db("shopre");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());
  const Schema schema = Shop();
  BuildAll(builder, schema);
  // Each table is dropped with the keys of other tables that reference it; the second pass adds
  // every key again.
  BuildAll(builder, schema, true);
  EXPECT_EQ(ScriptAll(builder, schema), "");
  EXPECT_EQ(CompareWithServer(builder, schema), "");
}
