/*
 * Turns SQLite column declarations into ADO field descriptions and reads row values in the form
 * each column asks for. parse splits a declared type into a normalized name and up to two numbers.
 * DescribeDeclaredType maps that name, first by exact spelling and then by SQLite's affinity
 * substrings. DescribeColumns applies it to every result column. TypeUndeclaredColumns types
 * expression columns once a row is there, and ReadValue converts each stored value by the column's
 * ValueForm.
 */
#include "qvADO/sqlite/qvSQLiteColumns.h"

#include "qvCore/model/qvOleDbTypes.h"
#include "qvCore/text/qvSysUtils.h"

#include <charconv>
#include <sqlite3.h>

namespace qvsqlite {

namespace {

using namespace qvado;

struct DeclaredType {
  std::string Name; // upper case, blanks collapsed, without the parenthesis
  long long First = 0;
  long long Second = 0;
};

// For example, "decimal( 10 , 2 )" gives Name "DECIMAL" with First 10 and Second 2, and "double
// precision" gives "DOUBLE PRECISION". Any byte in the parenthesis other than a digit or a comma
// is ignored.
DeclaredType parse(const std::string &declared) {
  DeclaredType type;
  const std::size_t open = declared.find('(');
  for (char c : declared.substr(0, open)) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank)
      type.Name += char(std::toupper(static_cast<unsigned char>(c)));
    else if (!type.Name.empty() && type.Name.back() != ' ')
      type.Name += ' ';
  }
  while (!type.Name.empty() && type.Name.back() == ' ')
    type.Name.pop_back();
  if (open != std::string::npos) {
    long long *number = &type.First;
    for (std::size_t i = open + 1; i < declared.size() && declared[i] != ')'; ++i) {
      const char c = declared[i];
      // A number stops growing once it reaches 10^12, so a long run of digits cannot overflow long
      // long; any further digits are dropped.
      if (c >= '0' && c <= '9' && *number < 1'000'000'000'000LL)
        *number = *number * 10 + (c - '0');
      else if (c == ',')
        number = &type.Second;
    }
  }
  return type;
}

bool contains(const std::string &text, const char *part) {
  return text.find(part) != std::string::npos;
}

ValueForm set(TqvFieldInfo &field, int type, long long size, ValueForm form) {
  field.Type = type;
  field.DefinedSize = size;
  return form;
}

} // namespace

ValueForm DescribeDeclaredType(const std::string &declared, TqvFieldInfo &field) {
  const DeclaredType type = parse(declared);
  const std::string &n = type.Name;
  field.Precision = 0;
  field.NumericScale = 0;
  if (n.empty())
    return set(field, adVariant, 0, ValueForm::AsStored);
  // The names this system writes and their common spellings.
  if (n == "TINYINT")
    return set(field, adTinyInt, 1, ValueForm::Integer);
  if (n == "SMALLINT")
    return set(field, adSmallInt, 2, ValueForm::Integer);
  if (n == "INT" || n == "INTEGER" || n == "MEDIUMINT")
    return set(field, adInteger, 4, ValueForm::Integer);
  if (n == "BIGINT" || n == "INT8")
    return set(field, adBigInt, 8, ValueForm::Integer);
  if (n == "BIT" || n == "BOOLEAN" || n == "BOOL")
    return set(field, adBoolean, 2, ValueForm::Boolean);
  if (n == "FLOAT" || n == "REAL" || n == "DOUBLE" || n == "DOUBLE PRECISION")
    return set(field, adDouble, 8, ValueForm::Double);
  // Both decimal families are read as adNumeric text. MONEY and SMALLMONEY get a fixed precision
  // of 19 or 10 and a scale of 4. The others take their declared numbers, capped at 255, so a bare
  // "NUMERIC" gets 0 and 0.
  if (n == "DECIMAL" || n == "NUMERIC" || n == "MONEY" || n == "SMALLMONEY") {
    if (n == "MONEY" || n == "SMALLMONEY") {
      field.Precision = n == "MONEY" ? 19 : 10;
      field.NumericScale = 4;
    } else {
      field.Precision = int(std::min(type.First, 255LL));
      field.NumericScale = int(std::min(type.Second, 255LL));
    }
    return set(field, adNumeric, 0, ValueForm::Text);
  }
  if (n == "DATETIME" || n == "TIMESTAMP")
    return set(field, adDBTimeStamp, 0, ValueForm::Text);
  if (n == "DATE")
    return set(field, adDBDate, 0, ValueForm::Text);
  if (n == "TIME")
    return set(field, adDBTime, 0, ValueForm::Text);
  if (n == "CHAR" || n == "NCHAR" || n == "CHARACTER" || n == "NATIVE CHARACTER")
    return set(field, adWChar, type.First, ValueForm::Text);
  if (n == "TEXT" || n == "NTEXT" || n == "CLOB")
    return set(field, adLongVarWChar, 0, ValueForm::Text);
  if (n == "BLOB" || n == "IMAGE")
    return set(field, adLongVarBinary, 0, ValueForm::Binary);
  if (n == "VARBINARY")
    return set(field, adVarBinary, type.First, ValueForm::Binary);
  if (n == "BINARY")
    return set(field, adBinary, type.First, ValueForm::Binary);
  // Any other name by SQLite's own affinity rules.
  if (contains(n, "INT"))
    return set(field, adBigInt, 8, ValueForm::Integer);
  // Sized text names become adVarWChar: "VARCHAR(40)" has size 40, while a bare "VARCHAR" becomes
  // adLongVarWChar of size 0.
  if (contains(n, "CHAR") || contains(n, "CLOB") || contains(n, "TEXT"))
    return set(field, type.First > 0 ? adVarWChar : adLongVarWChar, type.First, ValueForm::Text);
  if (contains(n, "BLOB"))
    return set(field, adLongVarBinary, 0, ValueForm::Binary);
  if (contains(n, "REAL") || contains(n, "FLOA") || contains(n, "DOUB"))
    return set(field, adDouble, 8, ValueForm::Double);
  return set(field, adVariant, 0, ValueForm::AsStored);
}

