/*
 * The Common dialect that every engine derives from: ANSI-style statement texts, empty texts where
 * the Common dialect has no statement, and the type, quoting and foreign-key services that derived
 * dialects reuse or override. A live column's OLE DB code becomes a position through
 * CommonColumnPosition and then a type name of DataTypeClass through MapColumnType. TypeText
 * resolves a type name across vocabularies, and TypeCapacity, IsLengthlessType and
 * IgnoresPrecision build on it. QuoteName picks pattern quoting or NeedsDelimiters/DelimitName
 * depending on QuotePattern. The only state is constant tables and function-local statics.
 */
#include "qvDB/sql/qvCustomSQLInfo.h"

#include "qvCore/model/qvDBInfo.h"
#include "qvCore/model/qvOleDbTypes.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvReservedWords.h"
#include "qvDB/sql/qvSQLText.h"

#include <algorithm>
#include <array>

using qvsql::Format;

namespace {

// Character and binary types are written with their length. (Binary types count
// here too: without a length SQL Server makes them one byte wide and MySQL rejects
// VARBINARY.)
constexpr std::array<TqvTypePos, 6> lengthTypes = {tpChar,     tpNChar,  tpVarChar,
                                                   tpNVarChar, tpBinary, tpVarBinary};

// Types whose live columns are never altered in place.
constexpr std::array<TqvTypePos, 6> unalterableTypes = {tpText,      tpImage,  tpNText,
                                                        tpTimestamp, tpBinary, tpVarBinary};

// OLE DB type codes and the type position each one reads as. Bytes (adBinary) and the
// character codes adChar, adWChar, adVarChar and adVarWChar are decided by the column's lengths.
struct TypeCode {
  // The OLE DB type code compared with the column's DataType.
  int code;
  TqvTypePos pos;
};
using namespace qvado;
// Scanned front to back by CommonColumnPosition, so the first entry with a matching code wins; a
// code missing here (and not handled by the switch) reads as tpUnknown.
constexpr TypeCode typeCodes[] = {{adSmallInt, tpSmallInt},
                                  {adUnsignedSmallInt, tpSmallInt},
                                  {adInteger, tpInt},
                                  {adUnsignedInt, tpInt},
                                  {adSingle, tpReal},
                                  {adDouble, tpFloat},
                                  {adCurrency, tpMoney},
                                  {adDate, tpDate},
                                  {adDBDate, tpDate},
                                  {adBSTR, tpNText},
                                  {adLongVarWChar, tpNText},
                                  {adBoolean, tpBit},
                                  {adDecimal, tpDecimal},
                                  {adTinyInt, tpTinyInt},
                                  {adUnsignedTinyInt, tpTinyInt},
                                  {adBigInt, tpBigInt},
                                  {adUnsignedBigInt, tpBigInt},
                                  {adFileTime, tpDateTime},
                                  {adDBTime, tpDateTime},
                                  {adDBTimeStamp, tpDateTime},
                                  {adDBFileTime, tpDateTime},
                                  {adNumeric, tpNumeric},
                                  {adVarNumeric, tpNumeric},
                                  {adLongVarChar, tpText},
                                  {adVarBinary, tpVarBinary},
                                  {adLongVarBinary, tpImage}};

// The date and time functions of every engine, by the standard name of what each gives.
constexpr TqvDefaultExpression commonExpressions[] = {{"CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP"},
                                                      {"CURRENT_TIMESTAMP", "NOW()"},
                                                      {"CURRENT_TIMESTAMP", "LOCALTIMESTAMP"},
                                                      {"CURRENT_TIMESTAMP", "GETDATE()"},
                                                      {"CURRENT_TIMESTAMP", "SYSDATETIME()"},
                                                      {"CURRENT_TIMESTAMP", "SYSDATE"},
                                                      {"CURRENT_TIMESTAMP", "SYSTIMESTAMP"},
                                                      {"CURRENT_TIMESTAMP", "CURRENT TIMESTAMP"},
                                                      {"CURRENT_DATE", "CURRENT_DATE"},
                                                      {"CURRENT_DATE", "CURDATE()"},
                                                      {"CURRENT_DATE", "CURRENT DATE"},
                                                      {"CURRENT_DATE", "DATE()"},
                                                      {"CURRENT_DATE", "TODAY()"},
                                                      {"CURRENT_TIME", "CURRENT_TIME"},
                                                      {"CURRENT_TIME", "CURTIME()"},
                                                      {"CURRENT_TIME", "CURRENT TIME"},
                                                      {"CURRENT_TIME", "TIME()"}};

// Character kinds 1 to 6 of a column (fixed/variable, single/multi-byte, long).
constexpr TqvTypePos characterKinds[] = {tpChar, tpNChar, tpVarChar, tpNVarChar, tpText, tpNText};

// The rule a key holds without a rule clause, and the other texts meaning it.
constexpr std::string_view kNoAction = "NO ACTION";
// Callers trim the rule first; the comparison ignores case, so "restrict" and "" both count as NO
// ACTION and AddForeignKeySQL writes no clause for them.
bool meansNoAction(std::string_view rule) {
  return rule.empty() || SameText(rule, kNoAction) || SameText(rule, "RESTRICT");
}

// The rules of the SQL standard.
constexpr std::string_view standardRules[] = {"CASCADE", "SET NULL", "SET DEFAULT", "NO ACTION", "RESTRICT"};
// Update and delete accept the same five rules here; a dialect overriding ForeignKeyRules can
// narrow either list.
const TqvForeignKeyRules commonForeignKeyRules = {standardRules, standardRules};

} // namespace

