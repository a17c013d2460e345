// The table builder's cases of tests/builder-cases on SQLite database files: the current schema
// is built into a new file and settles (scripting it again gives nothing and the file holds
// exactly what it says); rows go in; the desired schema gives the case's SQLite statements,
// builds and settles, and every row keeps the values of the columns both schemas have; then the
// current schema gives the reverse statements, builds and settles, the rows still whole.
#include "SQLiteSupport.h"

#include "../live/SchemaSupport.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteDialect.h"
#include "support/BuilderCaseFiles.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <utility>

using namespace sqlitetest;
using livetest::BuildAll;
using livetest::CompareWithServer;
using livetest::Schema;
using livetest::ScriptAll;

namespace {

constexpr int rowsPerTable = 3;

// A value of the column's type for row n (1..3): integers are n, so that a foreign key column
// of row n references row n of its parent; texts differ per row, for unique constraints.
std::string valueFor(const TqvResRecordInfo &column, int n) {
  const std::string type = LowerCase(Trim(column.TypeName));
  const std::string number = std::to_string(n);
  if (type == "bit")
    return std::to_string(n % 2);
  if (type.find("char") != std::string::npos || type.find("text") != std::string::npos)
    return "'r" + number + "'";
  if (type == "numeric" || type == "decimal" || type == "float" || type == "real" || type.find("money") == 0)
    return number + ".5";
  if (type.find("date") != std::string::npos || type == "time")
    return "'2024-01-0" + number + " 10:00:00'";
  if (type.find("binary") != std::string::npos || type == "image" || type == "blob")
    return "X'0" + number + "FF'";
  return number;
}

bool referencesOthers(const TqvResTableInfo &table) {
  for (int i = 0; i < table.ConstraintCount(); ++i)
    if (table.ConstraintRow(i).Valid && !SameText(table.ConstraintRow(i).PkTableName, table.Header().Name))
      return true;
  return false;
}

// Rows in every table of the schema, referenced tables first; identity columns number
// themselves.
void insertRows(TqvMorwen &builder, const Schema &schema) {
  const TqvSQLiteInfo &info = TqvSQLiteInfo::Instance();
  std::vector<const TqvResTableInfo *> order;
  for (const auto &table : schema)
    order.push_back(table.get());
  std::stable_partition(order.begin(), order.end(), [](const auto *t) { return !referencesOthers(*t); });
  for (const TqvResTableInfo *table : order)
    for (int n = 1; n <= rowsPerTable; ++n) {
      std::string columns;
      std::string values;
      for (int i = 0; i < table->ColumnCount(); ++i) {
        const TqvResRecordInfo &column = table->Column(i);
        if (!column.Valid || column.Identity)
          continue;
        columns += (columns.empty() ? "" : ", ") + info.QuoteName(Trim(column.Name));
        values += (values.empty() ? "" : ", ") + valueFor(column, n);
      }
      builder.ExecuteScript("INSERT INTO " + info.QuoteName(builder.BuildTableName(table->Header().Name)) +
                            " (" + columns + ") VALUES (" + values + ")");
    }
}

// The columns each table of from shares with its table in to: (name in from, name in to), a
// column renamed by to found under its old name.
using SharedColumns = std::vector<std::pair<std::string, std::string>>;
SharedColumns sharedColumns(const TqvResTableInfo &from, const TqvResTableInfo &to) {
  SharedColumns shared;
  for (int i = 0; i < to.ColumnCount(); ++i) {
    const TqvResRecordInfo &column = to.Column(i);
    if (!column.Valid)
      continue;
    const TqvResRecordInfo *source = from.FindColumn(column.Name);
    if ((source == nullptr || !source->Valid) && !Trim(column.OldColumnName).empty())
      source = from.FindColumn(column.OldColumnName);
    if (source != nullptr && source->Valid)
      shared.emplace_back(Trim(source->Name), Trim(column.Name));
  }
  return shared;
}

const TqvResTableInfo *findTable(const Schema &schema, const std::string &name) {
  for (const auto &table : schema)
    if (SameText(table->Header().Name, name))
      return table.get();
  return nullptr;
}

// The rows of every table of from that to keeps, over the shared columns, named as in from
// (before) or as in to (after).
std::vector<std::string> keptRows(TqvMorwen &builder, const Schema &from, const Schema &to, bool after) {
  std::vector<std::string> rows;
  for (const auto &table : to) {
    const TqvResTableInfo *source = findTable(from, table->Header().Name);
    if (source == nullptr)
      continue;
    std::vector<std::string> columns;
    for (const auto &[before, now] : sharedColumns(*source, *table))
      columns.push_back(after ? now : before);
    const std::string name = builder.BuildTableName(table->Header().Name);
    rows.push_back(name + ": " + std::to_string(RowCount(builder, name)) + " rows\n" +
                   RowsText(builder, name, columns));
  }
  return rows;
}

// Builds the schema over what the file holds and checks that it settles.
void buildAndSettle(TqvMorwen &builder, const Schema &schema, const char *which) {
  BuildAll(builder, schema);
  EXPECT_EQ(ScriptAll(builder, schema), "") << "the " << which << " schema does not settle";
  EXPECT_EQ(CompareWithServer(builder, schema), "") << "the file does not hold the " << which << " schema";
}

// Applies to over from (the file holding from with its rows): the expected script, a build that
// settles, every row kept. Where SQLite cannot make the change (refusal), the build fails with
// that message and the file keeps from with its rows; false then.
bool applyKeepingRows(TqvMorwen &builder, const Schema &from, const Schema &to, const std::string &expected,
                      const std::string &refusal, const char *which) {
  if (!refusal.empty()) {
    const auto before = keptRows(builder, from, from, false);
    try {
      BuildAll(builder, to);
      ADD_FAILURE() << "built the " << which << " schema, which SQLite cannot make";
    } catch (const std::exception &error) {
      EXPECT_NE(std::string(error.what()).find(refusal), std::string::npos) << error.what();
    }
    EXPECT_EQ(CompareWithServer(builder, from), "") << "a refused build changed the file";
    EXPECT_EQ(keptRows(builder, from, from, false), before) << "a refused build changed the rows";
    return false;
  }
  const auto before = keptRows(builder, from, to, false);
  EXPECT_EQ(ScriptAll(builder, to), expected) << "towards the " << which << " schema";
  buildAndSettle(builder, to, which);
  EXPECT_EQ(keptRows(builder, from, to, true), before)
      << "the rows changed on the way to the " << which << " schema";
  return true;
}

class SQLiteBuilderCase : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(SQLiteBuilderCase, AppliesBothWaysKeepingRowsAndSettles) {
  const buildercases::BuilderCase c = buildercases::LoadCase(GetParam());
  ScratchFile file("case");
  const auto builder = OpenBuilder(file);

  buildAndSettle(*builder, c.current, "current");
  ASSERT_FALSE(HasFailure()) << "the current schema must settle before the case can apply";
  insertRows(*builder, c.current);
  if (applyKeepingRows(*builder, c.current, c.desired, c.Expected("SQLite", false),
                       c.Refusal("SQLite", false), "desired"))
    applyKeepingRows(*builder, c.desired, c.current, c.Expected("SQLite", true), c.Refusal("SQLite", true),
                     "current");
}

INSTANTIATE_TEST_SUITE_P(SQLite, SQLiteBuilderCase, ::testing::ValuesIn(buildercases::CaseNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });
