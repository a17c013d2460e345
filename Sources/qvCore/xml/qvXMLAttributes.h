#pragma once
// Searching the raw attribute text of an XML element (internal to qvXML).
#include <cstddef>
#include <string_view>

namespace qvxml {

struct AttributeSpan {
  std::size_t nameStart = 0;  // first character of the attribute's name
  std::size_t valueStart = 0; // first character after the opening quote
  std::size_t valueEnd = 0;   // the closing quote (or the end of the text when it is missing)
  std::size_t end = 0;        // just after the closing quote
};

// A quoted value of an attribute text: its opening quote, and its closing quote (the end of
// the text when the value is not closed).
struct QuotedValue {
  std::size_t open = 0;
  std::size_t close = 0;
};

// The first quoted value at or after from, found as attributes are read: a value runs from a
// quote to the next one, so text inside a value is never taken for a name. False when no
// value is left. Plain loops: the stretches between quotes are short, where a library call
// per stretch costs more than it saves.
inline bool NextQuotedValue(std::string_view text, std::size_t from, QuotedValue &value) {
  const char *data = text.data();
  const std::size_t n = text.size();
  std::size_t i = from;
  while (i < n && data[i] != '"')
    ++i;
  if (i >= n)
    return false;
  value.open = i++;
  while (i < n && data[i] != '"')
    ++i;
  value.close = i;
  return true;
}

// Finds name="..." (name ignoring case) at the start of the text or after a blank, outside
// quoted values, so text inside a value never matches.
bool FindAttribute(std::string_view attributes, std::string_view name, AttributeSpan &span);

} // namespace qvxml