// Uses only the column's code, flags and lengths, never the dialect, so it is static and each
// derived dialect gets the same position for the same column.
TqvTypePos TqvCustomSQLInfo::CommonColumnPosition(const TqvResRecordInfo &column) {
  switch (column.DataType) {
  // A long column or one over 8000 bytes is image; for example Length 9000 gives tpImage, Length
  // 16 fixed gives tpBinary, Length 16 variable gives tpVarBinary.
  case qvado::adBinary:
    // Bytes of variable length read as varbinary: reading them as binary would turn every
    // varbinary column into a fixed one on the next synchronisation.
    if (column.IsLong() || column.Length > 8000)
      return tpImage;
    return column.IsFixedLength() ? tpBinary : tpVarBinary;
  case qvado::adChar:
  case qvado::adWChar:
  case qvado::adVarChar:
  // CharacterKind 1 to 6 indexes characterKinds one-based: kind 3 gives tpVarChar, kind 6 gives
  // tpNText; 0 or anything above 6 gives tpUnknown.
  case qvado::adVarWChar: {
    const int kind = column.CharacterKind();
    return (kind >= 1 && kind <= 6) ? characterKinds[kind - 1] : tpUnknown;
  }
  default:
    for (const TypeCode &entry : typeCodes)
      if (entry.code == column.DataType)
        return entry.pos;
    return tpUnknown;
  }
}

// The position is turned into this dialect's type name, so the same column gets each engine's own
// spelling.
std::string TqvCustomSQLInfo::MapColumnType(const TqvResRecordInfo &column) const {
  return DataTypeClass().TypeOf(CommonColumnPosition(column));
}

// The catalogue's type text is ignored here, and Kept is always true.
TqvLiveType TqvCustomSQLInfo::LiveColumnType(const TqvResRecordInfo &column, std::string_view) const {
  return {MapColumnType(column), true};
}

// A function-local static, built on first call and shared by every caller; the protected
// constructor keeps other code from making more instances.
const TqvCustomSQLInfo &TqvCustomSQLInfo::Instance() {
  static const TqvCustomSQLInfo instance;
  return instance;
}

const TqvSQLDataType &TqvCustomSQLInfo::DataTypeClass() const {
  return TqvSQLDataType::Instance();
}

std::string TqvCustomSQLInfo::EngineName() const {
  return "Common";
}

// The file name and size are ignored; only the quoted name is written.
std::string TqvCustomSQLInfo::CreateDatabaseSQL(std::string_view name, std::string_view, int) const {
  return Format("CREATE DATABASE %s", {QuoteName(name)});
}

// Empty: the Common dialect has no such query.
std::string TqvCustomSQLInfo::TableExistsSQL(std::string_view, std::string_view) const {
  return {};
}

std::string TqvCustomSQLInfo::DatabaseExistsSQL(std::string_view) const {
  return {};
}

