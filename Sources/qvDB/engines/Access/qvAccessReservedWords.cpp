// The words of Jet SQL's grammar: its statements, clauses, operators, aggregates and type names (names of the
// Access object model, which the parser takes as names, are left out). Tables and created columns are always
// written in brackets; the list decides for the column lists of keys and indexes and for dropped columns,
// which are written bare when they can be.
#include "qvDB/engines/Access/qvAccessDialect.h"

#include "qvDB/sql/qvReservedWords.h"

#include <string_view>

namespace {

// clang-format off
constexpr std::string_view reservedWords[] = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTOINCREMENT", "AVG", "BETWEEN", "BINARY", "BIT",
    "BOOLEAN", "BY", "BYTE", "CHAR", "CHARACTER", "COLUMN", "CONSTRAINT", "COUNT", "COUNTER", "CREATE",
    "CURRENCY", "DATABASE", "DATE", "DATETIME", "DELETE", "DESC", "DISALLOW", "DISTINCT", "DISTINCTROW",
    "DOUBLE", "DROP", "ELSE", "END", "EQV", "EXISTS", "FALSE", "FLOAT", "FLOAT4", "FLOAT8", "FOREIGN",
    "FROM", "FULL", "FUNCTION", "GROUP", "GUID", "HAVING", "IEEEDOUBLE", "IEEESINGLE", "IGNORE", "IMP", "IN",
    "INDEX", "INNER", "INSERT", "INT", "INTEGER", "INTEGER1", "INTEGER2", "INTEGER4", "INTO", "IS", "JOIN",
    "KEY", "LEFT", "LIKE", "LOGICAL", "LOGICAL1", "LONG", "LONGBINARY", "LONGTEXT", "MAX", "MEMO", "MIN",
    "MOD", "MONEY", "NO", "NOT", "NULL", "NUMBER", "NUMERIC", "OLEOBJECT", "ON", "OPTION", "OR", "ORDER",
    "OUTER", "OWNERACCESS", "PARAMETERS", "PERCENT", "PIVOT", "PRIMARY", "PROCEDURE", "REAL", "REFERENCES",
    "RIGHT", "SELECT", "SET", "SHORT", "SINGLE", "SMALLINT", "SOME", "STDEV", "STDEVP", "STRING", "SUM",
    "TABLE", "TEXT", "TIME", "TIMESTAMP", "TOP", "TRANSFORM", "TRUE", "UNION", "UNIQUE", "UPDATE", "VALUES",
    "VAR", "VARBINARY", "VARCHAR", "VARP", "WHERE", "WITH", "XOR", "YES", "YESNO",
};
// clang-format on
static_assert(TqvReservedWords::IsSearchable(reservedWords));

} // namespace

const TqvReservedWords &TqvAccessInfo::ReservedWords() const {
  static constexpr TqvReservedWords words{reservedWords};
  return words;
}
