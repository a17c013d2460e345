#include "qvDB/sql/qvSQLScript.h"

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Whether only blanks follow position i up to the end of its line.
bool endsLine(std::string_view s, size_t i) {
  for (; i < s.size() && s[i] != '\n'; ++i)
    if (!isBlank(s[i]))
      return false;
  return true;
}

} // namespace

std::vector<std::string> SplitSQLScript(std::string_view script, bool backslashEscapes) {
  std::vector<std::string> pieces;
  size_t i = 0;
  const size_t n = script.size();
  while (i < n) {
    while (i < n && (script[i] == '\r' || script[i] == '\n'))
      ++i;
    if (i >= n)
      break;
    const size_t start = i;
    while (i < n && script[i] != ';') {
      const char c = script[i];
      if (c == '\'' || c == '"' || c == '`') {
        // Runs to the matching quote; a doubled quote is two quote stretches back to back.
        ++i;
        while (i < n && script[i] != c) {
          if (backslashEscapes && c != '`' && script[i] == '\\' && i + 1 < n)
            ++i;
          ++i;
        }
        if (i < n)
          ++i;
      } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
        // A line comment; a ";" that ends its line still ends the statement, as generated
        // scripts write "--[name];" to give each comment a piece of its own.
        while (i < n && script[i] != '\n') {
          if (script[i] == ';' && endsLine(script, i + 1))
            break;
          ++i;
        }
      } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
        size_t end = script.find("*/", i + 2);
        i = end == std::string_view::npos ? n : end + 2;
      } else {
        ++i;
      }
    }
    pieces.emplace_back(script.substr(start, i - start));
    if (i < n)
      ++i; // the ";"
  }
  if (pieces.empty())
    pieces.emplace_back(script);
  return pieces;
}

std::string_view StripLeadingComments(std::string_view s) {
  size_t i = 0;
  for (;;) {
    while (i < s.size() && isBlank(s[i]))
      ++i;
    if (s.substr(i, 2) == "--") {
      size_t end = s.find('\n', i);
      i = end == std::string_view::npos ? s.size() : end + 1;
    } else if (s.substr(i, 2) == "/*") {
      size_t end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;
    } else {
      return s.substr(i);
    }
  }
}
