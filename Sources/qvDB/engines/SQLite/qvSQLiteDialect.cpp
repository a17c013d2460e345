#include "qvDB/engines/SQLite/qvSQLiteDialect.h"

#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvSQLText.h"

#include <array>

using qvsql::Format;

namespace {

// The common names where the SQLite3 ODBC driver reads values with their type. BINARY is not
// one (the driver reads it as text), so binary columns of both kinds are VARBINARY; IMAGE
// neither, so images are BLOB.
constexpr std::array<const char *, qvCommonTypeCount> sqliteNames = {
    "TINYINT", "SMALLINT", "INTEGER", "BIGINT",   "FLOAT",    "REAL",      "MONEY",     "SMALLMONEY",
    "DECIMAL", "NUMERIC",  "BIT",     "DATETIME", "DATETIME", "DATE",      "CHAR",      "NCHAR",
    "VARCHAR", "NVARCHAR", "TEXT",    "NTEXT",    "BLOB",     "VARBINARY", "VARBINARY", "unknown"};

constexpr TqvOwnType sqliteOwnTypes[] = {{"TIME", tpDateTime}, {"BOOLEAN", tpBit}};

// Declared types of other spellings that mean one of ours: the definition keeps ours.
struct Alias {
  const char *declared;
  TqvTypePos pos;
};
constexpr Alias aliases[] = {{"INT", tpInt},
                             {"DOUBLE", tpFloat},
                             {"DOUBLE PRECISION", tpFloat},
                             {"CLOB", tpText},
                             {"TIMESTAMP", tpDateTime},
                             {"CHARACTER", tpChar},
                             {"VARYING CHARACTER", tpVarChar}};

constexpr TqvDefaultExpression sqliteExpressions[] = {{"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
                                                      {"CURRENT_DATE", "CURRENT_DATE"},
                                                      {"CURRENT_TIME", "CURRENT_TIME"}};

// The counter of an INTEGER PRIMARY KEY AUTOINCREMENT column moves past every key inserted
// explicitly by itself, so imports need nothing around their rows.
constexpr TqvIdentitySyntax sqliteIdentity[] = {{
    .Type = "INTEGER",
    .Words = "PRIMARY KEY AUTOINCREMENT",
}};

// "NVARCHAR (50)" -> "NVARCHAR"; blanks inside the name collapse to one.
std::string declaredBase(std::string_view declared) {
  std::string base;
  for (char c : declared.substr(0, declared.find('('))) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank && (base.empty() || base.back() == ' '))
      continue;
    base += blank ? ' ' : c;
  }
  return UpperCase(Trim(base));
}

// The common type SQLite's affinity rules give a declared type none of our names match.
TqvTypePos affinityPosition(const std::string &base, bool hasLength) {
  if (base.find("INT") != std::string::npos)
    return tpBigInt;
  if (base.find("CHAR") != std::string::npos || base.find("CLOB") != std::string::npos ||
      base.find("TEXT") != std::string::npos)
    return hasLength ? tpNVarChar : tpNText;
  if (base.empty() || base.find("BLOB") != std::string::npos)
    return tpImage;
  if (base.find("REAL") != std::string::npos || base.find("FLOA") != std::string::npos ||
      base.find("DOUB") != std::string::npos)
    return tpFloat;
  return tpDecimal;
}

std::string commonName(TqvTypePos pos) {
  return TqvSQLDataType::Instance().TypeName(pos);
}

} // namespace

TqvSQLiteDataType::TqvSQLiteDataType() : TqvSQLDataType(sqliteNames, sqliteOwnTypes) {}

const TqvSQLiteDataType &TqvSQLiteDataType::Instance() {
  static const TqvSQLiteDataType instance;
  return instance;
}

const TqvSQLiteInfo &TqvSQLiteInfo::Instance() {
  static const TqvSQLiteInfo instance;
  return instance;
}

const TqvSQLDataType &TqvSQLiteInfo::DataTypeClass() const {
  return TqvSQLiteDataType::Instance();
}

std::string TqvSQLiteInfo::EngineName() const {
  return "SQLite";
}

std::span<const TqvIdentitySyntax> TqvSQLiteInfo::IdentityForms() const {
  return sqliteIdentity;
}

