#pragma once
// Small text helpers of the dialects and statement generators: the template
// formatter that fills the statement texts, and the escaping of identifiers.
#include <initializer_list>
#include <string>
#include <string_view>

namespace qvsql {

// Fills every "%s" and "%d" of pattern, left to right, with the next argument;
// "%%" gives "%". Integers are passed already written as text (see Int).
// Arguments are inserted as they are, never scanned for placeholders.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
std::string Int(long long value);

// Every occurrence of c doubled: the standard escape of a delimiter inside a
// delimited text ("]" inside [ ], a quote inside quotes).
std::string DoubleChar(std::string_view text, char c);

// The text of a default written as one quoted literal ('it''s' gives it's); any other
// text, an expression or a literal with text outside its quotes or without its closing
// quote, as given. Definitions and catalogues both write text defaults this way.
std::string UnquoteLiteral(std::string_view text);

// A name that every engine accepts without delimiters: a letter, "_" or a byte of a
// multi-byte character first, then letters, digits, "_", "$" or such bytes.
bool IsPlainIdentifier(std::string_view name);

} // namespace qvsql
