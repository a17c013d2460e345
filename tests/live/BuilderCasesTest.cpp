// The table builder's cases of tests/builder-cases on the private server: the current schema is
// built from nothing and settles (scripting it again gives nothing and the server holds exactly
// what it says); the desired schema gives the case's MySQL statements, builds and settles; then
// the current schema gives the reverse statements, builds and settles again.
#include "LiveServer.h"
#include "SchemaSupport.h"

#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "support/BuilderCaseFiles.h"

#include <gtest/gtest.h>

using namespace livetest;

namespace {

class BuilderCase : public ::testing::TestWithParam<std::string> {};

// Builds the schema over what the server holds and checks that it settles.
void buildAndSettle(TqvMorwen &builder, const Schema &schema, const char *which) {
  BuildAll(builder, schema);
  EXPECT_EQ(ScriptAll(builder, schema), "") << "the " << which << " schema does not settle";
  EXPECT_EQ(CompareWithServer(builder, schema), "") << "the server does not hold the " << which << " schema";
}

} // namespace

TEST_P(BuilderCase, AppliesBothWaysAndSettles) {
  const buildercases::BuilderCase c = buildercases::LoadCase(GetParam());
  ScratchDatabase db("case");
  TqvMySQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());

  buildAndSettle(builder, c.current, "current");
  ASSERT_FALSE(HasFailure()) << "the current schema must settle before the case can apply";
  EXPECT_EQ(ScriptAll(builder, c.desired), c.Expected("MySQL", false));
  buildAndSettle(builder, c.desired, "desired");
  EXPECT_EQ(ScriptAll(builder, c.current), c.Expected("MySQL", true));
  buildAndSettle(builder, c.current, "current");
}

INSTANTIATE_TEST_SUITE_P(MySQL, BuilderCase, ::testing::ValuesIn(buildercases::CaseNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });
