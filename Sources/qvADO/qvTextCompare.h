/*
 * Case-insensitive comparison, search, case-folding and trimming of byte strings. Each byte goes
 * through the C library's tolower or toupper only after a cast to unsigned char, so bytes above
 * 127 are never passed in as negative values. StartsText and FindText both build on SameText.
 */
#pragma once
// Comparisons ignoring the case of ASCII letters, as engine, table, column and key names are compared.
#include <cctype>
#include <string>
#include <string_view>

namespace qvado {

inline char LowerAscii(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }
inline char UpperAscii(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// Sizes are compared first, so texts of different byte lengths are never equal.
inline bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  return true;
}

inline bool StartsText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Position of needle in text ignoring case, or npos.
inline size_t FindText(std::string_view text, std::string_view needle, size_t from = 0) {
  // An empty needle is found at from itself: FindText("abc", "", 3) gives 3, and from 4 gives
  // npos.
  if (needle.empty())
    return from <= text.size() ? from : std::string_view::npos;
  // The bound stops where the needle no longer fits: with text "abcd" and needle "CD", i runs from
  // 0 to 2 and matches at 2.
  for (size_t i = from; i + needle.size() <= text.size(); ++i)
    if (SameText(text.substr(i, needle.size()), needle))
      return i;
  return std::string_view::npos;
}

inline std::string UpperText(std::string text) {
  for (char &c : text)
    c = UpperAscii(c);
  return text;
}

inline std::string LowerText(std::string text) {
  for (char &c : text)
    c = LowerAscii(c);
  return text;
}

inline std::string TrimText(std::string_view text) {
  size_t b = 0, e = text.size();
  // Every byte up to the space, control characters included, counts as blank; bytes of 128 and up
  // are kept.
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
    ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
    --e;
  return std::string(text.substr(b, e - b));
}

} // namespace qvado
