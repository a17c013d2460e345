// The table builder's cases of tests/builder-cases on the private PostgreSQL server: the current
// schema is built from nothing and settles (scripting it again gives nothing and the server holds
// exactly what it says); the desired schema gives the case's PostgreSQL statements, builds and
// settles; then the current schema gives the reverse statements, builds and settles again.
// Statements are compared ignoring letter case: a statement that names a live table, column or
// index uses the name the server holds, which is the definition's in lower case (the server folds
// unquoted names, so both spellings name the same object).
#include "PostgresServer.h"
#include "live/SchemaSupport.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLMorwen.h"
#include "support/BuilderCaseFiles.h"

#include <gtest/gtest.h>

using namespace livetest;

namespace {

class PostgresBuilderCase : public ::testing::TestWithParam<std::string> {};

void buildAndSettle(TqvMorwen &builder, const Schema &schema, const char *which) {
  BuildAll(builder, schema);
  EXPECT_EQ(ScriptAll(builder, schema), "") << "the " << which << " schema does not settle";
  EXPECT_EQ(CompareWithServer(builder, schema), "") << "the server does not hold the " << which << " schema";
}

} // namespace

TEST_P(PostgresBuilderCase, AppliesBothWaysAndSettles) {
  const buildercases::BuilderCase c = buildercases::LoadCase(GetParam());
  pgtest::ScratchDatabase db("case");
  TqvPostgreSQLMorwen builder;
  builder.SetConnectionString(db.ConnectionString());

  buildAndSettle(builder, c.current, "current");
  ASSERT_FALSE(HasFailure()) << "the current schema must settle before the case can apply";
  EXPECT_EQ(LowerCase(ScriptAll(builder, c.desired)), LowerCase(c.Expected("PostgreSQL", false)));
  buildAndSettle(builder, c.desired, "desired");
  EXPECT_EQ(LowerCase(ScriptAll(builder, c.current)), LowerCase(c.Expected("PostgreSQL", true)));
  buildAndSettle(builder, c.current, "current");
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, PostgresBuilderCase, ::testing::ValuesIn(buildercases::CaseNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });
