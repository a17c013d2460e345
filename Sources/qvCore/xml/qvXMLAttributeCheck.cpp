// Whether an attribute text is a list of XML attributes, and what a reader expected where it is not.
#include "qvCore/text/qvErrors.h"
#include "qvCore/xml/qvXML.h"
#include "qvCore/xml/qvXMLAttributes.h"

#include <string>
#include <vector>

namespace {

using qvxml::IsBlank;

// Letters, "_" and ":" start a name; digits, "-" and "." may follow. Bytes of UTF-8 sequences
// count as letters (names in other scripts).
bool StartsName(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || c == '_' || c == ':' || u >= 0x80;
}
bool ContinuesName(char c) {
  return StartsName(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// What stands at from, shortened for a message: "'DEFAULT=\"x\"'" or "the end of the tag".
std::string Shown(std::string_view text, std::size_t from) {
  if (from >= text.size())
    return "the end of the tag";
  constexpr std::size_t shown = 20;
  const std::string_view rest = text.substr(from);
  return "'" + std::string(rest.substr(0, shown)) + (rest.size() > shown ? "...'" : "'");
}

[[noreturn]] void Refuse(const std::string &what) {
  throw EqvError(what);
}

// The references of one value: each "&" starts a character reference ("&#N;", "&#xH;", which
// must name a character) or one of the five predefined entities.
void CheckValue(std::string_view value, std::string_view name) {
  static constexpr std::string_view entities[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
  for (std::size_t amp = value.find('&'); amp != std::string_view::npos; amp = value.find('&', amp + 1)) {
    const std::string_view rest = value.substr(amp + 1);
    bool known = false;
    if (rest.starts_with('#')) {
      const std::size_t semicolon = rest.find(';');
      if (semicolon != std::string_view::npos) {
        qvxml::ReferencedCode(rest.substr(1, semicolon - 1)); // fails as decoding fails
        known = true;
      }
    } else {
      for (std::string_view entity : entities)
        known = known || rest.starts_with(entity);
    }
    if (!known)
      Refuse("expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the value "
             "of the attribute '" +
             std::string(name) + "', found " + Shown(value, amp));
  }
}

} // namespace

void XMLCheckAttributes(std::string_view text) {
  const std::size_t n = text.size();
  std::vector<std::string_view> names;
  std::size_t i = 0;
  while (i < n && IsBlank(text[i]))
    ++i;
  while (i < n) {
    const std::size_t nameStart = i;
    if (!StartsName(text[i]))
      Refuse("expected an attribute name, found " + Shown(text, i));
    while (i < n && ContinuesName(text[i]))
      ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    while (i < n && IsBlank(text[i]))
      ++i;
    if (i == n || text[i] != '=')
      Refuse("expected '=' and a quoted value after the attribute '" + std::string(name) + "', found " +
             Shown(text, i));
    ++i;
    while (i < n && IsBlank(text[i]))
      ++i;
    if (i == n || (text[i] != '"' && text[i] != '\''))
      Refuse("expected a quoted value for the attribute '" + std::string(name) + "', found " +
             Shown(text, i));
    const char quote = text[i++];
    const std::size_t close = text.find(quote, i);
    if (close == std::string_view::npos)
      Refuse("expected " + std::string(quote == '"' ? "'\"'" : "\"'\"") +
             " to close the value of the attribute '" + std::string(name) +
             "' before the '>' that ends the tag");
    const std::string_view value = text.substr(i, close - i);
    if (value.find('<') != std::string_view::npos)
      Refuse("expected no '<' in the value of the attribute '" + std::string(name) + "' (written '&lt;')");
    CheckValue(value, name);
    for (std::string_view earlier : names)
      if (earlier == name)
        Refuse("expected each attribute once, found the attribute '" + std::string(name) + "' twice");
    names.push_back(name);
    i = close + 1;
    if (i < n && !IsBlank(text[i]))
      Refuse("expected a blank between attributes, found " + Shown(text, i) + " right after the value of '" +
             std::string(name) + "'");
    while (i < n && IsBlank(text[i]))
      ++i;
  }
}
