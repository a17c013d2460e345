#include "qvCore/xml/qvXML.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXMLAttributes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qvxml {

bool FindAttribute(std::string_view text, std::string_view name, AttributeSpan &span) {
  // A match ends with the opening quote of a value, so only the text in front of each opening
  // quote needs to be compared; values are skipped whole.
  const char *data = text.data();
  const std::size_t n = text.size();
  const std::size_t length = name.size();
  QuotedValue value;
  for (std::size_t from = 0; NextQuotedValue(text, from, value); from = value.close + 1) {
    const std::size_t quote = value.open;
    if (quote >= length + 1 && data[quote - 1] == '=') {
      const std::size_t start = quote - 1 - length;
      if ((start == 0 || IsBlank(data[start - 1])) && SameText(text.substr(start, length), name)) {
        span.nameStart = start;
        span.valueStart = quote + 1;
        span.valueEnd = value.close;
        span.end = value.close < n ? value.close + 1 : n;
        return true;
      }
    }
    if (value.close == n)
      return false;
  }
  return false;
}

// The code point of the digits of a character reference ("65" or "x41"); fails when they are
// not plain decimal or hexadecimal digits, or name no character a document may hold.
char32_t ReferencedCode(std::string_view digits) {
  const bool hex = !digits.empty() && digits[0] == 'x';
  const std::string_view number = hex ? digits.substr(1) : digits;
  if (number.empty() ||
      number.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string_view::npos)
    throw EqvError("'" + std::string(digits) + "' is not a valid integer value");
  std::uint32_t code = 0;
  for (char c : number) {
    const unsigned d =
        c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
    code = std::min<std::uint32_t>(code * (hex ? 16 : 10) + d, 0x110000); // capped: no overflow
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    throw EqvError("'&#" + std::string(digits) + ";' is not a valid character reference");
  return code;
}

} // namespace qvxml

std::string XMLEscape(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '\n':
      result += "&#10;";
      break;
    case '\r':
      result += "&#13;";
      break;
    case '"':
      result += "&#34;";
      break;
    case '&':
      result += "&#38;";
      break;
    case '<':
      result += "&#60;";
      break;
    case '>':
      result += "&#62;";
      break;
    default:
      result += c;
    }
  }
  return result;
}

