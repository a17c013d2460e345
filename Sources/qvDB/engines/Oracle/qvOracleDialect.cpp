/*
 * Fills in Oracle's dialect. The type table maps each common type to an Oracle name. TqvOracleInfo
 * builds the statements the builder runs for tables, keys, indexes, defaults, users, tablespaces
 * and identity columns. TqvOracleParser points the generic generator at that dialect. Names pass
 * through UpperCase both when quoted and when compared as literals with catalogue views such as
 * USER_TABLES, so generated statements and catalogue lookups agree on upper-case names. Numbers
 * read back from the catalogue become common types by their precision and scale, through
 * numberShapes.
 */
#include "qvDB/engines/Oracle/qvOracleDialect.h"

#include "qvCore/model/qvDBInfo.h"
#include "qvCore/model/qvOleDbTypes.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvSQLText.h"

#include <array>

using qvsql::Format;

namespace {

// One name for each common type, looked up by TqvTypePos. Several positions share FLOAT, NUMBER,
// DATE or BLOB, so these names do not pick out a single common type.
constexpr std::array<const char *, qvCommonTypeCount> oracleNames = {
    "NUMBER(3, 0)",  "NUMBER(5, 0)",  "NUMBER(10, 0)", "NUMBER(20, 0)", "FLOAT",        "FLOAT",
    "NUMBER(19, 4)", "NUMBER(10, 4)", "NUMBER",        "NUMBER",        "NUMBER(1, 0)", "DATE",
    "DATE",          "DATE",          "CHAR",          "NCHAR",         "VARCHAR2",     "NVARCHAR2",
    "CLOB",          "NCLOB",         "BLOB",          "BLOB",          "BLOB",         "unknown"};

// Oracle's binary types are BLOBs, which take no length.
constexpr std::array<TqvTypePos, 4> oracleLengthTypes = {tpChar, tpNChar, tpVarChar, tpNVarChar};

// Oracle reports every exact number as NUMBER; its precision and scale tell the
// common type, tried in this order.
struct NumberShape {
  // A member predicate of the catalogue column, called as (column.*matches)().
  bool (TqvResRecordInfo::*matches)() const;
  TqvTypePos pos;
};
// MapColumnType takes the first shape that matches, so this order is the priority; a NUMBER that
// matches none keeps the generic numeric type.
const NumberShape numberShapes[] = {
    {&TqvResRecordInfo::IsPrecision1, tpBit},         {&TqvResRecordInfo::IsPrecision3, tpTinyInt},
    {&TqvResRecordInfo::IsPrecision5, tpSmallInt},    {&TqvResRecordInfo::IsPrecision10, tpInt},
    {&TqvResRecordInfo::IsPrecision20, tpBigInt},     {&TqvResRecordInfo::IsPrecision10Scale4, tpSmallMoney},
    {&TqvResRecordInfo::IsPrecision19Scale4, tpMoney}};

// Oracle's date and time functions; DATE holds the time of day too.
constexpr TqvDefaultExpression oracleExpressions[] = {{"CURRENT_TIMESTAMP", "SYSDATE"},
                                                      {"CURRENT_TIMESTAMP", "SYSTIMESTAMP"},
                                                      {"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
                                                      {"CURRENT_DATE", "TRUNC(SYSDATE)"}};

} // namespace

TqvOracleDataType::TqvOracleDataType() : TqvSQLDataType(oracleNames) {}

const TqvOracleDataType &TqvOracleDataType::Instance() {
  static const TqvOracleDataType instance;
  return instance;
}

const TqvOracleInfo &TqvOracleInfo::Instance() {
  static const TqvOracleInfo instance;
  return instance;
}

const TqvSQLDataType &TqvOracleInfo::DataTypeClass() const {
  return TqvOracleDataType::Instance();
}

std::string TqvOracleInfo::EngineName() const {
  return "Oracle";
}

std::string TqvOracleInfo::TableExistsSQL(std::string_view table, std::string_view) const {
  // The owner is ignored because USER_TABLES lists only the connected user's tables. The name is
  // upper-cased and escaped before it goes between the quotes, so "orders" finds ORDERS.
  return Format("SELECT TABLE_NAME FROM USER_TABLES WHERE TABLE_NAME='%s'",
                {EscapeLiteral(UpperCase(table))});
}

std::string TqvOracleInfo::DropTableSQL(std::string_view table) const {
  // CASCADE CONSTRAINTS also drops the foreign keys of other tables that reference this one.
  return TqvCustomSQLInfo::DropTableSQL(table) + " " + "CASCADE CONSTRAINTS";
}

std::string TqvOracleInfo::AddPrimaryKeySQL(std::string_view table, std::string_view name,
                                            std::string_view columns, bool) const {
  // The clustered flag is ignored; the empty third argument leaves a double space where another
  // engine would put a clustering word.
  return Format("ALTER TABLE %s ADD CONSTRAINT %s PRIMARY KEY %s (%s)",
                {QuoteName(table), QuoteName(name), "", columns});
}

std::string TqvOracleInfo::ConstraintKind(bool unique, bool) const {
  // Only UNIQUE is ever written, so the clustered flag never shows in a constraint.
  return unique ? "UNIQUE " : "";
}

std::string TqvOracleInfo::CreateIndexSQL(std::string_view table, std::string_view name,
                                          std::string_view columns, bool unique, bool,
                                          std::string_view owner) const {
  // Qualifies a name with the owner when one is given: owner app and index ix give "APP"."IX",
  // because QuoteName upper-cases.
  auto owned = [&](std::string_view x) {
    return owner.empty() ? QuoteName(x) : Format("%s.%s", {QuoteName(owner), QuoteName(x)});
  };
  // A non-unique index leaves an empty slot, which gives "CREATE  INDEX"; the clustered flag is
  // dropped.
  return Format("CREATE %s INDEX %s ON %s (%s) ",
                {unique ? "UNIQUE" : "", owned(name), owned(table), columns});
}

std::string TqvOracleInfo::DropIndexSQL(std::string_view, std::string_view name) const {
  // Only the index name is used; the table argument is not needed.
  return Format("DROP INDEX %s", {QuoteName(name)});
}

std::string TqvOracleInfo::AddColumnSQL(std::string_view table, std::string_view columnClause) const {
  // The column clause is wrapped in parentheses, the form Oracle's ADD takes.
  return Format("ALTER TABLE %s ADD %s", {QuoteName(table), Format("(%s)", {columnClause})});
}

std::string TqvOracleInfo::AlterColumnSQL(std::string_view table, std::string_view columnClause) const {
  // MODIFY takes the whole new column clause in parentheses.
  return Format("ALTER TABLE %s MODIFY(%s)", {QuoteName(table), columnClause});
}

std::string TqvOracleInfo::SetDefaultSQL(std::string_view table, std::string_view column,
                                         std::string_view value) const {
  // The value is inserted as given, so the caller passes a ready SQL expression or quoted literal.
  return Format("ALTER TABLE %s MODIFY(%s DEFAULT %s)", {QuoteName(table), QuoteName(column), value});
}

// Oracle keeps a default until it is set to NULL.
std::string TqvOracleInfo::DropDefaultValueSQL(std::string_view table, std::string_view column) const {
  // Passes the keyword NULL as the expression, which gives MODIFY(column DEFAULT NULL).
  return SetDefaultSQL(table, column, "NULL");
}

std::span<const TqvDefaultExpression> TqvOracleInfo::DefaultExpressions() const {
  return oracleExpressions;
}

std::string TqvOracleInfo::ConstraintsSQL(std::string_view table, std::string_view constraintName,
                                          std::string_view owner) const {
  // The owner is upper-cased and escaped once, and that text is compared with both OWNER and
  // INDEX_OWNER; the table name is upper-cased the same way.
  const std::string upperOwner = EscapeLiteral(UpperCase(owner));
  std::string result = Format("SELECT %s FROM %s WHERE %s='%s' AND %s='%s' AND %s='%s'",
                              {"*", "USER_CONSTRAINTS", "OWNER", upperOwner, "INDEX_OWNER", upperOwner,
                               "TABLE_NAME", EscapeLiteral(UpperCase(table))});
  // Without a constraint name, every constraint the filters match is listed. A given name goes
  // through QuoteLiteral and is not upper-cased.
  if (!constraintName.empty())
    result += Format(" AND %s=%s", {"CONSTRAINT_NAME", QuoteLiteral(constraintName)});
  return result;
}

std::string TqvOracleInfo::MapColumnType(const TqvResRecordInfo &column) const {
  const TqvSQLDataType &types = DataTypeClass();
  std::string result;
  // An exact number starts as the generic numeric name and is narrowed by the first matching
  // shape. A column for which IsPrecision5 holds, and no earlier predicate does, gets "NUMBER(5,
  // 0)".
  if (column.DataType == qvado::adNumeric || column.DataType == qvado::adVarNumeric) {
    result = types.NumericType();
    for (const NumberShape &shape : numberShapes)
      if ((column.*shape.matches)()) {
        result = types.TypeOf(shape.pos);
        break;
      }
  } else {
    result = TqvCustomSQLInfo::MapColumnType(column);
  }
  // "NUMBER(10, 0)" and its kind read back as the common name in capitals (INT);
  // written to Oracle again they translate to the NUMBER form.
  if (types.IsIntegerType(result))
    result = UpperCase(types.ToCommonType(result));
  return result;
}

std::string TqvOracleInfo::QuoteName(std::string_view name) const {
  // Double quotes inside the name are doubled and the whole quoted text is upper-cased, so ab"c
  // becomes "AB""C". Quoted names therefore still land on the upper-case names the catalogue
  // holds.
  return UpperCase("\"" + qvsql::DoubleChar(name, '"') + "\"");
}

std::string TqvOracleInfo::CaseName(std::string_view name) const {
  // Names compared with the catalogue are upper-cased to match it.
  return UpperCase(name);
}

bool TqvOracleInfo::IsUserTable(std::string_view name) const {
  // Dropped tables that Oracle keeps in its recycle bin have names starting with BIN$; those are
  // not counted as user tables.
  return !StartsText("BIN$", name);
}

std::string TqvOracleInfo::DescKeyword() const {
  // Empty, so no descending keyword is written.
  return {};
}

std::string TqvOracleInfo::PrimaryKeyType() const {
  // "P" is the CONSTRAINT_TYPE that Oracle's catalogue gives a primary key.
  return "P";
}

bool TqvOracleInfo::NullOnlyWhenChanged() const {
  return true;
}

std::span<const TqvTypePos> TqvOracleInfo::LengthTypes() const {
  return oracleLengthTypes;
}

std::string TqvOracleInfo::UserExistsSQL(std::string_view user) const {
  // The name is upper-cased to match a user created through QuoteName.
  return Format("SELECT USERNAME FROM ALL_USERS WHERE USERNAME='%s'", {EscapeLiteral(UpperCase(user))});
}

std::string TqvOracleInfo::TablespaceExistsSQL(std::string_view name) const {
  // Upper-cased to match a tablespace created through QuoteName in CreateTablespaceSQL.
  return Format("SELECT NAME FROM V$TABLESPACE WHERE NAME='%s'", {EscapeLiteral(UpperCase(name))});
}

std::string TqvOracleInfo::CreateTablespaceSQL(std::string_view name, std::string_view dataFile,
                                               int size) const {
  // The size is in megabytes, so 100 gives SIZE 100M. The data file path goes in as a string
  // literal and is not upper-cased.
  return Format(
      "CREATE TABLESPACE %s DATAFILE %s SIZE %dM EXTENT MANAGEMENT LOCAL SEGMENT SPACE MANAGEMENT AUTO",
      {QuoteName(name), QuoteLiteral(dataFile), qvsql::Int(size)});
}

std::string TqvOracleInfo::DropTablespaceSQL(std::string_view name) const {
  // INCLUDING CONTENTS also drops the objects stored in the tablespace; without AND DATAFILES its
  // data file stays on disk.
  return Format("DROP TABLESPACE %s INCLUDING CONTENTS", {QuoteName(name)});
}

std::string TqvOracleInfo::DropUserSQL(std::string_view user) const {
  // CASCADE drops every object the user owns along with the user.
  return Format("DROP USER %s CASCADE", {QuoteName(user)});
}

std::string TqvOracleInfo::CreateUserSQL(std::string_view user, std::string_view password,
                                         std::string_view defaultTablespace,
                                         std::string_view temporaryTablespace) const {
  // The user and both tablespaces are quoted names, so QuoteName upper-cases them; the lines are
  // separated by CRLF.
  return Format(
      "CREATE USER %s PROFILE \"DEFAULT\"\r\n"
      "IDENTIFIED BY %s DEFAULT TABLESPACE %s\r\n"
      "TEMPORARY TABLESPACE %s\r\n"
      "ACCOUNT UNLOCK",
      {QuoteName(user), QuoteName(password), QuoteName(defaultTablespace), QuoteName(temporaryTablespace)});
}

std::string TqvOracleInfo::GrantSQL(std::string_view privilege, std::string_view user) const {
  // The privilege list is the program's own text; the user name comes from settings.
  return Format("GRANT %s TO %s", {privilege, QuoteBareName(user)});
}

const TqvCustomSQLInfo &TqvOracleParser::InfoClass() const {
  // The parser builds its statements from the Oracle dialect singleton.
  return TqvOracleInfo::Instance();
}

bool TqvOracleParser::ComparesClustered() const {
  // Clustering is not compared, matching a dialect that ignores the clustered flag.
  return false;
}

// ORA-00001: unique constraint violated.
const std::vector<long> &TqvOracleInfo::DuplicateKeyCodes() const {
  static const std::vector<long> codes = {1};
  return codes;
}

namespace {

// 12c and later: an identity column. A live column cannot become one; START WITH LIMIT VALUE moves
// its counter past the highest key.
constexpr std::string_view oracleIdentityOff[] = {"ALTER TABLE {table} MODIFY ({column} DROP IDENTITY)"};
constexpr std::string_view oracleIdentityReseed[] = {
    "ALTER TABLE {table} MODIFY ({column} GENERATED BY DEFAULT AS IDENTITY (START WITH LIMIT VALUE))"};

// Before 12c: a sequence of the table and a trigger that fills the column from it when an insert
// leaves it NULL. The sequence of a table dropped earlier goes first.
constexpr std::string_view oracleCounter[] = {
    "BEGIN EXECUTE IMMEDIATE 'DROP SEQUENCE {sequence}'; EXCEPTION WHEN OTHERS THEN NULL; END",
    "CREATE SEQUENCE {sequence} START WITH {next}",
    "CREATE OR REPLACE TRIGGER {trigger} BEFORE INSERT ON {table} FOR EACH ROW WHEN (NEW.{column} IS "
    "NULL)\r\n"
    "BEGIN\r\n  SELECT {sequence}.NEXTVAL INTO :NEW.{column} FROM DUAL;\r\nEND"};
// The trigger is dropped before its sequence, the reverse of the order they are created in.
constexpr std::string_view oracleDropCounter[] = {"DROP TRIGGER {trigger}", "DROP SEQUENCE {sequence}"};
constexpr std::string_view oracleSequenceReseed[] = {"DROP SEQUENCE {sequence}",
                                                     "CREATE SEQUENCE {sequence} START WITH {next}"};

// The identity form carries SinceVersion 12 and the counter form sets none. The identity form has
// no SwitchOn, since a live column cannot become an identity. The counter form reuses its Counter
// script as SwitchOn and its DropCounter script as SwitchOff, so switching a counter on or off
// means creating or dropping its sequence and trigger.
constexpr TqvIdentitySyntax oracleIdentity[] = {
    {
        .SinceVersion = 12,
        .Words = "GENERATED BY DEFAULT AS IDENTITY",
        .SwitchOff = oracleIdentityOff,
        .Reseed = oracleIdentityReseed,
        .ColumnsQuery = "SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = {tableText} AND "
                        "IDENTITY_COLUMN = 'YES'",
    },
    {
        .Counter = oracleCounter,
        .DropCounter = oracleDropCounter,
        .SwitchOn = oracleCounter,
        .SwitchOff = oracleDropCounter,
        .Reseed = oracleSequenceReseed,
        .ColumnsQuery = "SELECT COLUMN_NAME FROM USER_TRIGGER_COLS WHERE TRIGGER_NAME = {triggerText}"
                        " AND COLUMN_USAGE LIKE 'NEW%OUT'",
    },
};

} // namespace

std::span<const TqvIdentitySyntax> TqvOracleInfo::IdentityForms() const {
  // Both forms, in the order of the table above.
  return oracleIdentity;
}

// The foreign-key rules the engine writes, on update and on delete.
const TqvForeignKeyRules &TqvOracleInfo::ForeignKeyRules() const {
  // Oracle has no update rules; on delete it takes CASCADE and SET NULL.
  static constexpr std::string_view oracleDeleteRules[] = {"CASCADE", "SET NULL"};
  static const TqvForeignKeyRules rules = {{}, oracleDeleteRules};
  return rules;
}