std::string TqvSQLiteInfo::CreateDatabaseSQL(std::string_view, std::string_view, int) const {
  return {};
}

std::string TqvSQLiteInfo::TableExistsSQL(std::string_view table, std::string_view) const {
  return Format("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '%s' COLLATE NOCASE",
                {EscapeLiteral(table)});
}

std::string TqvSQLiteInfo::CreateIndexSQL(std::string_view table, std::string_view name,
                                          std::string_view columns, bool unique, bool,
                                          std::string_view) const {
  return Format("CREATE %sINDEX %s ON %s (%s)",
                {unique ? "UNIQUE " : "", QuoteName(name), QuoteName(table), columns});
}

// Index names belong to the database, not to a table.
std::string TqvSQLiteInfo::DropIndexSQL(std::string_view, std::string_view name) const {
  return Format("DROP INDEX %s", {QuoteName(name)});
}

std::string TqvSQLiteInfo::AddColumnSQL(std::string_view table, std::string_view columnClause) const {
  return Format("ALTER TABLE %s ADD COLUMN %s", {QuoteName(table), columnClause});
}

std::string TqvSQLiteInfo::ForeignKeyChecksSQL(bool enabled) const {
  return enabled ? "PRAGMA defer_foreign_keys = OFF" : "PRAGMA defer_foreign_keys = ON";
}

std::vector<std::string> TqvSQLiteInfo::SessionSetupSQL() const {
  return {"PRAGMA foreign_keys = ON"};
}

TqvLiveType TqvSQLiteInfo::LiveColumnType(const TqvResRecordInfo &column, std::string_view liveType) const {
  if (Trim(liveType).empty())
    return {MapColumnType(column), false};
  const std::string base = declaredBase(liveType);
  const TqvSQLDataType &types = DataTypeClass();
  // VARBINARY stands for both binary positions; a declared one is the varying kind.
  if (base == "VARBINARY")
    return {commonName(tpVarBinary), true};
  if (base == "TIMESTAMP") // the type rowversion columns have on SQL Server: a date and time here
    return {commonName(tpDateTime), true};
  const int index = types.IndexOfType(base);
  if (index >= 0 && index < qvCommonTypeCount && base != "UNKNOWN")
    return {commonName(TqvTypePos(index)), true};
  const std::string own = types.OwnType(base);
  if (!own.empty())
    return {own, true};
  for (const Alias &alias : aliases)
    if (base == alias.declared)
      return {commonName(alias.pos), true};
  const bool hasLength = liveType.find('(') != std::string_view::npos;
  return {commonName(affinityPosition(base, hasLength)), false};
}

std::span<const TqvDefaultExpression> TqvSQLiteInfo::DefaultExpressions() const {
  return sqliteExpressions;
}

const TqvForeignKeyRules &TqvSQLiteInfo::ForeignKeyRules() const {
  static constexpr std::string_view sqliteRules[] = {"CASCADE", "SET NULL", "SET DEFAULT", "NO ACTION",
                                                     "RESTRICT"};
  static const TqvForeignKeyRules rules = {sqliteRules, sqliteRules};
  return rules;
}

std::string TqvSQLiteInfo::CreateTableSQL(std::string_view table, std::string_view clauses) const {
  return Format("CREATE TABLE %s (%s)", {QuoteName(table), clauses});
}

std::string TqvSQLiteInfo::ForeignKeyCheckSQL(std::string_view table) const {
  return Format("PRAGMA foreign_key_check(%s)", {QuoteName(table)});
}

std::string TqvSQLiteInfo::RenameTableSQL(std::string_view table, std::string_view newName) const {
  return Format("ALTER TABLE %s RENAME TO %s", {QuoteName(table), QuoteName(newName)});
}

std::string TqvSQLiteInfo::ConstraintKind(bool unique, bool) const {
  return unique ? "UNIQUE " : "";
}

// SQLITE_CONSTRAINT_PRIMARYKEY and SQLITE_CONSTRAINT_UNIQUE, the extended codes a SQLite
// connection reports.
const std::vector<long> &TqvSQLiteInfo::DuplicateKeyCodes() const {
  static const std::vector<long> codes = {1555, 2067};
  return codes;
}
