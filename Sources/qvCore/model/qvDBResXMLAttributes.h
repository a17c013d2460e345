#pragma once
// Reading the attribute values of definition-file elements (internal to the definition filer).
//
// Values are taken from the raw attribute text of an element with the result of
// TqvXMLItem::GetAttribute (the first name="value" at the start of the text or after a blank,
// outside quoted values, name ignoring case), but in one pass over the text when the lookups
// follow the order in which the writer put the attributes.
#include "qvCore/model/qvDefinitionBool.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXML.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace qvdbres {

// An attribute value: raw text as it stands in the file (character references not yet
// decoded), or text that needs no decoding (decoded already, or holding no reference). Kept
// to 16 bytes so that it travels in registers.
struct RawValue {
  const char *data = nullptr;
  std::uint32_t size = 0;
  bool decoded = false;

  RawValue() = default;
  RawValue(std::string_view text, bool isDecoded)
      : data(text.data()), size(static_cast<std::uint32_t>(text.size())), decoded(isDecoded) {}
  std::string_view text() const { return {data, size}; }
  // Whether the text holds a reference to decode (only raw text that holds an "&" may).
  bool escaped() const {
    if (decoded)
      return false;
    if (size > 16) // (most values are short: a plain loop beats a call)
      return std::memchr(data, '&', size) != nullptr;
    bool amp = false;
    for (std::uint32_t k = 0; k < size; ++k)
      amp |= data[k] == '&';
    return amp;
  }
};

inline std::string Decode(RawValue value) {
  return value.decoded ? std::string(value.text()) : XMLUnescape(value.text());
}

[[gnu::noinline]] inline void AssignNonEmptyText(std::string &target, RawValue value) {
  if (value.escaped())
    target = XMLUnescape(value.text());
  else
    target.assign(value.data, value.size);
}

inline void AssignText(std::string &target, RawValue value) {
  if (value.size == 0) {
    if (!target.empty()) // (the text fields of a new row are empty already)
      target.clear();
  } else
    AssignNonEmptyText(target, value);
}

// Signed decimal ("$" hexadecimal and the other forms of TryStrToInt also accepted); the
// default for anything else.
[[gnu::noinline]] inline std::int32_t ReadIntText(RawValue value, std::int32_t defaultValue) {
  if (!value.escaped() && value.size > 0) {
    // The written form: an optional "-" and up to nine digits.
    if (value.size <= 10) {
      const bool negative = value.data[0] == '-';
      std::size_t k = negative ? 1 : 0;
      // Ten characters may be ten digits, or nine and another character: summed in 64 bits
      // they cannot overflow, and only nine digits or fewer are taken from here.
      std::int64_t number = 0;
      bool digits = k < value.size;
      for (; k < value.size && digits; ++k) {
        const unsigned d = static_cast<unsigned char>(value.data[k]) - '0';
        digits = d <= 9;
        number = number * 10 + d;
      }
      if (digits && (value.size - (negative ? 1 : 0)) <= 9)
        return static_cast<std::int32_t>(negative ? -number : number);
    }
    std::int32_t number = 0;
    const char *end = value.data + value.size;
    auto [ptr, ec] = std::from_chars(value.data, end, number);
    if (ec == std::errc() && ptr == end)
      return number;
  }
  int parsed = 0;
  return TryStrToInt(Decode(value), parsed) ? parsed : defaultValue;
}

// ReadIntText with the commonest values ("-1" and one or two digits) read in line.
inline std::int32_t ReadInt(RawValue value, std::int32_t defaultValue) {
  if (value.size - 1u < 2u) { // (digits and "-" are never escaped)
    const unsigned first = static_cast<unsigned char>(value.data[0]) - '0';
    const unsigned last = static_cast<unsigned char>(value.data[value.size - 1]) - '0';
    if (value.size == 1 && first <= 9)
      return static_cast<std::int32_t>(first);
    if (value.size == 2 && last <= 9) {
      if (value.data[0] == '-')
        return -static_cast<std::int32_t>(last);
      if (first <= 9)
        return static_cast<std::int32_t>(first * 10 + last);
    }
  }
  return ReadIntText(value, defaultValue);
}

// The rule of definition files (DefinitionBool) on the decoded text.
[[gnu::noinline]] inline bool ReadBoolText(RawValue value, bool defaultValue) {
  return value.escaped() ? DefinitionBool(Decode(value), defaultValue)
                         : DefinitionBool(value.text(), defaultValue);
}

// ReadBoolText with the written values "0" and "1" read in line.
inline bool ReadBool(RawValue value, bool defaultValue) {
  if (value.size == 1 && (value.data[0] == '0' || value.data[0] == '1'))
    return value.data[0] == '1';
  return ReadBoolText(value, defaultValue);
}

// Eight bytes of text as one number, the first byte lowest.
inline std::uint64_t LoadWord(const char *text) {
  std::uint64_t word;
  std::memcpy(&word, text, 8);
  if constexpr (std::endian::native == std::endian::big)
    word = __builtin_bswap64(word);
  return word;
}

// An attribute name followed by =" (and preceded by a blank, for attributes after the first)
// packed into 8-byte words (first byte lowest), to compare the text at the cursor with the
// name in the letter case the writer uses.
struct NamePattern {
  std::uint64_t words[3] = {};
  std::uint64_t masks[3] = {};
  std::size_t size = 0; // the name's length + 2, + 1 with the blank
};

constexpr NamePattern MakePattern(std::string_view name, bool blank) {
  const std::string_view blankText = blank ? " " : "";
  NamePattern pattern;
  pattern.size = blankText.size() + name.size() + 2;
  for (std::size_t k = 0; k < pattern.size && k < 24; ++k) {
    const std::size_t at = k - blankText.size(); // position in the name (wraps for the blank)
    const char c = k < blankText.size() ? ' ' : at < name.size() ? name[at] : (at == name.size() ? '=' : '"');
    pattern.words[k / 8] |= std::uint64_t(static_cast<unsigned char>(c)) << (8 * (k % 8));
    pattern.masks[k / 8] |= std::uint64_t(0xFF) << (8 * (k % 8));
  }
  return pattern;
}

// Reads the attributes of one element. A cursor walks the text, and an attribute found at the
// cursor is consumed. The attributes before the cursor were consumed by lookups of other
// names, so a match at the cursor is the first match in the text. Anything else (another
// order, an absent attribute, text of other shapes) is searched for in the text.
//
// A reader is a small value meant to live in local variables (registers): the lookup of
// other shapes is a separate function that takes and returns the cursor.
class AttributeReader {
public:
  // attributes is an attribute text of a TqvXMLView: TqvXMLView::Padding readable bytes
  // follow it. A value found by searching is decoded into fallback.
  AttributeReader(std::string_view attributes, std::string &fallback)
      : text_(attributes.data()), size_(attributes.size()),
        plain_(attributes.empty() || !std::memchr(attributes.data(), '&', attributes.size())),
        fallback_(&fallback) {}

  // The value of name; empty when it is absent. (An empty value and an absent attribute
  // read alike: every kind of field takes its default for both.)
  RawValue Get(std::string_view name) {
    allWritten_ = false;
    const Found found = look(std::string_view(text_, size_), cursor_, name, *fallback_);
    cursor_ = found.cursor;
    return found.value;
  }

  // The same for a name known at compile time (at most 21 characters) with its patterns
  // without and with the blank in front: the attribute as written costs a few word
  // operations.
  template <NamePattern First, NamePattern Later> [[gnu::always_inline]] RawValue Get(std::string_view name) {
    static_assert(TqvXMLView::Padding >= 24 && Later.size <= 24);
    RawValue value;
    if (takeWritten<First, Later>(value)) [[likely]]
      return value;
    return Get(name);
  }

  // Whether what was read proves the text a list of XML attributes: every lookup took its
  // attribute at the cursor as written (so every name once, apart by one blank, each value
  // closed), the last one ended the text, and every "&" starts a reference. (The tags of a
  // view hold no "<".)
  bool ProvedWellFormed() const {
    return allWritten_ && cursor_ == size_ && (plain_ || referencesOnly(std::string_view(text_, size_)));
  }

private:
  struct Found {
    RawValue value;
    std::size_t cursor;
  };

  static constexpr std::uint64_t Ones = 0x0101010101010101ULL;
  static constexpr std::uint64_t Highs = 0x8080808080808080ULL;

  // The high bit of each byte of word that equals c. The lowest flag is exact; flags above
  // it may be wrong (borrows), so only the lowest is used.
  static std::uint64_t bytesEqual(std::uint64_t word, char c) {
    const std::uint64_t v = word ^ (Ones * static_cast<unsigned char>(c));
    return (v - Ones) & ~v & Highs;
  }

  static bool sameChar(char a, char b) {
    if (a == b)
      return true;
    const char la = (a >= 'A' && a <= 'Z') ? static_cast<char>(a + 32) : a;
    const char lb = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : b;
    return la == lb;
  }

