/*
 * Holds the text helpers used when generating SQL: placeholder formatting, case-insensitive
 * comparison, case mapping, trimming, character doubling and an identifier test. Case mapping
 * changes only the ASCII letters a-z and A-Z and leaves every other byte as it is.
 */
#include "qvDB/qvSQLText.h"

#include <algorithm>

namespace qvsql {

namespace {

char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80; }

} // namespace

// %s and %d both insert the next argument as it is; once the arguments run out a placeholder
// inserts nothing, and "%%" gives "%". Format("a %s b %d", {"x"}) gives "a x b ".
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string result;
  result.reserve(pattern.size() + 64);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      const char kind = pattern[i + 1];
      if (kind == '%') {
        result += '%';
        ++i;
        continue;
      }
      if (kind == 's' || kind == 'd') {
        if (next != args.end())
          result += *next++;
        ++i;
        continue;
      }
    }
    result += c;
  }
  return result;
}

std::string Int(long long value) { return std::to_string(value); }

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upperChar(x) == upperChar(y); });
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), upperChar);
  return result;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), lowerChar);
  return result;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Only space, tab, CR and LF count as blanks.
std::string Trim(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first]))
    ++first;
  while (last > first && isBlank(text[last - 1]))
    --last;
  return std::string(text.substr(first, last - first));
}

// Each occurrence is doubled: DoubleChar("it's", '\'') gives "it''s".
std::string DoubleChar(std::string_view text, char c) {
  std::string result;
  result.reserve(text.size());
  for (char x : text) {
    result += x;
    if (x == c)
      result += c;
  }
  return result;
}

// The first character must be a letter or an underscore, and later ones may also be digits or "$".
// Bytes from 0x80 up count as letters, so "a$1" passes while "1a" and "" fail.
bool IsPlainIdentifier(std::string_view name) {
  if (name.empty())
    return false;
  const auto first = static_cast<unsigned char>(name.front());
  if (!isLetter(first) && first != '_')
    return false;
  return std::all_of(name.begin() + 1, name.end(), [](char x) {
    const auto c = static_cast<unsigned char>(x);
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$';
  });
}

} // namespace qvsql
