// Attribute texts written in the other forms XML allows, brought to the form the writer uses.
#include "qvCore/xml/qvXMLAttributes.h"

#include <cstring>
#include <string>

namespace qvxml {

namespace {

// The characters a value in the written form carries as references (see XMLEscape).
void AppendEscaped(std::string &out, char c) {
  switch (c) {
  case '"':
    out += "&#34;";
    break;
  case '<':
    out += "&#60;";
    break;
  case '>':
    out += "&#62;";
    break;
  default:
    out += c;
  }
}

} // namespace

AttributeForm WrittenForm(std::string_view text, std::string &out) {
  const std::size_t n = text.size();
  bool written = true; // the text is in the written form so far
  out.clear();
  std::size_t i = 0;
  for (;;) {
    const std::size_t blanks = i;
    while (i < n && IsBlank(text[i]))
      ++i;
    if (i == n)
      break;
    if (i > blanks) {
      for (std::size_t k = blanks; k < i; ++k)
        written = written && text[k] == ' ';
    } else if (i > 0) {
      return AttributeForm::Other; // no blank between two attributes
    }
    const std::size_t nameStart = i;
    while (i < n && !IsBlank(text[i]) && text[i] != '=' && text[i] != '"' && text[i] != '\'')
      ++i;
    const std::size_t nameEnd = i;
    if (nameEnd == nameStart)
      return AttributeForm::Other;
    while (i < n && IsBlank(text[i])) {
      written = false;
      ++i;
    }
    if (i == n || text[i] != '=')
      return AttributeForm::Other;
    ++i;
    while (i < n && IsBlank(text[i])) {
      written = false;
      ++i;
    }
    if (i == n || (text[i] != '"' && text[i] != '\''))
      return AttributeForm::Other;
    const char quote = text[i++];
    const void *close = std::memchr(text.data() + i, quote, n - i);
    if (!close)
      return AttributeForm::Other;
    const std::size_t valueEnd = static_cast<std::size_t>(static_cast<const char *>(close) - text.data());
    written = written && quote == '"';
    if (!out.empty())
      out += ' ';
    out.append(text.substr(nameStart, nameEnd - nameStart));
    out += "=\"";
    for (std::size_t k = i; k < valueEnd; ++k) {
      const char c = text[k];
      if (c == '\r' || c == '\n') {
        // XML reads a line break inside a value as a space ("\r\n" counts once). (A tab is
        // kept: the writer writes tabs as they are, and its files must read back unchanged.)
        written = false;
        if (!(c == '\n' && k > i && text[k - 1] == '\r'))
          out += ' ';
      } else {
        AppendEscaped(out, c);
      }
    }
    out += '"';
    i = valueEnd + 1;
  }
  return written ? AttributeForm::Written : AttributeForm::Rewritten;
}

} // namespace qvxml
