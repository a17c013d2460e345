#include "qvDB/engines/MySQL/qvMySQLDialect.h"

#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvSQLText.h"

#include <array>

using qvsql::Format;

namespace {

// DOUBLE is the 8-byte float, FLOAT the 4-byte real.
constexpr std::array<const char *, qvCommonTypeCount> mySQLNames = {
    "TINYINT", "SMALLINT", "INT",        "BIGINT",   "DOUBLE",     "FLOAT",  "DOUBLE",    "DOUBLE",
    "DECIMAL", "DECIMAL",  "TINYINT(1)", "DATETIME", "DATETIME",   "DATE",   "CHAR",      "CHAR",
    "VARCHAR", "VARCHAR",  "TEXT",       "TEXT",     "MEDIUMBLOB", "BINARY", "VARBINARY", "unknown"};

// MySQL's types beyond the common list, and what stands for each on the other engines.
constexpr TqvOwnType mySQLOwnTypes[] = {{"TINYINT UNSIGNED", tpSmallInt},
                                        {"SMALLINT UNSIGNED", tpInt},
                                        {"MEDIUMINT", tpInt},
                                        {"MEDIUMINT UNSIGNED", tpInt},
                                        {"INT UNSIGNED", tpBigInt},
                                        {"BIGINT UNSIGNED", tpDecimal},
                                        {"TINYTEXT", tpText},
                                        {"MEDIUMTEXT", tpText},
                                        {"LONGTEXT", tpText},
                                        {"TINYBLOB", tpImage},
                                        {"BLOB", tpImage},
                                        {"LONGBLOB", tpImage},
                                        {"TIME", tpDateTime},
                                        {"YEAR", tpSmallInt}};

// The live types a definition holds, by the type MySQL names: as one of MySQL's own types,
// or as the type its catalogue code reads as (keptAs empty). Any other type (TIMESTAMP, BIT,
// ENUM, SET, JSON, an unsigned DECIMAL, ...) is kept as its code reads and reported.
struct LiveTypeRule {
  const char *live;
  const char *keptAs;
};
constexpr LiveTypeRule liveTypeRules[] = {
    {"tinyint", ""},
    {"tinyint unsigned", "TINYINT UNSIGNED"},
    {"smallint", ""},
    {"smallint unsigned", "SMALLINT UNSIGNED"},
    {"mediumint", "MEDIUMINT"},
    {"mediumint unsigned", "MEDIUMINT UNSIGNED"},
    {"int", ""},
    {"int unsigned", "INT UNSIGNED"},
    {"bigint", ""},
    {"bigint unsigned", "BIGINT UNSIGNED"},
    {"float", "real"}, // not FLOAT: a definition's float is the common 8-byte float
    {"double", ""},
    {"decimal", ""},
    {"char", ""},
    {"varchar", ""},
    {"tinytext", "TINYTEXT"},
    {"text", ""},
    {"mediumtext", "MEDIUMTEXT"},
    {"longtext", "LONGTEXT"},
    {"binary", ""},
    {"varbinary", ""},
    {"tinyblob", "TINYBLOB"},
    {"blob", "BLOB"},
    {"mediumblob", ""},
    {"longblob", "LONGBLOB"},
    {"date", ""},
    {"time", "TIME"},
    {"datetime", ""},
    {"year", "YEAR"},
};

// MySQL's date and time functions; MariaDB reads them back as current_timestamp(), curdate()
// and curtime().
constexpr TqvDefaultExpression mySQLExpressions[] = {
    {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"}, {"CURRENT_TIMESTAMP", "NOW()"},
    {"CURRENT_TIMESTAMP", "LOCALTIMESTAMP"},    {"CURRENT_TIMESTAMP", "LOCALTIME"},
    {"CURRENT_DATE", "CURRENT_DATE"},           {"CURRENT_DATE", "CURDATE()"},
    {"CURRENT_TIME", "CURRENT_TIME"},           {"CURRENT_TIME", "CURTIME()"}};

// "int(10) unsigned zerofill" -> "int unsigned"; "decimal(12,2)" -> "decimal".
std::string liveTypeKey(std::string_view liveType) {
  const std::string text = LowerCase(liveType);
  std::string key = text.substr(0, text.find_first_of("( "));
  if (text.find(" unsigned") != std::string::npos)
    key += " unsigned";
  return key;
}

} // namespace

TqvMySQLDataType::TqvMySQLDataType() : TqvSQLDataType(mySQLNames, mySQLOwnTypes) {}

const TqvMySQLDataType &TqvMySQLDataType::Instance() {
  static const TqvMySQLDataType instance;
  return instance;
}

const TqvMySQLInfo &TqvMySQLInfo::Instance() {
  static const TqvMySQLInfo instance;
  return instance;
}

const TqvSQLDataType &TqvMySQLInfo::DataTypeClass() const {
  return TqvMySQLDataType::Instance();
}

std::string TqvMySQLInfo::EngineName() const {
  return "MySQL";
}

// The database takes utf8mb4 whatever the server's default character set is, so that
// text in any language can be stored (a server without configuration defaults to latin1).
std::string TqvMySQLInfo::CreateDatabaseSQL(std::string_view name, std::string_view, int) const {
  return Format("CREATE DATABASE %s CHARACTER SET utf8mb4", {QuoteName(name)});
}

std::string TqvMySQLInfo::TableExistsSQL(std::string_view table, std::string_view owner) const {
  return Format(
      "SELECT table_name FROM INFORMATION_SCHEMA.TABLES WHERE table_name = '%s' and table_schema = '%s'",
      {EscapeLiteral(table), EscapeLiteral(owner)});
}

std::vector<std::string> TqvMySQLInfo::SessionSetupSQL() const {
  // Added to the modes the session has, which the other statements may rely on.
  return {"SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES')"};
}

TqvLiveType TqvMySQLInfo::LiveColumnType(const TqvResRecordInfo &column, std::string_view liveType) const {
  const std::string generic = MapColumnType(column);
  if (liveType.empty())
    return {generic, true};
  const std::string key = liveTypeKey(liveType);
  for (const LiveTypeRule &rule : liveTypeRules)
    if (key == rule.live)
      return {*rule.keptAs ? rule.keptAs : generic, true};
  return {generic, false};
}

std::string TqvMySQLInfo::ForeignKeyChecksSQL(bool enabled) const {
  return enabled ? "SET FOREIGN_KEY_CHECKS = 1" : "SET FOREIGN_KEY_CHECKS = 0";
}

std::string TqvMySQLInfo::DatabaseExistsSQL(std::string_view name) const {
  return Format("SELECT schema_name FROM INFORMATION_SCHEMA.SCHEMATA WHERE schema_name = '%s'",
                {EscapeLiteral(name)});
}

// MySQL has no CLUSTERED keyword: MariaDB takes the word after PRIMARY KEY or
// UNIQUE as the index name, so a clustered unique key would be created under the
// name "CLUSTERED" instead of its own. The key is written without it.
std::string TqvMySQLInfo::AddPrimaryKeySQL(std::string_view table, std::string_view name,
                                           std::string_view columns, bool) const {
  return TqvCustomSQLInfo::AddPrimaryKeySQL(table, name, columns, false);
}

std::string TqvMySQLInfo::ConstraintKind(bool unique, bool) const {
  return unique ? "UNIQUE " : "";
}

std::string TqvMySQLInfo::CreateIndexSQL(std::string_view table, std::string_view name,
                                         std::string_view columns, bool unique, bool,
                                         std::string_view) const {
  return Format("CREATE %s INDEX %s ON %s (%s) ",
                {unique ? "UNIQUE" : "", QuoteName(name), QuoteName(table), columns});
}

std::string TqvMySQLInfo::DropPrimaryKeySQL(std::string_view table, std::string_view) const {
  return Format("ALTER TABLE %s DROP PRIMARY KEY", {QuoteName(table)});
}

// MySQL names the table after the index; "DROP INDEX table.index" is a syntax error.
std::string TqvMySQLInfo::DropIndexSQL(std::string_view table, std::string_view name) const {
  return Format("DROP INDEX %s ON %s", {QuoteName(name), QuoteName(table)});
}

std::string TqvMySQLInfo::AlterColumnSQL(std::string_view table, std::string_view columnClause) const {
  return Format("ALTER TABLE %s MODIFY %s", {QuoteName(table), columnClause});
}

// CHANGE renames the column and redefines it with its whole clause in one statement, on every
// MySQL and MariaDB version (RENAME COLUMN needs MariaDB 10.5): a type change rides along.
std::string TqvMySQLInfo::RenameColumnSQL(std::string_view table, std::string_view oldName, std::string_view,
                                          std::string_view columnClause) const {
  return Format("ALTER TABLE %s CHANGE %s %s", {QuoteName(table), QuoteName(oldName), columnClause});
}

std::span<const TqvDefaultExpression> TqvMySQLInfo::DefaultExpressions() const {
  return mySQLExpressions;
}

std::string TqvMySQLInfo::ConstraintsSQL(std::string_view table, std::string_view constraintName,
                                         std::string_view owner) const {
  std::string result =
      Format("SELECT * FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS WHERE TABLE_SCHEMA='%s' AND TABLE_NAME='%s'",
             {EscapeLiteral(owner), EscapeLiteral(table)});
  if (!constraintName.empty())
    result += Format(" AND %s='%s'", {"CONSTRAINT_NAME", EscapeLiteral(constraintName)});
  return result;
}

int TqvMySQLInfo::AdjustLength(int length) const {
  return length / 3;
}

// MODIFY redefines the whole column: a clause without the default would remove it.
bool TqvMySQLInfo::BackslashEscapes() const {
  return true;
}

bool TqvMySQLInfo::AlterRedefinesColumn() const {
  return true;
}

bool TqvMySQLInfo::ShrinksIndexesOfDroppedColumns() const {
  return true;
}

// A backslash escapes the next character in MySQL's string literals: doubled
// first, so that a name ending in one cannot swallow the closing quote.
std::string TqvMySQLInfo::EscapeLiteral(std::string_view text) const {
  return qvsql::DoubleChar(qvsql::DoubleChar(text, '\\'), '\'');
}

std::string TqvMySQLInfo::DelimitName(std::string_view name) const {
  return "`" + qvsql::DoubleChar(name, '`') + "`";
}

const TqvCustomSQLInfo &TqvMySQLParser::InfoClass() const {
  return TqvMySQLInfo::Instance();
}

bool TqvMySQLParser::ComparesClustered() const {
  return false;
}

std::string TqvMySQLParser::AlterIndexesScript(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                               const std::string &table) const {
  const TqvResIndexItemInfo *key = nullptr;
  for (int i = 0; i < definition.IndexCount() && key == nullptr; ++i)
    if (definition.IndexRow(i).PrimaryKey)
      key = &definition.IndexRow(i);
  if (key == nullptr)
    return TqvCustomSQLParser::AlterIndexesScript(definition, live, table);
  // The live table with its primary key under the definition's name.
  TqvResTableInfo named;
  named.Reset(live.Header().Name);
  for (int i = 0; i < live.ColumnCount(); ++i)
    named.AddColumnCopy(live.Column(i));
  for (int i = 0; i < live.ConstraintCount(); ++i)
    named.AddConstraintCopy(live.ConstraintRow(i));
  for (int i = 0; i < live.IndexCount(); ++i) {
    TqvResIndexItemInfo &row = named.AddIndexCopy(live.IndexRow(i));
    if (row.PrimaryKey)
      row.IndexName = key->IndexName;
  }
  return TqvCustomSQLParser::AlterIndexesScript(definition, named, table);
}

// A changed index is dropped and added in one statement. As two statements MariaDB
// refuses the drop whenever a foreign key needs the index ("Cannot drop index ...:
// needed in a foreign key constraint"), even though the new index serves it as well.
std::string TqvMySQLParser::ReplaceIndexSQL(const std::string &table, const TqvResIndexItemInfo &liveRow,
                                            const TqvResIndexItemInfo &row) const {
  if (row.ColumnName.empty())
    return TqvCustomSQLParser::ReplaceIndexSQL(table, liveRow, row);
  const TqvCustomSQLInfo &info = Info();
  const std::string drop = liveRow.PrimaryKey ? std::string("DROP PRIMARY KEY")
                                              : "DROP INDEX " + info.QuoteName(liveRow.IndexName);
  std::string add;
  if (row.PrimaryKey)
    add = Format("ADD CONSTRAINT %s PRIMARY KEY (%s)", {info.QuoteName(row.IndexName), row.ColumnName});
  else if (row.Constraint && row.Unique)
    add = Format("ADD CONSTRAINT %s UNIQUE (%s)", {info.QuoteName(row.IndexName), row.ColumnName});
  else
    add = Format("ADD %sINDEX %s (%s)",
                 {row.Unique ? "UNIQUE " : "", info.QuoteName(row.IndexName), row.ColumnName});
  return Format("ALTER TABLE %s %s, %s", {info.QuoteName(table), drop, add});
}

// MariaDB gives a foreign key without a usable index an index of the key's name, and keeps
// it when the key is dropped: a key added again under that name on other columns then fails
// ("Duplicate key name"), and the stray index is no index of the definition. So the index
// goes with the key, unless it is an index of the definition or one the table lists as its own.
std::string TqvMySQLParser::DropForeignKeySQL(const std::string &table, const std::string &fkName,
                                              const TqvResTableInfo &definition,
                                              const TqvResTableInfo &live) const {
  std::string statement = Info().DropConstraintSQL(table, fkName);
  if (definition.FindIndex(fkName) == nullptr && live.FindIndex(fkName) == nullptr)
    statement += ", DROP INDEX IF EXISTS " + Info().QuoteName(fkName);
  return statement;
}

// ER_DUP_KEY, ER_DUP_ENTRY, ER_DUP_ENTRY_WITH_KEY_NAME.
const std::vector<long> &TqvMySQLInfo::DuplicateKeyCodes() const {
  static const std::vector<long> codes = {1022, 1062, 1586};
  return codes;
}

namespace {

// The counter moves past explicitly inserted keys by itself. Switching AUTO_INCREMENT on numbers
// zeros as well as NULLs, and an inserted 0 takes the next number, unless the session's sql_mode
// holds NO_AUTO_VALUE_ON_ZERO.
constexpr TqvIdentitySyntax mysqlIdentity[] = {{
    .Words = "AUTO_INCREMENT",
    .NeedsKey = true,
    .AlterSwitches = true,
    .Renumbered = "{column} IS NULL OR {column} = 0",
    // A key 0 of imported rows stays 0 instead of taking the next number.
    .ExplicitOn = "SET @qv_sql_mode = @@sql_mode, SESSION sql_mode = CONCAT_WS(',', NULLIF(@@sql_mode, ''), "
                  "'NO_AUTO_VALUE_ON_ZERO')",
    .ExplicitOff = "SET SESSION sql_mode = @qv_sql_mode",
}};

} // namespace

std::span<const TqvIdentitySyntax> TqvMySQLInfo::IdentityForms() const {
  return mysqlIdentity;
}

std::string TqvMySQLInfo::AddColumnWithKeySQL(std::string_view table, std::string_view columnClause,
                                              std::string_view keyName, std::string_view keyColumns,
                                              bool primaryKey) const {
  return Format("ALTER TABLE %s ADD %s, ADD CONSTRAINT %s %s (%s)",
                {QuoteName(table), columnClause, QuoteName(keyName), primaryKey ? "PRIMARY KEY" : "UNIQUE",
                 keyColumns});
}

// The foreign-key rules the engine writes, on update and on delete.
const TqvForeignKeyRules &TqvMySQLInfo::ForeignKeyRules() const {
  // InnoDB parses SET DEFAULT but refuses to create a key with it.
  static constexpr std::string_view mySQLRules[] = {"CASCADE", "SET NULL", "NO ACTION", "RESTRICT"};
  static const TqvForeignKeyRules rules = {mySQLRules, mySQLRules};
  return rules;
}
