#include "qvDB/sql/qvReservedWords.h"

#include <array>

namespace {

// Longer than any reserved word of any engine: a longer name is none.
constexpr std::size_t longestWord = 40;

} // namespace

bool TqvReservedWords::Contains(std::string_view name) const {
  if (name.empty() || name.size() > longestWord)
    return false;
  std::array<char, longestWord> upper{};
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    upper[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  }
  return std::binary_search(words_.begin(), words_.end(), std::string_view(upper.data(), name.size()));
}
