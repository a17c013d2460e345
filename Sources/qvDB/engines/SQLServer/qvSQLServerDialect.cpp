/*
 * Implements the SQL Server statement catalogue and generator. TqvSQLServerInfo overrides the
 * common builders with SQL Server forms: bracket quoting through QuotePattern, ON [PRIMARY]
 * filegroup clauses, catalogue lookups through sysobjects and system procedures, and defaults as
 * named constraints. It also holds static tables of default expressions, duplicate-key codes,
 * identity syntax and foreign-key rules. TqvSQLServerParser binds to that info and adds
 * DropDefaultSQL. This is the one step that queries the live database: it finds, through
 * DefaultConstraintSQL, the constraint name that SetDefaultSQL generated.
 */
#include "qvDB/engines/SQLServer/qvSQLServerDialect.h"

#include "qvCore/model/qvDBInfo.h"
#include "qvCore/model/qvOleDbTypes.h"
#include "qvDB/sql/qvSQLText.h"

#include <array>

using qvsql::Format;

namespace {

// These are the type names handed to the TqvSQLDataType constructor, including sql_variant and
// uniqueidentifier beyond the common list. The array type fixes the count at 26.
constexpr std::array<const char *, 26> sqlServerNames = {
    "tinyint",     "smallint",        "int",  "bigint",   "float",     "real",     "money",     "smallmoney",
    "decimal",     "numeric",         "bit",  "datetime", "timestamp", "datetime", "char",      "nchar",
    "varchar",     "nvarchar",        "text", "ntext",    "image",     "binary",   "varbinary", "unknown",
    "sql_variant", "uniqueidentifier"};

// SQL Server's date and time functions; its catalogue reads them back in parentheses.
constexpr TqvDefaultExpression sqlServerExpressions[] = {{"CURRENT_TIMESTAMP", "getdate()"},
                                                         {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
                                                         {"CURRENT_TIMESTAMP", "sysdatetime()"}};

} // namespace

TqvSQLServerDataType::TqvSQLServerDataType() : TqvSQLDataType(sqlServerNames) {}

const TqvSQLServerDataType &TqvSQLServerDataType::Instance() {
  static const TqvSQLServerDataType instance;
  return instance;
}

const TqvSQLServerInfo &TqvSQLServerInfo::Instance() {
  static const TqvSQLServerInfo instance;
  return instance;
}

const TqvSQLDataType &TqvSQLServerInfo::DataTypeClass() const {
  // Returns the common vocabulary, not TqvSQLServerDataType. The dialect writes common names, and
  // MapColumnType reaches the two SQL Server-only names directly.
  return TqvSQLDataType::Instance();
}

std::string TqvSQLServerInfo::EngineName() const {
  return "SQLServer";
}

std::string TqvSQLServerInfo::BracketLiteral(std::string_view name) const {
  // The order of the two steps matters. First ']' is doubled for the bracket delimiter, then the
  // result is escaped for the surrounding string literal. For example, a]b becomes a]]b before
  // escaping.
  return EscapeLiteral(qvsql::DoubleChar(name, ']'));
}

std::string TqvSQLServerInfo::CreateDatabaseSQL(std::string_view name, std::string_view fileName,
                                                int size) const {
  // Without a file name, the common CREATE DATABASE is used. Otherwise the primary file gets the
  // logical name <name>_Data. For example, Shop with file D:\db\Shop_Data.mdf and size 10 gives ON
  // PRIMARY (NAME = 'Shop_Data', FILENAME = 'D:\db\Shop_Data.mdf', SIZE = 10).
  if (fileName.empty())
    return TqvCustomSQLInfo::CreateDatabaseSQL(name, fileName, size);
  return Format("CREATE DATABASE [%s]  ON PRIMARY (NAME = '%s', FILENAME = '%s' , SIZE = %d)",
                {qvsql::DoubleChar(name, ']'), EscapeLiteral(std::string(name) + "_Data"),
                 EscapeLiteral(fileName), qvsql::Int(size)});
}

std::string TqvSQLServerInfo::TableExistsSQL(std::string_view table, std::string_view) const {
  // The owner is ignored. The table is found by object_id on its bracketed name inside an N''
  // literal, and only user tables match.
  return Format("select id from sysobjects where id = object_id(N'[%s]') and OBJECTPROPERTY(id, "
                "N'IsUserTable') = 1",
                {BracketLiteral(table)});
}

std::string TqvSQLServerInfo::AddPrimaryKeySQL(std::string_view table, std::string_view name,
                                               std::string_view columns, bool clustered) const {
  // columns is inserted as given. The clustered flag picks CLUSTERED or NONCLUSTERED, and the key
  // is placed on the PRIMARY filegroup.
  return Format("ALTER TABLE %s WITH NOCHECK ADD CONSTRAINT %s PRIMARY KEY  %s (%s)  ON [PRIMARY]",
                {QuoteName(table), QuoteName(name), clustered ? "CLUSTERED" : "NONCLUSTERED", columns});
}

std::string TqvSQLServerInfo::AddConstraintSQL(std::string_view table, std::string_view name,
                                               std::string_view columns, bool unique, bool clustered) const {
  // The common statement is kept whole, and only the filegroup clause is appended.
  return TqvCustomSQLInfo::AddConstraintSQL(table, name, columns, unique, clustered) + " ON [PRIMARY]";
}

std::string TqvSQLServerInfo::CreateIndexSQL(std::string_view table, std::string_view name,
                                             std::string_view columns, bool unique, bool clustered,
                                             std::string_view owner) const {
  // As with constraints, only the filegroup clause is added to the common index statement.
  return TqvCustomSQLInfo::CreateIndexSQL(table, name, columns, unique, clustered, owner) + " ON [PRIMARY]";
}

std::string TqvSQLServerInfo::DefaultConstraintSQL(std::string_view table, std::string_view column) const {
  // Yields the default's name and the column's name. It matches sysobjects rows of type 'D' whose
  // parent is the table and whose id is the column's cdefault. DEFAULT_NAME comes first, and that
  // is the value DropDefaultSQL reads.
  return Format("SELECT SYSOBJECTS.NAME AS DEFAULT_NAME, SYSCOLUMNS.NAME AS COLUMN_NAME  FROM SYSOBJECTS, "
                "SYSCOLUMNS WHERE PARENT_OBJ=OBJECT_ID('%s') AND SYSOBJECTS.XTYPE='D' AND "
                "OBJECT_ID(SYSOBJECTS.NAME)=CDEFAULT AND SYSCOLUMNS.NAME='%s'",
                {EscapeLiteral(table), EscapeLiteral(column)});
}

std::string TqvSQLServerInfo::HelpColumnsSQL(std::string_view table) const {
  // A system procedure, called with the table bracketed inside a Unicode literal, as are
  // TableKeysSQL and IfExistsSQL.
  return Format("exec sp_MShelpcolumns N'[%s]'", {BracketLiteral(table)});
}

std::string TqvSQLServerInfo::TableKeysSQL(std::string_view table) const {
  return Format("exec sp_MStablekeys N'[%s]'", {BracketLiteral(table)});
}

std::string TqvSQLServerInfo::IfExistsSQL(std::string_view table) const {
  // Returns only the condition; no statement follows it.
  return Format("if exists (select id from sysobjects where id = object_id(N'[%s]') and "
                "OBJECTPROPERTY(id, N'IsUserTable') = 1)",
                {BracketLiteral(table)});
}

std::string TqvSQLServerInfo::DisableConstraintSQL(std::string_view table, std::string_view name) const {
  // NOCHECK stops SQL Server from checking the constraint on later changes. EnableConstraintSQL
  // turns the check back on.
  return Format("ALTER TABLE %s NOCHECK CONSTRAINT %s", {QuoteName(table), QuoteName(name)});
}

std::string TqvSQLServerInfo::EnableConstraintSQL(std::string_view table, std::string_view name) const {
  return Format("ALTER TABLE %s CHECK CONSTRAINT %s", {QuoteName(table), QuoteName(name)});
}

// A default is a constraint of its own, named here DF_<table>_<column>; the generator drops the
// live one (whatever its name) before it adds another (DropDefaultSQL).
std::string TqvSQLServerInfo::SetDefaultSQL(std::string_view table, std::string_view column,
                                            std::string_view value) const {
  // The constraint name is built from the raw table and column text and then quoted as a whole.
  // For example, table Orders, column Qty and value 0 add constraint DF_Orders_Qty DEFAULT 0 FOR
  // Qty.
  return Format("ALTER TABLE %s ADD CONSTRAINT %s DEFAULT %s FOR %s",
                {QuoteName(table), QuoteName("DF_" + std::string(table) + "_" + std::string(column)), value,
                 QuoteName(column)});
}

std::string TqvSQLServerInfo::DropDefaultValueSQL(std::string_view, std::string_view) const {
  // Empty, because dropping a default needs its live constraint name, which the parser's
  // DropDefaultSQL looks up.
  return {};
}

// sp_rename takes the column as table.column (delimited, inside a literal) and the new name bare:
// delimiters there would become part of the name.
std::string TqvSQLServerInfo::RenameColumnSQL(std::string_view table, std::string_view oldName,
                                              std::string_view newName, std::string_view) const {
  // The column clause is ignored. The table and old name go inside one literal, and the new name
  // goes in its own literal.
  return Format("EXEC sp_rename %s, %s, 'COLUMN'",
                {QuoteLiteral(QuoteName(table) + "." + QuoteName(oldName)), QuoteLiteral(newName)});
}

std::span<const TqvDefaultExpression> TqvSQLServerInfo::DefaultExpressions() const {
  return sqlServerExpressions;
}

std::string TqvSQLServerInfo::QuotePattern() const {
  // The %s receives the name; brackets are SQL Server's identifier delimiters.
  return "[%s]";
}

// Variants and GUIDs have names of their own on SQL Server.
std::string TqvSQLServerInfo::MapColumnType(const TqvResRecordInfo &column) const {
  // adVariant and adGUID columns get sql_variant and uniqueidentifier. Every other type falls
  // through to the common mapping.
  if (column.DataType == qvado::adVariant)
    return TqvSQLServerDataType::Instance().SqlVariantType();
  if (column.DataType == qvado::adGUID)
    return TqvSQLServerDataType::Instance().UniqueIdentifierType();
  return TqvCustomSQLInfo::MapColumnType(column);
}

bool TqvSQLServerInfo::HasPrimaryKeyName() const {
  // Primary keys are named constraints here, as the CONSTRAINT clause of AddPrimaryKeySQL shows.
  return true;
}

std::string TqvSQLServerInfo::ColumnDescriptionsSQL(std::string_view schema, std::string_view table) const {
  // Schema and table go in as literals, and the trailing default covers every column. Each row
  // gives objname, the column, and value, its description.
  return "SELECT objname, value FROM ::fn_listextendedproperty ('MS_Description', 'USER', " +
         QuoteLiteral(schema) + ", 'TABLE', " + QuoteLiteral(table) + ", 'COLUMN', default)";
}

bool TqvSQLServerInfo::ReadsColumnDescriptions() const {
  return true;
}

const TqvCustomSQLInfo &TqvSQLServerParser::InfoClass() const {
  return TqvSQLServerInfo::Instance();
}

// Changing a column's type needs its default constraint gone first; the
// constraint's generated name is looked up in the live database.
std::string TqvSQLServerParser::DropDefaultSQL(const std::string &table, const std::string &column) const {
  // Without a builder there is no database to ask for the name, so no statement is produced.
  if (Builder() == nullptr)
    return {};
  const auto name = Builder()->QueryFirstValue(Info().DefaultConstraintSQL(table, column));
  // A column with no default constraint yields no name, and so an empty statement.
  return name ? Info().DropConstraintSQL(table, *name) : std::string();
}

// a duplicate row in a unique index; a violated unique or primary key.
const std::vector<long> &TqvSQLServerInfo::DuplicateKeyCodes() const {
  static const std::vector<long> codes = {2601, 2627};
  return codes;
}

namespace {

// A live column cannot become an identity column or stop being one; explicit keys need
// IDENTITY_INSERT, and CHECKIDENT moves the counter up to the highest key where it is below it.
constexpr std::string_view sqlServerReseed[] = {"DBCC CHECKIDENT ({table}, RESEED)"};
// An existing column cannot be switched, so AlterSwitches and SwitchOff are left out. Explicit
// keys are inserted between the ExplicitOn and ExplicitOff statements, and Reseed then realigns
// the counter.
constexpr TqvIdentitySyntax sqlServerIdentity[] = {{
    .Words = "IDENTITY(1,1)",
    .ExplicitOn = "SET IDENTITY_INSERT {table} ON",
    .ExplicitOff = "SET IDENTITY_INSERT {table} OFF",
    .Reseed = sqlServerReseed,
    .ColumnsQuery = "SELECT name FROM sys.identity_columns WHERE object_id = OBJECT_ID({tableText})",
}};

} // namespace

std::span<const TqvIdentitySyntax> TqvSQLServerInfo::IdentityForms() const {
  return sqlServerIdentity;
}

// The foreign-key rules the engine writes, on update and on delete.
const TqvForeignKeyRules &TqvSQLServerInfo::ForeignKeyRules() const {
  static constexpr std::string_view sqlServerRules[] = {"NO ACTION", "CASCADE", "SET NULL", "SET DEFAULT"};
  // The same four rules serve both update and delete.
  static const TqvForeignKeyRules rules = {sqlServerRules, sqlServerRules};
  return rules;
}