  template <NamePattern Pattern> static bool matchesPattern(const char *text) {
    bool same = (LoadWord(text) & Pattern.masks[0]) == Pattern.words[0];
    if constexpr (Pattern.size > 8)
      same = same && (LoadWord(text + 8) & Pattern.masks[1]) == Pattern.words[1];
    if constexpr (Pattern.size > 16)
      same = same && (LoadWord(text + 16) & Pattern.masks[2]) == Pattern.words[2];
    return same;
  }

  // The attribute at the cursor when it stands as written: one blank (none at the start),
  // the name in its written case, =", the value and its closing quote. Words are read past
  // the end of the text, into the padding that follows it.
  template <NamePattern First, NamePattern Later> bool takeWritten(RawValue &value) {
    const char *const text = text_;
    const std::size_t n = size_;
    std::size_t i = cursor_; // never beyond n
    if (i > 0) [[likely]] {
      if (n - i < Later.size || !matchesPattern<Later>(text + i))
        return false;
      i += Later.size;
    } else {
      if (n < First.size || !matchesPattern<First>(text))
        return false;
      i = First.size;
    }
    const std::size_t start = i;
    for (;;) { // i <= n here: the word starts inside the text or just at its end
      const std::uint64_t quotes = bytesEqual(LoadWord(text + i), '"');
      if (quotes) {
        i += static_cast<std::size_t>(std::countr_zero(quotes)) / 8;
        if (i >= n)
          return false; // no closing quote in the text
        break;
      }
      i += 8;
      if (i >= n)
        return false;
    }
    // (In a text without "&" every value is final as it stands.)
    value = RawValue(std::string_view(text + start, i - start), plain_);
    cursor_ = i + 1;
    return true;
  }

  // Whether every "&" of a text whose values are in double quotes starts a reference that
  // XMLUnescape decodes: a predefined entity, or a character reference closed by ";" that names
  // a character (decimal or "x" and hexadecimal digits).
  [[gnu::noinline]] static bool referencesOnly(std::string_view text) {
    static constexpr std::string_view entities[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', amp + 1)) {
      const std::string_view rest = text.substr(amp + 1);
      if (!rest.starts_with('#')) {
        if (!std::any_of(std::begin(entities), std::end(entities),
                         [&](std::string_view entity) { return rest.starts_with(entity); }))
          return false;
        continue;
      }
      const bool hex = rest.size() > 1 && rest[1] == 'x';
      std::size_t k = hex ? 2 : 1;
      std::uint32_t code = 0;
      for (; k < rest.size(); ++k) {
        const char c = rest[k];
        const char folded = static_cast<char>(c | 0x20);
        unsigned digit;
        if (c >= '0' && c <= '9')
          digit = static_cast<unsigned>(c - '0');
        else if (hex && folded >= 'a' && folded <= 'f')
          digit = static_cast<unsigned>(folded - 'a' + 10);
        else
          break;
        code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + digit, 0x110000);
      }
      if (k == (hex ? 2u : 1u) || k == rest.size() || rest[k] != ';' || code == 0 || code > 0x10FFFF ||
          (code >= 0xD800 && code <= 0xDFFF))
        return false;
    }
    return true;
  }

  // The attribute at the cursor in any letter case and after any number of blanks, read
  // within the text only; otherwise the first match anywhere, decoded into fallback.
  [[gnu::noinline]] static Found look(std::string_view text, std::size_t cursor, std::string_view name,
                                      std::string &fallback) {
    const std::size_t n = text.size();
    std::size_t i = cursor;
    bool atCursor = true;
    if (i > 0) { // a later attribute must follow a blank
      atCursor = i < n && text[i] == ' ';
      while (i < n && text[i] == ' ')
        ++i;
    }
    const std::size_t length = name.size();
    atCursor = atCursor && n - i >= length + 2;
    for (std::size_t k = 0; atCursor && k < length; ++k)
      atCursor = sameChar(text[i + k], name[k]);
    if (atCursor && text[i + length] == '=' && text[i + length + 1] == '"') {
      const std::size_t start = i + length + 2;
      const std::size_t end = text.find('"', start);
      if (end != std::string_view::npos) // (without a closing quote: as GetAttribute reads it)
        return {RawValue(text.substr(start, end - start), false), end + 1};
    }
    fallback = XMLAttributeValue(text, name);
    return {RawValue(fallback, true), cursor};
  }

  const char *text_;
  std::size_t size_;
  bool plain_; // the text holds no "&", so no character reference
  std::size_t cursor_ = 0;
  bool allWritten_ = true; // every lookup so far took its attribute as written
  std::string *fallback_;
};

} // namespace qvdbres
