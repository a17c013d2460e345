#pragma once
// Fakes of structure reading without a server: a dialect with a few type names and switchable
// facts, and an engine's builder whose schema rowsets the test gives.
#include "qvADO/qvADOConsts.h"
#include "qvADO/qvSchemaRowset.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvCustomSQLInfo.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

using namespace qvado;

// A small dialect: SQL Server's type names for the codes used below.
class FakeDialect : public TqvCustomSQLInfo {
public:
  bool keyNames = true;
  std::string EngineName() const override { return "SQLServer"; }
  std::string TableExistsSQL(std::string_view, std::string_view) const override { return {}; }
  std::string ConstraintsSQL(std::string_view, std::string_view, std::string_view) const override {
    return {};
  }
  std::string CaseName(std::string_view name) const override { return std::string(name); }
  bool IsUserTable(std::string_view name) const override { return !StartsText("BIN$", name); }
  bool HasPrimaryKeyName() const override { return keyNames; }
  std::string DescKeyword() const override { return "DESC"; }
  std::string PrimaryKeyType() const override { return "PRIMARY KEY"; }
  bool IsLengthlessType(std::string_view name) const override {
    return !SameText(name, "varchar") && !SameText(name, "nvarchar");
  }
  int AdjustLength(int length) const override { return length; }
  bool ReadsColumnDescriptions() const override { return false; }
  std::string MapColumnType(const TqvResRecordInfo &c) const override {
    if (c.DataType == adInteger)
      return "int";
    if (c.DataType == adWChar)
      return c.IsLong() ? "ntext" : "nvarchar";
    if (c.DataType == adChar)
      return c.IsLong() ? "text" : "varchar";
    return "unknown";
  }
};

// An engine's builder whose schema rowsets are given by the test, read with the test's dialect,
// and which records the restrictions.
template <class Builder> class FakeCatalogBuilder : public Builder {
public:
  explicit FakeCatalogBuilder(const TqvCustomSQLInfo &dialect) : dialect_(dialect) {}
  const TqvCustomSQLInfo &Dialect() const override { return dialect_; }
  std::map<int, std::unique_ptr<TqvRecordset>> rowsets;
  std::map<int, std::vector<TqvVariant>> asked;

  bool TableExists(const std::string &table) override { return table != "missing"; }

protected:
  std::unique_ptr<TqvRecordset> OpenSchema(int schema, const std::vector<TqvVariant> &restrictions) override {
    asked[schema] = restrictions;
    auto copy = NewSchemaRowset(schema);
    if (auto found = rowsets.find(schema); found != rowsets.end())
      for (long long r = 0; r < found->second->RecordCount(); ++r) {
        std::vector<TqvVariant> values;
        for (int f = 0; f < found->second->FieldCount(); ++f)
          values.push_back(found->second->ValueAt(r, f));
        copy->AppendRow(std::move(values));
      }
    return copy;
  }

private:
  const TqvCustomSQLInfo &dialect_;
};

} // namespace testsupport
