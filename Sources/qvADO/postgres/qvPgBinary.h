#pragma once
// Values in the binary form of COPY FROM STDIN, which saves the server parsing text: integers,
// floating point, numeric, dates, times and timestamps go as their internal form, character data
// and bytea as their bytes.
//
// A value is written in binary only where it is exactly the value the server would make of the
// text form AppendCopyValue writes (qvPgValues), so the two forms load the same rows and fail on
// the same rows. A value that cannot be given so (a timestamp written in some other style, an
// integer too large for its column, a numeric with an exponent) is refused here, and the load
// goes on in the text form, where the server reads it, or reports it, as it always does.
#include "qvCore/text/qvVariant.h"

#include <string>

namespace qvpg {

// What a column of a COPY takes in binary form; None for a type without one here (intervals,
// arrays, time zones, user types): a COPY with such a column goes in text form.
enum class BinaryKind {
  None,
  Bool,
  Int2,
  Int4,
  Int8,
  Float4,
  Float8,
  Numeric,
  Text,
  Bytea,
  Date,
  Time,
  Timestamp,
  Uuid,
  Jsonb
};

// The binary kind of a column of type oid.
BinaryKind BinaryKindOf(unsigned oid);

// The header and the trailer of the binary form.
void AppendBinaryHeader(std::string &out);
void AppendBinaryTrailer(std::string &out);
// The start of a row of fields columns.
void AppendBinaryRowStart(std::string &out, std::size_t fields);

// Appends value (its length and bytes; NULL as length -1) for a column of kind; false, with out
// as it may be left half written, when the value has no exact binary form here.
bool AppendBinaryValue(std::string &out, const TqvVariant &value, BinaryKind kind);

} // namespace qvpg
