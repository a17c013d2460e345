/*
 * Derives the OLE DB type code, the fixed-length and long flags, and the length, precision and
 * scale of a column from its declared SQLite type text. The part before any parenthesis is
 * upper-cased with runs of blanks made single. It is then looked up in a table of common names, or
 * else classed by substring tests in SQLite's affinity order. The numbers in parentheses fill the
 * length of character and binary kinds or the precision and scale of exact numbers, while integer
 * and approximate kinds take their precision from the table.
 */
#include "qvDB/engines/SQLite/qvSQLiteColumnType.h"

#include "qvCore/model/qvOleDbTypes.h"
#include "qvCore/text/qvSysUtils.h"

#include <cctype>
#include <vector>

using namespace qvado;

namespace {

// The kind decides which part of the result the numbers in parentheses fill in SQLiteColumnType.
enum class Kind { Integer, Approximate, Exact, Character, Binary, Other };

struct Named {
  const char *name;
  int type;
  Kind kind;
  bool variable; // the length varies (VARCHAR) or is not fixed by the type (TEXT)
  int precision; // of integer and approximate numbers; 0 for the others
};

// Declared names as SQLite's users write them, blanks between words made single.
const Named *named(const std::string &base) {
  // Lookup compares the normalized name for equality, so spellings such as "INT UNSIGNED" or
  // "VARCHAR2" miss this table and fall through to byAffinity.
  static const Named types[] = {
      {"TINYINT", adTinyInt, Kind::Integer, false, 3},
      {"SMALLINT", adSmallInt, Kind::Integer, false, 5},
      {"INT2", adSmallInt, Kind::Integer, false, 5},
      {"MEDIUMINT", adInteger, Kind::Integer, false, 10},
      {"INT", adInteger, Kind::Integer, false, 10},
      {"INTEGER", adInteger, Kind::Integer, false, 10},
      {"BIGINT", adBigInt, Kind::Integer, false, 19},
      {"INT8", adBigInt, Kind::Integer, false, 19},
      {"UNSIGNED BIG INT", adBigInt, Kind::Integer, false, 19},
      {"REAL", adDouble, Kind::Approximate, false, 15},
      {"FLOAT", adDouble, Kind::Approximate, false, 15},
      {"DOUBLE", adDouble, Kind::Approximate, false, 15},
      {"DOUBLE PRECISION", adDouble, Kind::Approximate, false, 15},
      {"DECIMAL", adNumeric, Kind::Exact, false, 0},
      {"NUMERIC", adNumeric, Kind::Exact, false, 0},
      {"MONEY", adNumeric, Kind::Exact, false, 0},
      {"CHAR", adWChar, Kind::Character, false, 0},
      {"CHARACTER", adWChar, Kind::Character, false, 0},
      {"NCHAR", adWChar, Kind::Character, false, 0},
      {"NATIVE CHARACTER", adWChar, Kind::Character, false, 0},
      {"VARCHAR", adWChar, Kind::Character, true, 0},
      {"NVARCHAR", adWChar, Kind::Character, true, 0},
      {"VARYING CHARACTER", adWChar, Kind::Character, true, 0},
      {"CHARACTER VARYING", adWChar, Kind::Character, true, 0},
      {"TEXT", adWChar, Kind::Character, true, 0},
      {"NTEXT", adWChar, Kind::Character, true, 0},
      {"CLOB", adWChar, Kind::Character, true, 0},
      {"BLOB", adBinary, Kind::Binary, true, 0},
      {"IMAGE", adBinary, Kind::Binary, true, 0},
      {"BINARY", adBinary, Kind::Binary, false, 0},
      {"VARBINARY", adBinary, Kind::Binary, true, 0},
      {"DATE", adDBDate, Kind::Other, false, 0},
      {"TIME", adDBTime, Kind::Other, false, 0},
      {"DATETIME", adDBTimeStamp, Kind::Other, false, 0},
      {"TIMESTAMP", adDBTimeStamp, Kind::Other, false, 0},
      {"BIT", adBoolean, Kind::Other, false, 0},
      {"BOOLEAN", adBoolean, Kind::Other, false, 0},
      {"BOOL", adBoolean, Kind::Other, false, 0},
      {"UNIQUEIDENTIFIER", adGUID, Kind::Other, false, 0},
      {"GUID", adGUID, Kind::Other, false, 0},
  };
  // Linear scan; each name appears once, so the first match is the only one.
  for (const auto &t : types)
    if (base == t.name)
      return &t;
  return nullptr;
}

// SQLite's affinity rules, in its order, for names not listed above.
Named byAffinity(const std::string &base) {
  // The tests run in this order: INT comes first, so "FLOATING POINT" contains INT and becomes a
  // 64-bit integer, not a double.
  if (base.find("INT") != std::string::npos)
    return {"", adBigInt, Kind::Integer, false, 19};
  if (base.find("CHAR") != std::string::npos || base.find("CLOB") != std::string::npos ||
      base.find("TEXT") != std::string::npos)
    return {"", adWChar, Kind::Character, true, 0};
  if (base.find("BLOB") != std::string::npos)
    return {"", adBinary, Kind::Binary, true, 0};
  // An empty name means no declared type; the substring tests above cannot match it, and being
  // variable it later gets no fixed-length flag.
  if (base.empty())
    return {"", adVariant, Kind::Other, true, 0};
  if (base.find("REAL") != std::string::npos || base.find("FLOA") != std::string::npos ||
      base.find("DOUB") != std::string::npos)
    return {"", adDouble, Kind::Approximate, false, 15};
  // Everything left is exact numeric, e.g. "STRING" (no INT, CHAR, CLOB, TEXT, BLOB, REAL, FLOA or
  // DOUB) or "DATETIME2".
  return {"", adNumeric, Kind::Exact, false, 0};
}

// The whole numbers between the parentheses of "NAME(a, b)"; none when a part is not one.
std::vector<std::int64_t> arguments(const std::string &declared, size_t open) {
  std::vector<std::int64_t> out;
  // No '(' in the declared text gives no arguments.
  if (open == std::string::npos)
    return out;
  const size_t close = declared.find(')', open);
  std::string inside =
      declared.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  size_t start = 0;
  // The '<=' lets an empty inside or a trailing comma produce an empty part, which rejects the
  // whole list: "DECIMAL()" and "CHAR(5,)" give none.
  while (start <= inside.size()) {
    size_t comma = inside.find(',', start);
    std::string part =
        Trim(inside.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // Parts of at most 15 characters keep stoll from overflowing; a minus sign, a '+' after the
    // first character or a word such as MAX rejects every argument.
    if (part.empty() || part.size() > 15 || part.find_first_not_of("0123456789+") != std::string::npos ||
        part.find('+', 1) != std::string::npos)
      return {};
    out.push_back(std::stoll(part));
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return out;
}

} // namespace

TqvSQLiteColumnType SQLiteColumnType(const std::string &declared) {
  const size_t open = declared.find('(');
  // The name in capitals, blanks between words made single.
  std::string base;
  // Reads the text before '(' (all of it when there is none): "  unsigned   big int (8)" becomes
  // "UNSIGNED BIG INT".
  for (char c : declared.substr(0, open)) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!base.empty() && base.back() != ' ')
        base += ' ';
    } else {
      base += char(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  // Drops the blank left when a space stood before the parenthesis.
  if (!base.empty() && base.back() == ' ')
    base.pop_back();
  const Named *found = named(base);
  const Named type = found ? *found : byAffinity(base);
  // Arguments are parsed whatever the kind; only the exact, character and binary kinds use them.
  const std::vector<std::int64_t> args = arguments(declared, open);

  TqvSQLiteColumnType out;
  out.dataType = type.type;
  // Entries not marked variable start as fixed-length; CHAR and BINARY without a length lose the
  // flag below.
  if (!type.variable)
    out.flags |= DBCOLUMNFLAGS_ISFIXEDLENGTH;
  switch (type.kind) {
  case Kind::Integer:
  case Kind::Approximate:
    // Any arguments are ignored here: "INT(11)" still gets precision 10 from the table.
    out.precision = type.precision;
    break;
  case Kind::Exact:
    // "DECIMAL(12,2)" gives precision 12 and scale 2, "NUMERIC(8)" gives scale 0, and no arguments
    // leave both unset.
    if (!args.empty()) {
      out.precision = args[0];
      out.scale = args.size() > 1 ? args[1] : 0;
    }
    break;
  case Kind::Character:
  case Kind::Binary:
    // "NVARCHAR(50)" gives length 50; "TEXT" or a bare "CHAR" is long and not fixed-length, with
    // no length set.
    if (!args.empty()) {
      out.length = args[0];
    } else {
      out.flags |= DBCOLUMNFLAGS_ISLONG;
      out.flags &= ~DBCOLUMNFLAGS_ISFIXEDLENGTH;
    }
    break;
  // Dates, times, booleans, GUIDs and undeclared types keep only the fixed-length decision made
  // above.
  case Kind::Other:
    break;
  }
  return out;
}
