/*
 * Replaces or appends one "key=value;" item of a connection string and leaves the other items as
 * written. SetConnectionValue walks the items from the start; valueEnd finds where each value
 * ends, stepping over a quoted or braced value so a ";" inside it does not split the item, and
 * valueText quotes the new value when it would not read back whole.
 */
#include "qvDB/registry/qvConnectionValue.h"

#include "qvCore/text/qvSysUtils.h"

namespace {

std::string valueText(const std::string &value) {
  // Only the first character is checked for a quote or brace. Example: a;b becomes "a;b", and say
  // "hi"; becomes "say ""hi"";".
  const bool quote =
      value.find(';') != std::string::npos ||
      (!value.empty() && (value.front() == '"' || value.front() == '\'' || value.front() == '{'));
  if (!quote)
    return value;
  std::string text = "\"";
  for (char c : value) {
    if (c == '"')
      text += '"';
    text += c;
  }
  return text + "\"";
}

// The end of the value starting at pos: the next ";" outside quotes ("..." or {...}).
std::size_t valueEnd(const std::string &s, std::size_t pos) {
  std::size_t i = pos;
  // Only spaces are skipped before an opening quote or brace.
  while (i < s.size() && s[i] == ' ')
    ++i;
  if (i < s.size() && (s[i] == '"' || s[i] == '{')) {
    const char close = s[i] == '"' ? '"' : '}';
    for (++i; i < s.size(); ++i) {
      if (s[i] != close)
        continue;
      if (i + 1 < s.size() && s[i + 1] == close) {
        // E.g. "}}" inside braces or "" inside quotes does not close the value.
        ++i; // a doubled closer stands for itself
        continue;
      }
      ++i;
      break;
    }
  }
  // Text after the closer still belongs to the value up to the next ";"; an unclosed quote runs to
  // the end of the string.
  const std::size_t semicolon = s.find(';', i);
  return semicolon == std::string::npos ? s.size() : semicolon;
}

} // namespace

std::string SetConnectionValue(const std::string &connectionString, const std::string &key,
                               const std::string &value) {
  // "UID=" gives the name "UID"; a key without "=" is used whole.
  const std::string name = Trim(key.substr(0, key.find('=')));
  const std::string &s = connectionString;
  std::size_t itemStart = 0;
  while (itemStart < s.size()) {
    const std::size_t equals = s.find('=', itemStart);
    const std::size_t nextSemicolon = s.find(';', itemStart);
    if (equals == std::string::npos)
      break;
    // A ";" before the next "=" means this segment has no "=", so it is skipped.
    if (nextSemicolon != std::string::npos && nextSemicolon < equals) {
      itemStart = nextSemicolon + 1; // an item without "="
      continue;
    }
    const std::size_t end = valueEnd(s, equals + 1);
    // The whole trimmed key must match, so "Jet OLEDB:Database Password" is not "Password".
    if (SameText(Trim(s.substr(itemStart, equals - itemStart)), name))
      return s.substr(0, equals + 1) + valueText(value) + s.substr(end);
    itemStart = end + 1;
  }
  std::string result = s;
  if (!Trim(result).empty() && TrimRight(result).back() != ';')
    result = TrimRight(result) + ";";
  return result + name + "=" + valueText(value) + ";";
}