std::string TqvCustomSQLInfo::DropTableSQL(std::string_view table) const {
  return Format("DROP TABLE %s", {QuoteName(table)});
}

std::string TqvCustomSQLInfo::AddPrimaryKeySQL(std::string_view table, std::string_view name,
                                               std::string_view columns, bool clustered) const {
  // When not clustered the empty word leaves two blanks before the column list; columns is
  // inserted as given, not through QuoteName.
  return Format("ALTER TABLE %s ADD CONSTRAINT %s PRIMARY KEY %s (%s)",
                {QuoteName(table), QuoteName(name), clustered ? "CLUSTERED" : "", columns});
}

// For example unique true and clustered false give "UNIQUE NONCLUSTERED".
std::string TqvCustomSQLInfo::ConstraintKind(bool unique, bool clustered) const {
  return std::string(unique ? "UNIQUE " : "") + (clustered ? "CLUSTERED" : "NONCLUSTERED");
}

std::string TqvCustomSQLInfo::AddConstraintSQL(std::string_view table, std::string_view name,
                                               std::string_view columns, bool unique, bool clustered) const {
  return Format("ALTER TABLE %s ADD CONSTRAINT %s %s (%s) ",
                {QuoteName(table), QuoteName(name), ConstraintKind(unique, clustered), columns});
}

std::string TqvCustomSQLInfo::CreateIndexSQL(std::string_view table, std::string_view name,
                                             std::string_view columns, bool unique, bool clustered,
                                             std::string_view) const {
  // For example "CREATE UNIQUE CLUSTERED INDEX name ON table (cols) "; the owner argument is not
  // used.
  return Format("CREATE %s INDEX %s ON %s (%s) ",
                {ConstraintKind(unique, clustered), QuoteName(name), QuoteName(table), columns});
}

std::string TqvCustomSQLInfo::DropConstraintSQL(std::string_view table, std::string_view name) const {
  return Format("ALTER TABLE %s DROP CONSTRAINT %s", {QuoteName(table), QuoteName(name)});
}

// Goes through the virtual DropConstraintSQL, so a dialect that overrides that one changes this
// too.
std::string TqvCustomSQLInfo::DropPrimaryKeySQL(std::string_view table, std::string_view name) const {
  return DropConstraintSQL(table, name);
}

std::string TqvCustomSQLInfo::DropIndexSQL(std::string_view table, std::string_view name) const {
  // The index is named through its table: "t"."i" when both need delimiters.
  return Format("DROP INDEX %s", {QuoteName(table) + "." + QuoteName(name)});
}

std::string TqvCustomSQLInfo::AddForeignKeySQL(std::string_view fkTable, std::string_view fkName,
                                               std::string_view fkColumns, std::string_view pkTable,
                                               std::string_view pkColumns, std::string_view updateRule,
                                               std::string_view deleteRule) const {
  // Holds the ON clauses, each starting with a blank; stays empty when both rules build to NO
  // ACTION.
  std::string rules;
  auto clause = [&](const char *event, bool onDelete, std::string_view rule) {
    // BuiltForeignKeyRule turns no rule, RESTRICT and any rule this dialect cannot make into NO
    // ACTION, which is then left out. Example: update "" and delete "cascade" give " ON DELETE
    // CASCADE".
    const std::string built = BuiltForeignKeyRule(onDelete, rule);
    if (built != kNoAction)
      rules += Format(" ON %s %s", {event, built});
  };
  // UPDATE is always appended before DELETE, whatever order the rules arrive in.
  clause("UPDATE", false, updateRule);
  clause("DELETE", true, deleteRule);
  return Format("ALTER TABLE %s ADD CONSTRAINT %s FOREIGN KEY (%s) REFERENCES %s (%s) %s",
                {QuoteName(fkTable), QuoteName(fkName), fkColumns, QuoteName(pkTable), pkColumns, rules});
}

std::string TqvCustomSQLInfo::CreateTableSQL(std::string_view table, std::string_view columnClauses) const {
  return Format("CREATE TABLE %s (%s)", {QuoteName(table), columnClauses});
}

