#pragma once
// The reserved words of a dialect: words an engine refuses as a bare table, column, index or key
// name. Each dialect holds its list as data, written in upper case and sorted, so that a name is
// looked up ignoring case by a binary search; the lists are checked when the program is compiled.
#include <algorithm>
#include <span>
#include <string_view>

class TqvReservedWords {
public:
  constexpr explicit TqvReservedWords(std::span<const std::string_view> words) : words_(words) {}

  // Whether name is one of the words, ignoring the case of ASCII letters.
  bool Contains(std::string_view name) const;

  // Whether words is a list the lookup can search: ascending without repeats, upper case ASCII
  // letters, digits and "_" only.
  static constexpr bool IsSearchable(std::span<const std::string_view> words) {
    for (std::string_view word : words)
      if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
          }))
        return false;
    return std::adjacent_find(words.begin(), words.end(),
                              [](std::string_view a, std::string_view b) { return !(a < b); }) == words.end();
  }

private:
  std::span<const std::string_view> words_;
};
