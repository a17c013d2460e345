#pragma once
// A column's default as a definition holds it, and as the statements write it.
//
// A definition tells the three kinds of default apart by how it writes them (docs/types.md,
// "Defaults"):
// - a quoted literal ('CNY') is text, on any column;
// - on a date or time column, a function the dialect knows (CURRENT_TIMESTAMP, NOW(), GETDATE(),
//   SYSDATE, ...: TqvCustomSQLInfo::DefaultExpressions) is that expression, written unquoted in
//   the engine's own spelling;
// - anything else is what it always was: a number on a number column, text elsewhere (an
//   unquoted default of a character column stays text).
#include <string>
#include <string_view>

class TqvCustomSQLInfo;
class TqvResRecordInfo;

namespace qvsql {

// The standard name of the expression the default of column stands for ("CURRENT_TIMESTAMP"),
// empty when it is no expression: the column does not hold dates or times, or the text is not
// one of the functions the dialect (or any engine) knows.
std::string DefaultExpression(const TqvResRecordInfo &column, const TqvCustomSQLInfo &dialect);

// The value a DEFAULT clause of the dialect writes for column ("5", "'CNY'", "CURRENT_TIMESTAMP");
// empty when the column has no default.
std::string DefaultValueSQL(const TqvResRecordInfo &column, const TqvCustomSQLInfo &dialect);

// Whether the live column's default is the definition's: the same expression, the same number
// (12.5 and 12.50) on a column that does not hold text, or the same text once a literal's quotes
// (and the parentheses some catalogues put around a default) are taken off.
bool SameDefault(const TqvResRecordInfo &live, const TqvResRecordInfo &defined,
                 const TqvCustomSQLInfo &dialect);

// The default of a live column from the catalogue's text: a quoted literal loses its quotes (as
// it always did), and an expression of the engine's list is named in the engine's own spelling
// (MariaDB's current_timestamp() reads as CURRENT_TIMESTAMP), so that it builds and compares
// again as the same expression.
std::string LiveDefault(const TqvResRecordInfo &column, std::string_view catalogueText,
                        const TqvCustomSQLInfo &dialect);

} // namespace qvsql
