#pragma once
// Values between PostgreSQL's text forms and the program's: what a column of each type is (its
// ADO type, size, precision and scale) and the kind its values are given as, the same kinds every
// engine gives: integers as int64, booleans as booleans, real and double precision as doubles,
// bytea as bytes, everything else (numeric exactly, dates "2024-02-29", timestamps "2024-02-29
// 23:59:59.123456", character data) as UTF-8 text. And the other way, each value written in the
// text form of COPY FROM STDIN for its target column.
#include "qvADO/qvRecordset.h"

#include <string>
#include <string_view>

struct pg_result;

namespace qvpg {

// The kind a column's values are given as, and taken into.
enum class ValueForm { Integer, Boolean, Double, Decimal, Text, Binary };

// A column of type oid with type modifier modifier: its ADO type, size, precision and scale in
// field, its value form returned.
ValueForm DescribeType(unsigned oid, int modifier, TqvFieldInfo &field);

// The value of PostgreSQL's text form text (as the server writes it) for a column of form.
TqvVariant ReadText(std::string_view text, ValueForm form);

// A result's rows as a recordset (fields named and typed by DescribeType).
std::unique_ptr<TqvRecordset> ResultRows(pg_result *result);

// Appends value in COPY's text form (special characters escaped, NULL as \N) for a column of
// form: booleans as t/f into boolean columns and 1/0 elsewhere, numbers as their shortest exact
// text, bytes as bytea hex into binary columns and as text elsewhere.
void AppendCopyValue(std::string &out, const TqvVariant &value, ValueForm form);

// Reads one field of a line of COPY's text form from text at pos (up to the next tab or the line's
// end, pos moved past it), unescaped into field; false for \N (NULL).
bool ReadCopyField(std::string_view line, std::size_t &pos, std::string &field);

} // namespace qvpg
