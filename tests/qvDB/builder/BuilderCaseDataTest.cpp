// The table builder's cases of tests/builder-cases on every engine, without a server: a host
// whose live tables are those of one schema gives the case's expected statements for the other
// schema, in both directions, and nothing for the schema it holds.
#include "support/BuilderCaseFiles.h"
#include "support/DialectTestSupport.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/registry/qvEngineTable.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace buildercases;

namespace {

// A live database holding a schema as a server reports it: the tables under the names builds
// give them, with their valid columns, index rows and foreign keys only.
class SchemaHost : public dialecttest::FakeBuilder {
public:
  SchemaHost(TqvMorwen &builder, const Schema &schema) {
    for (const auto &table : schema) {
      const auto built = builder.BuildDefinition(*table);
      auto live = std::make_unique<TqvResTableInfo>();
      live->Reset(builder.BuildTableName(table->Header().Name));
      live->Header().Pk = built->Header().Pk;
      live->Header().PkName = built->Header().PkName;
      for (int i = 0; i < built->ColumnCount(); ++i)
        if (built->Column(i).Valid)
          live->AddColumnCopy(built->Column(i));
      for (int i = 0; i < built->IndexCount(); ++i)
        if (built->IndexRow(i).Valid)
          live->AddIndexCopy(built->IndexRow(i));
      for (int i = 0; i < built->ConstraintCount(); ++i)
        if (built->ConstraintRow(i).Valid) {
          live->AddConstraintCopy(built->ConstraintRow(i));
          references_.push_back({builder.BuildTableName(built->ConstraintRow(i).PkTableName),
                                 {live->Header().Name, built->ConstraintRow(i).FkName}});
        }
      tables.push_back(live->Header().Name);
      structures[live->Header().Name] = live.get();
      owned_.push_back(std::move(live));
    }
  }

  // Where the engine names each default as a constraint of its own and looks that name up
  // before dropping it, the host names the default of each live column that has one.
  void AnswerDefaultConstraints(const TqvCustomSQLInfo &info) {
    for (const auto &table : owned_)
      for (int i = 0; i < table->ColumnCount(); ++i) {
        const auto &column = table->Column(i);
        const std::string lookup = info.DefaultConstraintSQL(table->Header().Name, column.Name);
        if (!lookup.empty() && !column.Default.empty())
          firstValues[lookup] = "DF_" + table->Header().Name + "_" + column.Name;
      }
  }

  // The foreign keys of the schema's tables that reference the table.
  std::vector<TqvForeignKeyRef> IncomingForeignKeys(const std::string &table) override {
    std::vector<TqvForeignKeyRef> keys;
    for (const auto &[referenced, key] : references_)
      if (SameText(referenced, table))
        keys.push_back(key);
    return keys;
  }

private:
  std::vector<std::unique_ptr<TqvResTableInfo>> owned_;
  std::vector<std::pair<std::string, TqvForeignKeyRef>> references_; // referenced table, key
};

// The statements a build of wanted runs on a database holding live, as a builder of the engine
// scripts them: every table's table and index parts, then every table's foreign keys.
std::string scriptAll(const std::string &engine, const Schema &live, const Schema &wanted) {
  const auto builder = FindEngine(engine)->BuilderClass().Create();
  SchemaHost host(*builder, live);
  const auto parser = CreateSQLParser(engine, &host);
  host.AnswerDefaultConstraints(parser->Info());
  std::string script;
  for (int parts : {7, 8}) // as "build all" does
    for (const auto &table : wanted)
      TqvCustomSQLParser::AppendStatement(
          script, parser->TableScript(builder->BuildTableName(table->Header().Name),
                                      *builder->BuildDefinition(*table), false, parts));
  return script;
}

using CaseOnEngine = std::tuple<std::string, std::string>; // case, engine

class BuilderCaseData : public ::testing::TestWithParam<CaseOnEngine> {};

} // namespace

TEST_P(BuilderCaseData, ScriptsTheExpectedStatementsBothWays) {
  const auto &[name, engine] = GetParam();
  const BuilderCase c = LoadCase(name);
  EXPECT_EQ(scriptAll(engine, c.current, c.current), "") << "the current schema does not settle";
  EXPECT_EQ(scriptAll(engine, c.desired, c.desired), "") << "the desired schema does not settle";
  for (const bool reverse : {false, true}) {
    const Schema &from = reverse ? c.desired : c.current;
    const Schema &to = reverse ? c.current : c.desired;
    const std::string refusal = c.Refusal(engine, reverse);
    if (refusal.empty()) {
      EXPECT_EQ(scriptAll(engine, from, to), c.Expected(engine, reverse)) << (reverse ? "reverse" : "");
      continue;
    }
    try {
      ADD_FAILURE() << "scripted, where the engine cannot make the change:\n" << scriptAll(engine, from, to);
    } catch (const std::exception &error) {
      EXPECT_NE(std::string(error.what()).find(refusal), std::string::npos) << error.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BuilderCaseData,
                         ::testing::Combine(::testing::ValuesIn(CaseNames()), ::testing::ValuesIn(Engines())),
                         [](const ::testing::TestParamInfo<CaseOnEngine> &info) {
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param);
                         });
