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

namespace {

// The counter is the column's default: altering the column sets it, dropping the default ends it.
constexpr std::string_view sqlAnyWhereOff[] = {"ALTER TABLE {table} ALTER {column} DROP DEFAULT"};
constexpr std::string_view sqlAnyWhereReseed[] = {
    "CALL sa_reset_identity({tableText}, CURRENT USER, {last})"};
constexpr TqvIdentitySyntax sqlAnyWhereIdentity[] = {{
    .Words = "DEFAULT AUTOINCREMENT",
    .AlterSwitches = true,
    .SwitchOff = sqlAnyWhereOff,
    .Reseed = sqlAnyWhereReseed,
    .ColumnsQuery = "SELECT c.column_name FROM SYS.SYSCOLUMN c JOIN SYS.SYSTABLE t ON c.table_id = t.table_id"
                    " WHERE t.table_name = {tableText} AND c.\"default\" = 'autoincrement'",
}};

} // namespace

std::span<const TqvIdentitySyntax> TqvSQLAnyWhereInfo::IdentityForms() const {
  return sqlAnyWhereIdentity;
}
