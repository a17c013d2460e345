/*
 * Implements the SQL Anywhere statement catalogue. Two singletons are provided: a type vocabulary
 * and an info object. The info object builds ALTER TABLE statements with QuoteName, queries
 * SYSCONSTRAINT, and holds static tables of default expressions, duplicate-key codes, identity
 * syntax and foreign-key rules. The parser reaches all of this only through InfoClass, which
 * returns the info singleton. Every table is static, so each span or reference handed out stays
 * valid for the whole run.
 */
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDialect.h"

#include "qvDB/sql/qvSQLText.h"

using qvsql::Format;

// A function-local static is built once, on the first call. Because Instance is a member, it can
// reach the private default constructor.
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

// columnClause is inserted as given and is not quoted, so it must already be a full column
// definition. For example, table Orders with the clause "Qty INT" gives ALTER TABLE, the quoted
// Orders, then MODIFY Qty INT.
std::string TqvSQLAnyWhereInfo::AlterColumnSQL(std::string_view table, std::string_view columnClause) const {
  return Format("ALTER TABLE %s MODIFY %s", {QuoteName(table), columnClause});
}

std::string TqvSQLAnyWhereInfo::SetDefaultSQL(std::string_view table, std::string_view column,
                                              std::string_view value) const {
  // value is spliced in raw, so a text default must arrive already written as a quoted literal.
  return Format("ALTER TABLE %s ALTER %s DEFAULT %s", {QuoteName(table), QuoteName(column), value});
}

std::string TqvSQLAnyWhereInfo::DropDefaultValueSQL(std::string_view table, std::string_view column) const {
  return Format("ALTER TABLE %s ALTER %s DROP DEFAULT", {QuoteName(table), QuoteName(column)});
}

// The column clause (fourth parameter) is ignored, because RENAME changes only the name.
std::string TqvSQLAnyWhereInfo::RenameColumnSQL(std::string_view table, std::string_view oldName,
                                                std::string_view newName, std::string_view) const {
  return Format("ALTER TABLE %s RENAME %s TO %s", {QuoteName(table), QuoteName(oldName), QuoteName(newName)});
}

// SQL Anywhere's special values are written with a blank: CURRENT TIMESTAMP.
std::span<const TqvDefaultExpression> TqvSQLAnyWhereInfo::DefaultExpressions() const {
  // Each pair maps a common name to one spelling this engine accepts. CURRENT_TIMESTAMP and
  // CURRENT_DATE each have two spellings.
  static constexpr TqvDefaultExpression expressions[] = {{"CURRENT_TIMESTAMP", "CURRENT TIMESTAMP"},
                                                         {"CURRENT_TIMESTAMP", "NOW()"},
                                                         {"CURRENT_DATE", "CURRENT DATE"},
                                                         {"CURRENT_DATE", "TODAY()"},
                                                         {"CURRENT_TIME", "CURRENT TIME"}};
  return expressions;
}

std::string TqvSQLAnyWhereInfo::ConstraintsSQL(std::string_view table, std::string_view constraintName,
                                               std::string_view) const {
  // The table goes into a string literal through EscapeLiteral, not QuoteName, because OBJECT_ID
  // takes text. The owner argument is ignored.
  std::string result =
      Format("SELECT * FROM SYSCONSTRAINT WHERE TABLE_OBJECT_ID=OBJECT_ID('%s')", {EscapeLiteral(table)});
  // An empty constraintName returns every constraint of the table. A name such as FK_1 narrows the
  // query with AND CONSTRAINT_NAME='FK_1'.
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
// There is a single identity form. AlterSwitches is set, so an existing column is switched on by
// altering it, and SwitchOff drops the default. No explicit-insert statements are given.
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

// The foreign-key rules the engine writes, on update and on delete.
const TqvForeignKeyRules &TqvSQLAnyWhereInfo::ForeignKeyRules() const {
  static constexpr std::string_view sqlAnyWhereRules[] = {"CASCADE", "SET NULL", "SET DEFAULT", "RESTRICT"};
  // The same four rules serve both update and delete.
  static const TqvForeignKeyRules rules = {sqlAnyWhereRules, sqlAnyWhereRules};
  return rules;
}