std::string TqvCustomSQLInfo::AddColumnSQL(std::string_view table, std::string_view columnClause) const {
  return Format("ALTER TABLE %s ADD %s", {QuoteName(table), columnClause});
}

std::string TqvCustomSQLInfo::AlterColumnSQL(std::string_view table, std::string_view columnClause) const {
  return Format("ALTER TABLE %s ALTER COLUMN %s", {QuoteName(table), columnClause});
}

std::string TqvCustomSQLInfo::DropColumnSQL(std::string_view table, std::string_view column) const {
  // The column goes through QuoteBareName, so a plain, non-reserved column name is written without
  // delimiters.
  return Format("ALTER TABLE %s DROP COLUMN %s", {QuoteName(table), QuoteBareName(column)});
}

std::string TqvCustomSQLInfo::SetDefaultSQL(std::string_view table, std::string_view column,
                                            std::string_view value) const {
  // value is inserted verbatim, as a DEFAULT clause writes it, with literals already quoted.
  return Format("ALTER TABLE %s ALTER COLUMN %s SET DEFAULT %s",
                {QuoteName(table), QuoteName(column), value});
}

std::string TqvCustomSQLInfo::DropDefaultValueSQL(std::string_view table, std::string_view column) const {
  return Format("ALTER TABLE %s ALTER COLUMN %s DROP DEFAULT", {QuoteName(table), QuoteName(column)});
}

std::string TqvCustomSQLInfo::RenameColumnSQL(std::string_view table, std::string_view oldName,
                                              std::string_view newName, std::string_view) const {
  // The column clause is not needed for a RENAME COLUMN statement and is ignored.
  return Format("ALTER TABLE %s RENAME COLUMN %s TO %s",
                {QuoteName(table), QuoteName(oldName), QuoteName(newName)});
}

std::string TqvCustomSQLInfo::DeleteAllSQL(std::string_view table) const {
  return Format("DELETE FROM %s", {QuoteName(table)});
}

std::string TqvCustomSQLInfo::CountRowsSQL(std::string_view table) const {
  return Format("SELECT COUNT(1) FROM %s", {QuoteName(table)});
}

