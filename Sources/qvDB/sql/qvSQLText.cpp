/*
 * Text helpers. Format fills a pattern in one pass. DoubleChar and UnquoteLiteral escape and
 * unescape doubled delimiters. IsPlainIdentifier checks a name byte by byte.
 */
#include "qvDB/sql/qvSQLText.h"

#include <algorithm>

namespace qvsql {

namespace {

// Bytes 0x80 and above count as letters, so the bytes of multi-byte UTF-8 characters pass.
bool isLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

} // namespace

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string result;
  result.reserve(pattern.size() + 64);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A "%" as the last character, or before any other character, is copied as it is. A
    // placeholder with no argument left writes nothing, and extra arguments are ignored. For
    // example, Format("%s-%d%", {"a"}) gives "a-%".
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

std::string Int(long long value) {
  return std::to_string(value);
}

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

std::string UnquoteLiteral(std::string_view text) {
  if (text.size() < 2 || text.front() != '\'' || text.back() != '\'')
    return std::string(text);
  std::string result;
  // For 'it''s' (7 bytes), the quote at index 3 is followed by another one, so index 4 is added
  // once, giving it's. In 'a'' the quote at index 2 is followed only by the closing one, so it is
  // a lone quote and the text comes back unchanged.
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == '\'') {
      if (text[i + 1] != '\'' || i + 2 == text.size())
        return std::string(text); // a lone quote: the literal ends before the text does
      ++i;
    }
    result += text[i];
  }
  return result;
}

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