std::vector<ResultColumn> DescribeColumns(sqlite3_stmt *stmt, bool describeBase) {
  const int count = sqlite3_column_count(stmt);
  std::vector<ResultColumn> columns(std::size_t(std::max(count, 0)));
  sqlite3 *db = sqlite3_db_handle(stmt);
  for (int i = 0; i < count; ++i) {
    ResultColumn &column = columns[std::size_t(i)];
    const char *name = sqlite3_column_name(stmt, i);
    column.Field.Name = name ? name : "";
    const char *declared = sqlite3_column_decltype(stmt, i);
    column.Undeclared = declared == nullptr;
    column.Form = DescribeDeclaredType(declared ? declared : "", column.Field);
    // Both names are null for expression columns; such columns get no base table, nullability or
    // auto-increment here.
    const char *table = sqlite3_column_table_name(stmt, i);
    const char *origin = sqlite3_column_origin_name(stmt, i);
    if (!table || !origin)
      continue;
    if (describeBase) {
      column.Field.BaseTable = table;
      column.Field.BaseColumn = origin;
    }
    // These are read even when describeBase is false. If the lookup fails, the field keeps the
    // values TqvFieldInfo already had.
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, i), table, origin, nullptr,
                                      nullptr, &notNull, &primaryKey, &autoIncrement) == SQLITE_OK) {
      column.Field.Nullable = notNull == 0;
      column.Field.AutoIncrement = autoIncrement != 0;
    }
  }
  return columns;
}

void TypeUndeclaredColumns(sqlite3_stmt *stmt, std::vector<ResultColumn> &columns) {
  // Only columns still flagged Undeclared change, and the flag is cleared, so the second call
  // after Session::Run's row loop leaves already typed columns alone.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    ResultColumn &column = columns[i];
    if (!column.Undeclared)
      continue;
    column.Undeclared = false;
    // The class of the current value decides. NULL and text fall into the default branch and give
    // adLongVarWChar. The form stays AsStored, so later rows of another class come through
    // unchanged.
    switch (sqlite3_column_type(stmt, int(i))) {
    case SQLITE_INTEGER:
      column.Field.Type = adBigInt;
      column.Field.DefinedSize = 8;
      break;
    case SQLITE_FLOAT:
      column.Field.Type = adDouble;
      column.Field.DefinedSize = 8;
      break;
    case SQLITE_BLOB:
      column.Field.Type = adLongVarBinary;
      break;
    default:
      column.Field.Type = adLongVarWChar;
      break;
    }
  }
}

std::string DoubleText(double value) {
  // The shortest round-trip form of a double needs at most 24 characters, so 64 bytes always
  // suffice and result.ptr marks the end of the text.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The stored class is chosen first, then the column form picks the conversion. For example,
// integer 1 becomes true in a BOOLEAN column and "1" in a DECIMAL column, while 2.5 stored in an
// INTEGER column stays the double 2.5.
TqvVariant ReadValue(sqlite3_stmt *stmt, int column, ValueForm form) {
  switch (sqlite3_column_type(stmt, column)) {
  case SQLITE_NULL:
    return {};
  case SQLITE_INTEGER: {
    const std::int64_t value = sqlite3_column_int64(stmt, column);
    switch (form) {
    case ValueForm::Boolean:
      return TqvVariant(value != 0);
    case ValueForm::Double:
      return TqvVariant(double(value));
    case ValueForm::Text:
      return TqvVariant(std::to_string(value));
    default:
      return TqvVariant(value);
    }
  }
  case SQLITE_FLOAT: {
    const double value = sqlite3_column_double(stmt, column);
    if (form == ValueForm::Text)
      return TqvVariant(DoubleText(value));
    return TqvVariant(value);
  }
  case SQLITE_TEXT: {
    const auto *text = sqlite3_column_text(stmt, column);
    // The text is fetched before its byte count, so the size is that of the UTF-8 text just
    // returned.
    const auto size = std::size_t(sqlite3_column_bytes(stmt, column));
    if (form == ValueForm::Binary)
      return TqvVariant(TqvBytes(text, text + size));
    return TqvVariant(std::string(reinterpret_cast<const char *>(text), size));
  }
  // This branch takes SQLITE_BLOB. A zero-length blob comes back as a null pointer and is handed
  // out as empty bytes, not NULL.
  default: {
    const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(stmt, column));
    const auto size = std::size_t(sqlite3_column_bytes(stmt, column));
    return TqvVariant(bytes ? TqvBytes(bytes, bytes + size) : TqvBytes());
  }
  }
}

} // namespace qvsqlite