namespace {

// Writes code as UTF-8 (the encoding of the files); returns the end of what was written.
char *PutUtf8(char *out, char32_t code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// The predefined entities, without their "&".
struct NamedReference {
  std::string_view text;
  char value;
};
constexpr NamedReference kNamedReferences[] = {
    {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};

} // namespace

std::string XMLUnescape(std::string_view text) {
  std::size_t amp = text.find('&');
  if (amp == std::string_view::npos)
    return std::string(text);
  // Decoding never lengthens the text (a reference is at least as long as the UTF-8 bytes of
  // its character): it is written into a string of the full length, cut to size at the end.
  std::string result(text.size(), '\0');
  char *out = result.data();
  const std::size_t n = text.size();
  std::size_t nextSemicolon = 0; // cached so that many unterminated references stay linear
  std::size_t done = 0;          // text before this is in result
  for (; amp != std::string_view::npos; amp = text.find('&', done)) {
    const std::size_t i = amp;
    std::memcpy(out, text.data() + done, i - done);
    out += i - done;
    done = i + 1; // the "&" itself, unless a reference is decoded below
    if (i + 1 < n) {
      if (n - i - 1 >= 3 && text[i + 1] == '#') {
        if (nextSemicolon != std::string_view::npos && nextSemicolon < i + 2)
          nextSemicolon = text.find(';', i + 2);
        if (nextSemicolon != std::string_view::npos) {
          const std::string_view digits = text.substr(i + 2, nextSemicolon - i - 2);
          // Plain decimal digits below 128 (what the writer produces) are read here directly.
          if (digits.size() <= 3 && !digits.empty()) {
            unsigned code = 0;
            bool plain = true;
            for (char c : digits) {
              const unsigned d = static_cast<unsigned char>(c) - '0';
              plain = plain && d <= 9;
              code = code * 10 + d;
            }
            if (plain && code > 0 && code < 128) {
              *out++ = static_cast<char>(code);
              done = nextSemicolon + 1;
              continue;
            }
          }
          out = PutUtf8(out, qvxml::ReferencedCode(digits));
          done = nextSemicolon + 1;
          continue;
        }
      } else {
        const std::string_view rest = text.substr(i + 1, 5);
        bool named = false;
        for (const NamedReference &reference : kNamedReferences)
          if (rest.starts_with(reference.text)) {
            *out++ = reference.value;
            done = i + 1 + reference.text.size();
            named = true;
            break;
          }
        if (named)
          continue;
      }
    }
    *out++ = '&';
  }
  std::memcpy(out, text.data() + done, n - done);
  out += n - done;
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

// ---- TqvXMLItem

// The attributes of one attribute text, for names without blank, "=" or quote: such a name
// matches exactly when it equals the whole run of non-blank characters in front of '="',
// and that run starts the text or follows a blank. Lookups then compare names only instead
// of walking the text again.
struct TqvXMLItem::AttributeIndex {
  struct Entry {
    std::uint32_t nameStart, nameLength, valueStart, valueEnd, end;
  };
  std::string text; // the attribute text indexed
  std::vector<Entry> entries;

  explicit AttributeIndex(const std::string &attributes) : text(attributes) {
    entries.reserve(32);
    const char *data = text.data();
    const std::size_t n = text.size();
    qvxml::QuotedValue value;
    // regionStart: just after the previous value, where the name in front of this one may start.
    for (std::size_t from = 0, regionStart = 0; qvxml::NextQuotedValue(text, from, value);
         from = regionStart = value.close + 1) {
      const std::size_t quote = value.open, close = value.close;
      if (quote >= 1 && data[quote - 1] == '=') {
        std::size_t start = quote - 1;
        while (start > regionStart && !qvxml::IsBlank(data[start - 1]))
          --start;
        if (start == 0 || qvxml::IsBlank(data[start - 1]))
          entries.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(quote - 1 - start),
                             static_cast<std::uint32_t>(quote + 1), static_cast<std::uint32_t>(close),
                             static_cast<std::uint32_t>(close < n ? close + 1 : n)});
      }
      if (close == n)
        return;
    }
  }

  static bool Indexable(std::string_view name, std::size_t textSize) {
    return textSize <= UINT32_MAX && name.find_first_of(" \t\r\n=\"") == std::string_view::npos;
  }

  const Entry *Find(std::string_view name) const {
    if (name.empty())
      return FindEmpty();
    const char last = Folded(name.back());
    for (const Entry &entry : entries) {
      // Many names share a length and a prefix (RESERVED1 ... RESERVED7): the last
      // character sorts most of them out.
      if (entry.nameLength == name.size() && Folded(text[entry.nameStart + entry.nameLength - 1]) == last &&
          SameText(std::string_view(text).substr(entry.nameStart, name.size()), name))
        return &entry;
    }
    return nullptr;
  }

  const Entry *FindEmpty() const {
    for (const Entry &entry : entries)
      if (entry.nameLength == 0)
        return &entry;
    return nullptr;
  }

  static char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
};

TqvXMLItem::TqvXMLItem() = default;
TqvXMLItem::~TqvXMLItem() = default;

void TqvXMLItem::Clear() {
  children_.clear();
  children_.shrink_to_fit();
  if (Deferred)
    Loaded = false;
}

TqvXMLItem &TqvXMLItem::Child(int index) const {
  if (index < 0 || index >= ChildCount())
    throw EqvListError(index);
  return *children_[static_cast<std::size_t>(index)];
}

TqvXMLItem &TqvXMLItem::AddChild() {
  return AppendChild(std::make_unique<TqvXMLItem>());
}

TqvXMLItem &TqvXMLItem::AppendChild(std::unique_ptr<TqvXMLItem> item) {
  qvAssert(item && !item->parent_, "qvXMLItem", "only an element without a parent can be appended");
  item->parent_ = this;
  children_.push_back(std::move(item));
  return *children_.back();
}

TqvXMLItem &TqvXMLItem::AppendChild(TqvXMLItem &item) {
  qvAssert(item.parent_ != nullptr, "qvXMLItem", "the element to move has no parent");
  for (const TqvXMLItem *ancestor = this; ancestor; ancestor = ancestor->parent_)
    qvAssert(ancestor != &item, "qvXMLItem", "an element cannot be moved into itself");
  TqvXMLItem &oldParent = *item.parent_;
  for (int i = 0; i < oldParent.ChildCount(); ++i)
    if (oldParent.children_[static_cast<std::size_t>(i)].get() == &item)
      return AppendChild(oldParent.DetachChild(i));
  throw EqvAssertionError("qvXMLItem", "the element is not among its parent's children");
}

std::unique_ptr<TqvXMLItem> TqvXMLItem::DetachChild(int index) {
  if (index < 0 || index >= ChildCount())
    throw EqvListError(index);
  auto position = children_.begin() + index;
  std::unique_ptr<TqvXMLItem> item = std::move(*position);
  children_.erase(position);
  item->parent_ = nullptr;
  return item;
}

int TqvXMLItem::IndexOfChild(std::string_view name) const {
  return IndexOfText(children_, name, [](const auto &child) -> const std::string & { return child->Name; });
}

TqvXMLItem &TqvXMLItem::ChildByName(std::string_view name) {
  int index = IndexOfChild(name);
  if (index >= 0)
    return *children_[static_cast<std::size_t>(index)];
  TqvXMLItem &item = AddChild();
  item.Name = name;
  return item;
}

std::string TqvXMLItem::GetAttribute(std::string_view name) const {
  if (AttributeIndex::Indexable(name, Attributes.size())) {
    if (!index_ || index_->text != Attributes)
      index_ = std::make_unique<AttributeIndex>(Attributes);
    const AttributeIndex::Entry *entry = index_->Find(name);
    if (!entry)
      return {};
    return XMLUnescape(
        std::string_view(Attributes).substr(entry->valueStart, entry->valueEnd - entry->valueStart));
  }
  return XMLAttributeValue(Attributes, name);
}

std::string XMLAttributeValue(std::string_view attributes, std::string_view name) {
  qvxml::AttributeSpan span;
  if (!qvxml::FindAttribute(attributes, name, span))
    return {};
  return XMLUnescape(attributes.substr(span.valueStart, span.valueEnd - span.valueStart));
}

void TqvXMLItem::SetAttribute(std::string_view name, std::string_view value) {
  qvxml::AttributeSpan span;
  std::size_t place = Attributes.size();
  if (qvxml::FindAttribute(Attributes, name, span)) {
    Attributes.erase(span.nameStart, span.end - span.nameStart);
    place = span.nameStart;
  }
  std::string text;
  text.reserve(name.size() + value.size() + 4);
  if (place > 0 && Attributes[place - 1] != ' ')
    text += ' ';
  text += name;
  text += "=\"";
  text += XMLEscape(value);
  text += '"';
  Attributes.insert(place, text);
}
