// The reserved words of SQL Anywhere: a table, column, index or key of such a name is written in double
// quotes.
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDialect.h"

#include "qvDB/sql/qvReservedWords.h"

#include <string_view>

namespace {

// clang-format off
constexpr std::string_view reservedWords[] = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "ARRAY", "AS", "ASC", "ATTACH", "BACKUP", "BEGIN", "BETWEEN",
    "BIGINT", "BINARY", "BIT", "BOTTOM", "BREAK", "BY", "CALL", "CAPABILITY", "CASCADE", "CASE", "CAST",
    "CHAR", "CHARACTER", "CHAR_CONVERT", "CHECK", "CHECKPOINT", "CLOSE", "COMMENT", "COMMIT", "COMPRESSED",
    "CONFLICT", "CONNECT", "CONSTRAINT", "CONTAINS", "CONTINUE", "CONVERT", "CREATE", "CROSS", "CUBE",
    "CURRENT", "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATE", "DATETIMEOFFSET", "DBSPACE",
    "DEALLOCATE", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DELETING", "DESC", "DETACH", "DISTINCT",
    "DO", "DOUBLE", "DROP", "DYNAMIC", "ELSE", "ELSEIF", "ENCRYPTED", "END", "ENDIF", "ESCAPE", "EXCEPT",
    "EXCEPTION", "EXEC", "EXECUTE", "EXISTING", "EXISTS", "EXTERNLOGIN", "FETCH", "FIRST", "FLOAT", "FOR",
    "FORCE", "FOREIGN", "FORWARD", "FROM", "FULL", "GOTO", "GRANT", "GROUP", "HAVING", "HOLDLOCK",
    "IDENTIFIED", "IF", "IN", "INDEX", "INNER", "INOUT", "INSENSITIVE", "INSERT", "INSERTING", "INSTALL",
    "INSTEAD", "INT", "INTEGER", "INTEGRATED", "INTERSECT", "INTO", "IS", "ISOLATION", "JOIN", "JSON",
    "KERBEROS", "KEY", "LATERAL", "LEFT", "LIKE", "LIMIT", "LOCK", "LOGIN", "LONG", "MATCH", "MEMBERSHIP",
    "MERGE", "MESSAGE", "MODE", "MODIFY", "NATURAL", "NCHAR", "NEW", "NO", "NOHOLDLOCK", "NOT", "NOTIFY",
    "NULL", "NUMERIC", "NVARCHAR", "OF", "OFF", "ON", "OPEN", "OPENSTRING", "OPENXML", "OPTION", "OPTIONS",
    "OR", "ORDER", "OTHERS", "OUT", "OUTER", "OVER", "PASSTHROUGH", "PRECISION", "PREPARE", "PRIMARY",
    "PRINT", "PRIVILEGES", "PROC", "PROCEDURE", "PUBLICATION", "RAISERROR", "READTEXT", "REAL", "REFERENCE",
    "REFERENCES", "REFRESH", "RELEASE", "REMOTE", "REMOVE", "RENAME", "REORGANIZE", "RESOURCE", "RESTORE",
    "RESTRICT", "RETURN", "REVOKE", "RIGHT", "ROLLBACK", "ROLLUP", "ROW", "ROWTYPE", "SAVE", "SAVEPOINT",
    "SCROLL", "SELECT", "SENSITIVE", "SESSION", "SET", "SETUSER", "SHARE", "SMALLINT", "SOME", "SPATIAL",
    "SQLCODE", "SQLSTATE", "START", "STOP", "SUBTRANS", "SUBTRANSACTION", "SYNCHRONIZE", "TABLE",
    "TEMPORARY", "THEN", "TIME", "TIMESTAMP", "TINYINT", "TO", "TOP", "TRAN", "TREAT", "TRIGGER", "TRUNCATE",
    "TSEQUAL", "UNBOUNDED", "UNION", "UNIQUE", "UNIQUEIDENTIFIER", "UNKNOWN", "UNNEST", "UNSIGNED", "UPDATE",
    "UPDATING", "USER", "USING", "VALIDATE", "VALUES", "VARBINARY", "VARBIT", "VARCHAR", "VARIABLE",
    "VARRAY", "VARYING", "VIEW", "WAIT", "WAITFOR", "WHEN", "WHERE", "WHILE", "WINDOW", "WITH", "WITHIN",
    "WORK", "WRITETEXT", "XML",
};
// clang-format on
static_assert(TqvReservedWords::IsSearchable(reservedWords));

} // namespace

// Returns one object built at compile time over the list above. The list is written in
// alphabetical order, and the static_assert makes the build fail unless
// TqvReservedWords::IsSearchable accepts it. An entry added out of place is therefore caught when
// compiling, not at run time. The info singleton hands this object to the common SQL code whenever
// a name must be checked against the engine's reserved words.
const TqvReservedWords &TqvSQLAnyWhereInfo::ReservedWords() const {
  // Because the object is constexpr, it is constant-initialized: nothing is constructed on the
  // first call and no locking is involved. Its list lives for the whole program, so the returned
  // reference never dangles.
  static constexpr TqvReservedWords words{reservedWords};
  return words;
}
