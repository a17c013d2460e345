#include "qvDB/sql/qvSQLScript.h"

#include <string>
#include <vector>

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

bool isWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// The first words of a statement, upper-cased, at most count of them.
std::vector<std::string> leadingWords(std::string_view s, size_t count) {
  std::vector<std::string> words;
  size_t i = 0;
  while (words.size() < count) {
    while (i < s.size() && isBlank(s[i]))
      ++i;
    const size_t start = i;
    while (i < s.size() && isWordChar(s[i]))
      ++i;
    if (i == start)
      break;
    std::string word(s.substr(start, i - start));
    for (char &c : word)
      c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
    words.push_back(std::move(word));
  }
  return words;
}

// Whether a statement is a procedural block (a trigger's body, an anonymous block), whose
// inner statements end in ";" too.
bool startsBlock(std::string_view statement) {
  const std::string_view body = StripLeadingComments(statement);
  const std::vector<std::string> w = leadingWords(body, 4);
  const auto is = [&](size_t k, const char *word) { return k < w.size() && w[k] == word; };
  if (is(0, "BEGIN")) {
    // "BEGIN;", "BEGIN TRANSACTION", "BEGIN WORK" ... start a transaction, not a block.
    size_t after = 5;
    while (after < body.size() && isBlank(body[after]))
      ++after;
    const bool transaction = after >= body.size() || body[after] == ';' || is(1, "TRANSACTION") ||
                             is(1, "TRAN") || is(1, "WORK") || is(1, "DEFERRED") || is(1, "IMMEDIATE") ||
                             is(1, "EXCLUSIVE");
    return !transaction;
  }
  return is(0, "DECLARE") || (is(0, "CREATE") && is(1, "TRIGGER")) ||
         (is(0, "CREATE") && is(1, "OR") && is(2, "REPLACE") && is(3, "TRIGGER"));
}

// Whether text ends with the word END: the ";" after it ends a block.
bool endsWithEnd(std::string_view text) {
  size_t i = text.size();
  while (i > 0 && isBlank(text[i - 1]))
    --i;
  size_t start = i;
  while (start > 0 && isWordChar(text[start - 1]))
    --start;
  const std::vector<std::string> word = leadingWords(text.substr(start, i - start), 1);
  return !word.empty() && word[0] == "END";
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
    const bool block = startsBlock(script.substr(start));
    for (;;) {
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
      // Inside a block only the ";" after its final END ends the statement.
      if (!block || i >= n || endsWithEnd(script.substr(start, i - start)))
        break;
      ++i;
    }
    // A block keeps that ";", or gets it at the end of the script: the engine needs it to end
    // the block.
    const size_t end = block && i < n ? i + 1 : i;
    pieces.emplace_back(script.substr(start, end - start));
    if (block && i >= n && endsWithEnd(pieces.back()))
      pieces.back() += ';';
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