std::string TqvCustomSQLInfo::DefaultConstraintSQL(std::string_view, std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::HelpColumnsSQL(std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::TableKeysSQL(std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::IfExistsSQL(std::string_view) const {
  return {};
}

std::string TqvCustomSQLInfo::ConstraintsSQL(std::string_view, std::string_view, std::string_view) const {
  return {};
}

std::string TqvCustomSQLInfo::DisableConstraintSQL(std::string_view, std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::EnableConstraintSQL(std::string_view, std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::CountNullsSQL(std::string_view table, std::string_view column) const {
  // Both names are delimited by QuoteName; the count is of rows whose column IS NULL.
  return Format("SELECT COUNT(1) FROM %s WHERE %s IS NULL", {QuoteName(table), QuoteName(column)});
}

// No session setup statements for the Common dialect.
std::vector<std::string> TqvCustomSQLInfo::SessionSetupSQL() const {
  return {};
}

std::string TqvCustomSQLInfo::ForeignKeyChecksSQL(bool) const {
  return {};
}

// With a pattern every name is quoted, even a plain one; without one a name is delimited only when
// NeedsDelimiters says so, and an empty name is returned as is.
std::string TqvCustomSQLInfo::QuoteName(std::string_view name) const {
  const std::string pattern = QuotePattern();
  if (pattern.empty())
    return (name.empty() || !NeedsDelimiters(name)) ? std::string(name) : DelimitName(name);
  // The character after "%s" closes the quoted name; inside it is doubled.
  const auto at = pattern.find("%s");
  // The closer is the character right after "%s". With the pattern "[%s]", "%s" is at 1, the
  // closer is ']', and a]b becomes [a]]b]. When "%s" ends the pattern or is missing, nothing is
  // doubled.
  const bool hasCloser = at != std::string::npos && at + 2 < pattern.size();
  return Format(pattern, {hasCloser ? qvsql::DoubleChar(name, pattern[at + 2]) : std::string(name)});
}

// Inner double quotes are doubled: a"b becomes "a""b".
std::string TqvCustomSQLInfo::DelimitName(std::string_view name) const {
  return "\"" + qvsql::DoubleChar(name, '"') + "\"";
}

std::string TqvCustomSQLInfo::CaseName(std::string_view name) const {
  return std::string(name);
}

// An empty pattern sends QuoteName down the NeedsDelimiters path.
std::string TqvCustomSQLInfo::QuotePattern() const {
  return {};
}

// Each step runs only when the earlier ones gave nothing, so a name this vocabulary knows is never
// replaced through another vocabulary's meaning.
std::string TqvCustomSQLInfo::TypeText(std::string_view name, int precision, int scale) const {
  const TqvSQLDataType &types = DataTypeClass();
  // A common name first, then a name of this vocabulary (its own types included: MySQL's
  // DATE must not become the DATETIME another vocabulary's "date" stands for), then a
  // name of another vocabulary by its common position.
  std::string result = types.FromCommonType(name);
  if (result.empty())
    result = types.OwnType(name);
  if (result.empty())
    result = types.TypeName(types.IndexOfType(name));
  // Last resort: translate the name to its common name with TransClass, then into this vocabulary.
  if (result.empty())
    result = types.FromCommonType(TransClass().ToCommonType(name));
  // A name no step recognises is kept as given.
  if (result.empty())
    result = name;
  // A precision or scale not given (negative) counts as 0; precisions go beyond 255 (PostgreSQL
  // takes 1000 digits).
  precision = std::max(precision, 0);
  scale = std::max(scale, 0);
  if (HasPrecisionAndScale(result) && (precision != 0 || scale != 0))
    result += Format("(%d, %d)", {qvsql::Int(precision), qvsql::Int(scale)});
  return result;
}

std::span<const TqvTypePos> TqvCustomSQLInfo::LengthTypes() const {
  return lengthTypes;
}

// The name is resolved through TypeText before the comparison, which ignores case; any name
// matching no LengthTypes entry, unknown names included, counts as lengthless.
bool TqvCustomSQLInfo::IsLengthlessType(std::string_view name) const {
  const std::string text = TypeText(name, 0, 0);
  const TqvSQLDataType &types = DataTypeClass();
  for (TqvTypePos pos : LengthTypes())
    if (SameText(text, types.TypeOf(pos)))
      return false;
  return true;
}

// Compares the name as given with the six unalterable positions' names, without TypeText
// resolution; a name matching none is alterable.
bool TqvCustomSQLInfo::IsAlterableType(std::string_view name) const {
  const TqvSQLDataType &types = DataTypeClass();
  for (TqvTypePos pos : unalterableTypes)
    if (SameText(name, types.TypeOf(pos)))
      return false;
  return true;
}

// Precision and scale matter for the type TypeText writes them with: NUMBER,
// numeric, and MySQL's DECIMAL (without it, a changed precision would never be
// altered on MySQL).
bool TqvCustomSQLInfo::IgnoresPrecision(std::string_view name) const {
  // False, so precision matters, for NUMBER, numeric, or a name that is or resolves to a
  // precision-and-scale type; "NUMBER" returns false, "int" returns true unless it resolves to
  // one.
  return !SameText(name, "NUMBER") && !SameText(name, "numeric") && !HasPrecisionAndScale(name) &&
         !HasPrecisionAndScale(TypeText(name, 0, 0));
}

// The exact types: a decimal(12,2) is written with both, on every engine.
bool TqvCustomSQLInfo::HasPrecisionAndScale(std::string_view name) const {
  const TqvSQLDataType &types = DataTypeClass();
  // Compared without case against this vocabulary's numeric and decimal names only.
  return SameText(name, types.NumericType()) || SameText(name, types.DecimalType());
}

TqvTypeCapacity TqvCustomSQLInfo::TypeCapacity(const TqvResRecordInfo &column) const {
  // The type name is resolved first so that a name of another vocabulary still finds its position;
  // a negative length counts as 0.
  const std::string type = TypeText(column.TypeName, 0, 0);
  const int length = std::max(column.Length, 0);
  TqvTypeCapacity capacity;
  // Records an exact type: Digits and Scale as given.
  auto exact = [&](int digits, int scale) {
    capacity.Family = TqvTypeFamily::Exact;
    capacity.Digits = digits;
    capacity.Scale = scale;
  };
  // Records a character or binary type with its largest length (0 for the long types) and whether
  // it is wide.
  auto text = [&](TqvTypeFamily family, int most, bool wide) {
    capacity.Family = family;
    capacity.Length = most;
    capacity.Wide = wide;
  };
  switch (DataTypeClass().IndexOfType(type)) {
  case tpBit:
    exact(1, 0);
    break;
  case tpTinyInt:
    exact(3, 0);
    break;
  case tpSmallInt:
    exact(5, 0);
    break;
  case tpInt:
    exact(10, 0);
    break;
  case tpBigInt:
    exact(19, 0);
    break;
  case tpSmallMoney:
    exact(6, 4);
    break;
  case tpMoney:
    exact(15, 4);
    break;
  case tpDecimal:
  case tpNumeric:
    // Digits excludes the scale: decimal(12,2) gives Digits 10, Scale 2. A precision of 0 or less
    // gives 38 and 38, and a negative scale counts as 0.
    if (column.Precision > 0)
      exact(column.Precision - std::max(column.Scale, 0), std::max(column.Scale, 0));
    else
      exact(38, 38);
    break;
  case tpFloat:
    capacity.Family = TqvTypeFamily::Approximate;
    capacity.Digits = 15;
    break;
  case tpReal:
    capacity.Family = TqvTypeFamily::Approximate;
    capacity.Digits = 7;
    break;
  case tpDateTime:
  case tpTimestamp:
    // Datetime and timestamp get Scale 1; date keeps the default scale, telling the two apart.
    capacity.Family = TqvTypeFamily::DateTime;
    capacity.Scale = 1;
    break;
  case tpDate:
    capacity.Family = TqvTypeFamily::DateTime;
    break;
  case tpChar:
  case tpVarChar:
    text(TqvTypeFamily::Character, length, false);
    break;
  case tpNChar:
  case tpNVarChar:
    text(TqvTypeFamily::Character, length, true);
    break;
  case tpText:
    // Long text and image types report length 0 whatever length the column has.
    text(TqvTypeFamily::Character, 0, false);
    break;
  case tpNText:
    text(TqvTypeFamily::Character, 0, true);
    break;
  case tpBinary:
  case tpVarBinary:
    text(TqvTypeFamily::Binary, length, false);
    break;
  case tpImage:
    text(TqvTypeFamily::Binary, 0, false);
    break;
  default:
    // An unknown position records only the resolved type name; Family stays at TqvTypeCapacity's
    // default.
    capacity.Type = type;
    break;
  }
  return capacity;
}

const TqvForeignKeyRules &TqvCustomSQLInfo::ForeignKeyRules() const {
  return commonForeignKeyRules;
}

// Trims first; no rule, NO ACTION and RESTRICT are always made (without a clause). Any other rule
// must match, ignoring case, an entry of the delete or update list: " set null" on the Common list
// gives true.
bool TqvCustomSQLInfo::MakesForeignKeyRule(bool onDelete, std::string_view rule) const {
  const std::string text = Trim(rule);
  if (meansNoAction(text))
    return true;
  const std::span<const std::string_view> rules =
      onDelete ? ForeignKeyRules().Delete : ForeignKeyRules().Update;
  return std::any_of(rules.begin(), rules.end(),
                     [&](std::string_view known) { return SameText(known, text); });
}

// For example " cascade" gives "CASCADE"; a rule the lists lack, such as "SET NOTHING", gives "NO
// ACTION", so AddForeignKeySQL writes no clause for it.
std::string TqvCustomSQLInfo::BuiltForeignKeyRule(bool onDelete, std::string_view rule) const {
  const std::string text = Trim(rule);
  if (meansNoAction(text) || !MakesForeignKeyRule(onDelete, text))
    return std::string(kNoAction);
  return UpperCase(text);
}

bool TqvCustomSQLInfo::HasPrimaryKeyName() const {
  return false;
}
bool TqvCustomSQLInfo::IsUserTable(std::string_view) const {
  return true;
}
std::string TqvCustomSQLInfo::DescKeyword() const {
  return "DESC";
}
std::string TqvCustomSQLInfo::PrimaryKeyType() const {
  return "PRIMARY KEY";
}
// The Common dialect keeps every length unchanged.
int TqvCustomSQLInfo::AdjustLength(int length) const {
  return length;
}
bool TqvCustomSQLInfo::DefaultBeforeNull() const {
  return true;
}
std::string TqvCustomSQLInfo::ColumnDescriptionsSQL(std::string_view, std::string_view) const {
  return {};
}

bool TqvCustomSQLInfo::BackslashEscapes() const {
  return false;
}

// State 23505 matches on every engine; a native error of 0 never matches, and with the Common
// dialect's empty code list only the state can match.
bool TqvCustomSQLInfo::IsDuplicateKeyError(std::string_view sqlState, long nativeError) const {
  const std::vector<long> &codes = DuplicateKeyCodes();
  return sqlState == "23505" ||
         (nativeError != 0 && std::find(codes.begin(), codes.end(), nativeError) != codes.end());
}

const std::vector<long> &TqvCustomSQLInfo::DuplicateKeyCodes() const {
  // A static empty list, so the returned reference stays valid after the call.
  static const std::vector<long> none;
  return none;
}

bool TqvCustomSQLInfo::ReadsColumnDescriptions() const {
  return false;
}
bool TqvCustomSQLInfo::NullOnlyWhenChanged() const {
  return false;
}
bool TqvCustomSQLInfo::AlterRedefinesColumn() const {
  return false;
}

bool TqvCustomSQLInfo::ShrinksIndexesOfDroppedColumns() const {
  return false;
}
bool TqvCustomSQLInfo::RenamesColumns() const {
  return true;
}

// Order matters: spellingOf in qvColumnDefault.cpp writes the first spelling of a standard name,
// so the Common dialect writes CURRENT_TIMESTAMP, CURRENT_DATE and CURRENT_TIME as themselves.
std::span<const TqvDefaultExpression> TqvCustomSQLInfo::DefaultExpressions() const {
  return commonExpressions;
}

std::string TqvCustomSQLInfo::UserExistsSQL(std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::TablespaceExistsSQL(std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::CreateTablespaceSQL(std::string_view, std::string_view, int) const {
  return {};
}
std::string TqvCustomSQLInfo::DropTablespaceSQL(std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::DropUserSQL(std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::CreateUserSQL(std::string_view, std::string_view, std::string_view,
                                            std::string_view) const {
  return {};
}
std::string TqvCustomSQLInfo::GrantSQL(std::string_view, std::string_view) const {
  return {};
}

// Single quotes are doubled: O'Brien becomes O''Brien.
std::string TqvCustomSQLInfo::EscapeLiteral(std::string_view text) const {
  return qvsql::DoubleChar(text, '\'');
}

std::string TqvCustomSQLInfo::QuoteLiteral(std::string_view text) const {
  return "'" + EscapeLiteral(text) + "'";
}

// For example a plain, non-reserved name comes out bare, while "order line" goes through
// QuoteName.
std::string TqvCustomSQLInfo::QuoteBareName(std::string_view name) const {
  return (name.empty() || !NeedsDelimiters(name)) ? std::string(name) : QuoteName(name);
}

bool TqvCustomSQLInfo::NeedsDelimiters(std::string_view name) const {
  // Delimiters are needed when the name is not a plain identifier or when the engine's reserved
  // words hold it.
  return !qvsql::IsPlainIdentifier(name) || ReservedWords().Contains(name);
}

std::span<const TqvIdentitySyntax> TqvCustomSQLInfo::IdentityForms() const {
  return {};
}

// Forms are newest first, so the first form whose SinceVersion is at or below the server's version
// is the newest it supports: forms since 12 and 8 with server 10 give the since-8 form. A version
// of 0 or less gives the first form; no match, and the Common dialect's empty list, give nullptr.
const TqvIdentitySyntax *TqvCustomSQLInfo::IdentityForm(int serverVersion) const {
  for (const TqvIdentitySyntax &form : IdentityForms())
    if (serverVersion <= 0 || form.SinceVersion <= serverVersion)
      return &form;
  return nullptr;
}

// Empty: the Common dialect adds no key together with a column.
std::string TqvCustomSQLInfo::AddColumnWithKeySQL(std::string_view, std::string_view, std::string_view,
                                                  std::string_view, bool) const {
  return {};
}
