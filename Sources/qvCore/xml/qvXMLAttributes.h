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

// Finds name="..." (name ignoring case) at the start of the text or after a blank, outside
// quoted values, so text inside a value never matches.
bool FindAttribute(std::string_view attributes, std::string_view name, AttributeSpan &span);

} // namespace qvxml
