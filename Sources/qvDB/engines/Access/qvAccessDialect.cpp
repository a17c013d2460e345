#include "qvDB/engines/Access/qvAccessDialect.h"

#include "qvDB/sql/qvSQLText.h"

#include <array>
#include <utility>

using qvsql::Format;

namespace {

// Accessor positions that answer another position's name.
constexpr std::array<std::pair<TqvTypePos, TqvTypePos>, 3> narrowedTypes = {
    {{tpNChar, tpChar}, {tpNVarChar, tpVarChar}, {tpNText, tpText}}};

} // namespace

const TqvAccessDataType &TqvAccessDataType::Instance() {
  static const TqvAccessDataType instance;
  return instance;
}

std::string TqvAccessDataType::TypeOf(TqvTypePos pos) const {
  for (const auto &[wide, narrow] : narrowedTypes)
    if (pos == wide)
      return TypeName(narrow);
  return TypeName(pos);
}

const TqvAccessInfo &TqvAccessInfo::Instance() {
  static const TqvAccessInfo instance;
  return instance;
}

const TqvSQLDataType &TqvAccessInfo::DataTypeClass() const {
  return TqvAccessDataType::Instance();
}

std::string TqvAccessInfo::EngineName() const {
  return "Access";
}

std::string TqvAccessInfo::CreateIndexSQL(std::string_view table, std::string_view name,
                                          std::string_view columns, bool unique, bool,
                                          std::string_view) const {
  return Format("CREATE %s INDEX %s ON %s (%s) ",
                {unique ? "UNIQUE" : "", QuoteName(name), QuoteName(table), columns});
}

// Jet names the table after the index ("DROP INDEX index ON table"); the
// table-dot-index form of the base is not Jet SQL.
std::string TqvAccessInfo::DropIndexSQL(std::string_view table, std::string_view name) const {
  return Format("DROP INDEX %s ON %s", {QuoteName(name), QuoteName(table)});
}

std::string TqvAccessInfo::QuotePattern() const {
  return "[%s]";
}

bool TqvAccessInfo::DefaultBeforeNull() const {
  return false;
}

// Jet SQL has no statement that renames a column: the generator adds the new column and drops
// the old one, and marks the drop as losing the old column's values.
bool TqvAccessInfo::RenamesColumns() const {
  return false;
}

std::string TqvAccessInfo::RenameColumnSQL(std::string_view, std::string_view, std::string_view,
                                           std::string_view) const {
  return {};
}

std::span<const TqvDefaultExpression> TqvAccessInfo::DefaultExpressions() const {
  static constexpr TqvDefaultExpression expressions[] = {
      {"CURRENT_TIMESTAMP", "Now()"}, {"CURRENT_DATE", "Date()"}, {"CURRENT_TIME", "Time()"}};
  return expressions;
}

const TqvCustomSQLInfo &TqvAccessParser::InfoClass() const {
  return TqvAccessInfo::Instance();
}

bool TqvAccessParser::ComparesClustered() const {
  return false;
}

namespace {

// An identity column is of type COUNTER; altering the type switches it.
constexpr std::string_view accessReseed[] = {"ALTER TABLE {table} ALTER COLUMN {column} COUNTER({next}, 1)"};
constexpr TqvIdentitySyntax accessIdentity[] = {{
    .Type = "COUNTER",
    .AlterSwitches = true,
    .Reseed = accessReseed,
}};

} // namespace

std::span<const TqvIdentitySyntax> TqvAccessInfo::IdentityForms() const {
  return accessIdentity;
}

// The foreign-key rules the engine writes, on update and on delete.
const TqvForeignKeyRules &TqvAccessInfo::ForeignKeyRules() const {
  // The CONSTRAINT clause of Access SQL takes CASCADE and SET NULL on update and on delete.
  static constexpr std::string_view accessRules[] = {"CASCADE", "SET NULL"};
  static const TqvForeignKeyRules rules = {accessRules, accessRules};
  return rules;
}
