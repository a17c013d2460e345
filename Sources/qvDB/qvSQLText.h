#pragma once
// Small text helpers shared by the dialects and the statement generators: the
// template formatter that fills the statement texts, case rules of 8-bit names,
// and the escaping of identifiers and literals.
#include <initializer_list>
#include <string>
#include <string_view>

namespace qvsql {

// Fills every "%s" and "%d" of pattern, left to right, with the next argument;
// "%%" gives "%". Integers are passed already written as text (see Int).
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
std::string Int(long long value);

// ASCII case rules: letters outside ASCII are compared and kept as they are.
bool SameText(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool StartsWithText(std::string_view text, std::string_view prefix);

// Trims blanks, tabs and line breaks at both ends.
std::string Trim(std::string_view text);

// Every occurrence of c doubled: the standard escape of a delimiter inside a
// delimited text ("]" inside [ ], a quote inside quotes).
std::string DoubleChar(std::string_view text, char c);

// A name that every engine accepts without delimiters: a letter, "_" or a byte of a
// multi-byte character first, then letters, digits, "_", "$" or such bytes.
bool IsPlainIdentifier(std::string_view name);

} // namespace qvsql
