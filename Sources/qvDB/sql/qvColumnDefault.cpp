#include "qvDB/sql/qvColumnDefault.h"

#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvSQLText.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace qvsql {

namespace {

// The text without the parentheses a catalogue may wrap around a whole default ("((0))",
// "(getdate())"), and without surrounding blanks.
std::string bare(std::string_view text) {
  std::string result = Trim(text);
  while (result.size() >= 2 && result.front() == '(' && result.back() == ')') {
    int depth = 0;
    bool wraps = true;
    for (std::size_t i = 0; i + 1 < result.size() && wraps; ++i) {
      depth += result[i] == '(' ? 1 : result[i] == ')' ? -1 : 0;
      wraps = depth > 0; // the first parenthesis closes only at the end
    }
    if (!wraps)
      break;
    result = Trim(std::string_view(result).substr(1, result.size() - 2));
  }
  return result;
}

// A spelling as it is compared: capitals, without "()" at the end (CURRENT_TIMESTAMP and
// current_timestamp() are one spelling).
std::string spellingKey(std::string_view text) {
  std::string key = UpperCase(Trim(text));
  if (key.size() > 2 && key.ends_with("()"))
    key.resize(key.size() - 2);
  return Trim(key);
}

const TqvDefaultExpression *findSpelling(std::span<const TqvDefaultExpression> list, const std::string &key) {
  for (const TqvDefaultExpression &entry : list)
    if (spellingKey(entry.Spelling) == key)
      return &entry;
  return nullptr;
}

bool holdsDates(const TqvResRecordInfo &column, const TqvCustomSQLInfo &dialect) {
  return dialect.TypeCapacity(column).Family == TqvTypeFamily::DateTime;
}

// The standard name of the expression text stands for on column; empty when none.
std::string expressionOf(const std::string &text, const TqvResRecordInfo &column,
                         const TqvCustomSQLInfo &dialect) {
  if (text.empty() || text.front() == '\'' || !holdsDates(column, dialect))
    return {};
  const std::string key = spellingKey(text);
  const TqvDefaultExpression *entry = findSpelling(dialect.DefaultExpressions(), key);
  if (entry == nullptr) // a spelling of another engine: a definition serves every engine
    entry = findSpelling(TqvCustomSQLInfo::Instance().DefaultExpressions(), key);
  return entry != nullptr ? std::string(entry->Standard) : std::string();
}

// How the dialect writes the expression standard: its first spelling of it, else as given.
std::string spellingOf(const std::string &standard, const std::string &given,
                       const TqvCustomSQLInfo &dialect) {
  for (const TqvDefaultExpression &entry : dialect.DefaultExpressions())
    if (entry.Standard == standard)
      return std::string(entry.Spelling);
  return given;
}

std::optional<double> number(const std::string &text) {
  double value = 0;
  const char *end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    return std::nullopt;
  return value;
}

// The default as a number, 0 when it is not one.
double defaultNumber(const std::string &text) {
  return number(Trim(text)).value_or(0.0);
}

// General number format with up to 15 significant digits.
std::string generalNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// A date or time literal as it is compared: a catalogue writes a datetime column's default in
// full, so a date alone is midnight of that day; "T" between date and time is a blank, and a
// fraction of a second loses its trailing zeros.
std::string momentKey(std::string text) {
  const bool dated = text.size() >= 10 && text[4] == '-' && text[7] == '-';
  if (dated && text.size() == 10)
    text += " 00:00:00";
  else if (dated && text[10] == 'T')
    text[10] = ' ';
  if (const auto dot = text.rfind('.'); dot != std::string::npos && dot > 10) {
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.')
      text.pop_back();
  }
  return text;
}

} // namespace

std::string DefaultExpression(const TqvResRecordInfo &column, const TqvCustomSQLInfo &dialect) {
  return expressionOf(bare(column.Default), column, dialect);
}

std::string DefaultValueSQL(const TqvResRecordInfo &column, const TqvCustomSQLInfo &dialect) {
  if (column.Default.empty())
    return {};
  const std::string expression = DefaultExpression(column, dialect);
  if (!expression.empty())
    return spellingOf(expression, bare(column.Default), dialect);
  switch (column.DefaultValueKind()) {
  case 1:
    return Int(StrToIntDef(column.Default, 0));
  case 3:
    return generalNumber(defaultNumber(column.Default));
  default:
    return dialect.QuoteLiteral(UnquoteLiteral(column.Default));
  }
}

bool SameDefault(const TqvResRecordInfo &live, const TqvResRecordInfo &defined,
                 const TqvCustomSQLInfo &dialect) {
  const std::string a = bare(live.Default);
  const std::string b = bare(defined.Default);
  if (a.empty() || b.empty())
    return a.empty() == b.empty();
  const std::string liveExpression = expressionOf(a, live, dialect);
  const std::string definedExpression = expressionOf(b, defined, dialect);
  if (!liveExpression.empty() || !definedExpression.empty())
    return liveExpression == definedExpression;
  const std::string liveText = UnquoteLiteral(a);
  const std::string definedText = UnquoteLiteral(b);
  if (dialect.TypeCapacity(defined).Family != TqvTypeFamily::Character) {
    const auto liveNumber = number(liveText);
    const auto definedNumber = number(definedText);
    if (liveNumber && definedNumber)
      return *liveNumber == *definedNumber;
  }
  if (holdsDates(defined, dialect))
    return momentKey(liveText) == momentKey(definedText);
  return liveText == definedText;
}

std::string LiveDefault(const TqvResRecordInfo &column, std::string_view catalogueText,
                        const TqvCustomSQLInfo &dialect) {
  const std::string text = UnquoteLiteral(catalogueText);
  if (text != catalogueText)
    return text; // a literal: text
  const std::string expression = expressionOf(bare(text), column, dialect);
  return expression.empty() ? text : spellingOf(expression, text, dialect);
}

} // namespace qvsql
