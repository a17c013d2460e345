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

// The foreign-key rules the engine writes, on update and on delete.
const TqvForeignKeyRules &TqvSQLAnyWhereInfo::ForeignKeyRules() const {
  static constexpr std::string_view sqlAnyWhereRules[] = {"CASCADE", "SET NULL", "SET DEFAULT", "RESTRICT"};
  static const TqvForeignKeyRules rules = {sqlAnyWhereRules, sqlAnyWhereRules};
  return rules;
}
