#pragma once
// Searching the raw attribute text of an XML element (internal to qvXML).
#include <cstddef>
#include <string>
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

// How an attribute text stands against the form the writer uses (name="value", apart by
// one or more spaces, values in double quotes without line breaks).
enum class AttributeForm {
  Written,   // in that form already
  Rewritten, // another form XML allows (single quotes, blanks around "=", tabs or line breaks
             // between attributes, line breaks in values): out holds the same attributes in the
             // written form, as XML reads them (tabs in values are kept as they are)
  Other,     // not a list of XML attributes; out is unspecified
};
AttributeForm WrittenForm(std::string_view text, std::string &out);

// False only for a text that WrittenForm finds Written or Other, never Rewritten: one without
// single quotes, tabs, line breaks and a space next to "=". One branch-free pass, so that texts
// in the written form cost little.
inline bool MayBeOtherForm(std::string_view text) {
  const unsigned char *data = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t n = text.size();
  unsigned found = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char c = data[k];
    found |= static_cast<unsigned>(c == '\'') | static_cast<unsigned>(c == '\t') |
             static_cast<unsigned>(c == '\r') | static_cast<unsigned>(c == '\n');
  }
  for (std::size_t k = 1; k < n; ++k)
    found |= static_cast<unsigned>((data[k] == '=') & (data[k - 1] == ' ')) |
             static_cast<unsigned>((data[k - 1] == '=') & (data[k] == ' '));
  return found != 0;
}

} // namespace qvxml
