#pragma once
// Searching the raw attribute text of an XML element (internal to qvXML).
#include <cstddef>
#include <string>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string_view>

namespace qvxml {

// The blanks of XML: they part a tag's name from its attributes and the attributes from each
// other, and a reader drops them around the attributes. Every part of reading and writing
// attribute texts counts these, so that what the writer writes reads back as it was.
inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text without the blanks at its start and end.
inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  return text;
}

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

// The code point of the digits of a character reference ("65" or "x41"); fails with
// "'<digits>' is not a valid integer value" when they are not plain decimal or hexadecimal
// digits, with "'&#<digits>;' is not a valid character reference" when they name no character
// a document may hold.
char32_t ReferencedCode(std::string_view digits);

// Finds name="..." (name ignoring case) at the start of the text or after a blank (IsBlank),
// outside quoted values, so text inside a value never matches.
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
// tabs, line breaks, a space next to "=" and a single quote after "=" (where a single-quoted
// value starts; single quotes inside double-quoted values are common in defaults). Texts in the written form
// pass here on every read, so it looks at 16 bytes at a time where the processor allows.
inline bool MayBeOtherForm(std::string_view text) {
  const char *data = text.data();
  const std::size_t n = text.size();
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('\''), control = _mm_set1_epi8(0x1F), equals = _mm_set1_epi8('='),
                space = _mm_set1_epi8(' ');
  __m128i found = _mm_setzero_si128();
  for (; k + 17 <= n; k += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + k + 1)); // the next bytes
    // Tabs and line breaks, with the other control characters (which send a text to the full
    // reading too): bytes up to 0x1F.
    const __m128i odd = _mm_cmpeq_epi8(_mm_min_epu8(a, control), a);
    const __m128i aEquals = _mm_cmpeq_epi8(a, equals), bEquals = _mm_cmpeq_epi8(b, equals);
    const __m128i aSpace = _mm_cmpeq_epi8(a, space), bSpace = _mm_cmpeq_epi8(b, space);
    const __m128i spaced =
        _mm_or_si128(_mm_and_si128(aEquals, _mm_or_si128(bSpace, _mm_cmpeq_epi8(b, quote))),
                     _mm_and_si128(aSpace, bEquals));
    found = _mm_or_si128(found, _mm_or_si128(odd, spaced));
  }
  if (_mm_movemask_epi8(found) != 0)
    return true;
#endif
  for (; k < n; ++k) {
    const char c = data[k];
    if (c == '\t' || c == '\r' || c == '\n')
      return true;
    if (k + 1 < n &&
        ((c == '=' && (data[k + 1] == ' ' || data[k + 1] == '\'')) || (c == ' ' && data[k + 1] == '=')))
      return true;
  }
  return false;
}

} // namespace qvxml
