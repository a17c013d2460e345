/*
 * Fuzz check of SplitText: the input picks up to four delimiter bytes before a 0x01 byte, or else
 * the whole input is split at ';'. A text of line breaks alone must come back whole as one item.
 * Any other text is walked item by item, each item matched against the bytes at the walk position,
 * and only line breaks may be left after the walk.
 */
#include "FuzzChecks.h"

#include "qvCore/text/qvSysUtils.h"

namespace fuzzchecks {

namespace {

bool isLineBreak(char c) {
  return c == '\r' || c == '\n';
}

} // namespace

void CheckSplitText(std::string_view input) {
  // "delimiters 0x01 text", or the whole input as text split at ";".
  std::string delimiters = ";";
  std::string_view text = input;
  // The 0x01 must sit at index 0 to 4, so there are at most four delimiter bytes, and at index 0
  // the delimiter set is empty; for input "ab\x01x;y" the delimiters are "ab" and the text is
  // "x;y".
  if (auto at = input.find('\x01'); at != std::string_view::npos && at <= 4) {
    delimiters = std::string(input.substr(0, at));
    text = input.substr(at + 1);
  }
  const TqvStringArray items = SplitText(text, delimiters);
  FUZZ_EXPECT(!items.empty(), "no item for " + Show(text));

  bool onlyLineBreaks = true;
  // An empty text also counts as only line breaks, so it must give exactly one empty item.
  for (char c : text)
    onlyLineBreaks = onlyLineBreaks && isLineBreak(c);
  if (onlyLineBreaks) {
    FUZZ_EXPECT(items.size() == 1 && items[0] == text,
                "a text of line breaks only is not returned whole: " + Show(text));
    return;
  }

  // Walk the text along the items: line breaks skipped before each item, then the item's
  // bytes, then one delimiter; only line breaks may follow the last delimiter.
  std::size_t pos = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::string &item = items[k];
    while (pos < text.size() && isLineBreak(text[pos]))
      ++pos;
    FUZZ_EXPECT(text.substr(pos, item.size()) == item,
                "item " + std::to_string(k) + " " + Show(item) + " is not the text at " +
                    std::to_string(pos) + " of " + Show(text) + " split at " + Show(delimiters));
    FUZZ_EXPECT(item.empty() || !isLineBreak(item[0]), "an item starts with a line break: " + Show(item));
    bool mayHoldDelimiter = false;
    for (char c : item)
      mayHoldDelimiter = mayHoldDelimiter || c == '"' || c == '\'' || static_cast<unsigned char>(c) >= 0x80;
    FUZZ_EXPECT(mayHoldDelimiter || item.find_first_of(delimiters) == std::string::npos,
                "an item holds a delimiter outside quotes: " + Show(item));
    pos += item.size();
    if (pos < text.size()) {
      FUZZ_EXPECT(delimiters.find(text[pos]) != std::string::npos,
                  "item " + std::to_string(k) + " does not end at a delimiter in " + Show(text));
      ++pos;
    } else {
      FUZZ_EXPECT(k + 1 == items.size(), "items follow the end of the text " + Show(text));
    }
  }
  for (; pos < text.size(); ++pos)
    FUZZ_EXPECT(isLineBreak(text[pos]),
                "text after the last item is lost: " + Show(text.substr(pos)) + " of " + Show(text));
}

} // namespace fuzzchecks
