#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDialect.h"

#include "qvDB/sql/qvSQLText.h"

using qvsql::Format;

const TqvSQLAnyWhereDataType &TqvSQLAnyWhereDataType::Instance() {
  static const TqvSQLAnyWhereDataType instance;
  return instance;
}

const TqvSQLAnyWhereInfo &TqvSQLAnyWhereInfo::Instance() {
  static const TqvSQLAnyWhereInfo instance;
  return instance;
}

const TqvSQLDataType &TqvSQLAnyWhereInfo::DataTypeClass() const {
  return TqvSQLAnyWhereDataType::Instance();
}

std::string TqvSQLAnyWhereInfo::EngineName() const {
  return "SQLAnyWhere";
}

std::string TqvSQLAnyWhereInfo::AlterColumnSQL(std::string_view table, std::string_view columnClause) const {
  return Format("ALTER TABLE %s MODIFY %s", {QuoteName(table), columnClause});
}

std::string TqvSQLAnyWhereInfo::SetDefaultSQL(std::string_view table, std::string_view column,
                                              std::string_view value) const {
  return Format("ALTER TABLE %s ALTER %s DEFAULT %s", {QuoteName(table), QuoteName(column), value});
}

std::string TqvSQLAnyWhereInfo::DropDefaultValueSQL(std::string_view table, std::string_view column) const {
  return Format("ALTER TABLE %s ALTER %s DROP DEFAULT", {QuoteName(table), QuoteName(column)});
}

std::string TqvSQLAnyWhereInfo::RenameColumnSQL(std::string_view table, std::string_view oldName,
                                                std::string_view newName, std::string_view) const {
  return Format("ALTER TABLE %s RENAME %s TO %s", {QuoteName(table), QuoteName(oldName), QuoteName(newName)});
}

// SQL Anywhere's special values are written with a blank: CURRENT TIMESTAMP.
std::span<const TqvDefaultExpression> TqvSQLAnyWhereInfo::DefaultExpressions() const {
  static constexpr TqvDefaultExpression expressions[] = {{"CURRENT_TIMESTAMP", "CURRENT TIMESTAMP"},
                                                         {"CURRENT_TIMESTAMP", "NOW()"},
                                                         {"CURRENT_DATE", "CURRENT DATE"},
                                                         {"CURRENT_DATE", "TODAY()"},
                                                         {"CURRENT_TIME", "CURRENT TIME"}};
  return expressions;
}

std::string TqvSQLAnyWhereInfo::ConstraintsSQL(std::string_view table, std::string_view constraintName,
                                               std::string_view) const {
  std::string result =
      Format("SELECT * FROM SYSCONSTRAINT WHERE TABLE_OBJECT_ID=OBJECT_ID('%s')", {EscapeLiteral(table)});
  if (!constraintName.empty())
    result += Format(" AND %s='%s'", {"CONSTRAINT_NAME", EscapeLiteral(constraintName)});
  return result;
}

std::string TqvSQLAnyWhereInfo::PrimaryKeyType() const {
  return "P";
}

const TqvCustomSQLInfo &TqvSQLAnyWhereParser::InfoClass() const {
  return TqvSQLAnyWhereInfo::Instance();
}

// primary key not unique; index does not allow duplicate values.
const std::vector<long> &TqvSQLAnyWhereInfo::DuplicateKeyCodes() const {
  static const std::vector<long> codes = {-193, -196};
  return codes;
}
