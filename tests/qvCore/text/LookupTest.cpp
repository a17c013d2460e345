#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class TableReader : public TqvResReader {
public:
  std::string GetText(const std::string &key) const override {
    if (key == "RSBroken")
      throw std::runtime_error("unreadable language file");
    if (key == "RSHint")
      return "Hint";
    if (key == "Plain message")
      return "Translated message";
    return {};
  }
};

// Registers a reader until the returned guard goes; then the previous one is back.
auto ScopedReader(const TqvResReader *reader) {
  const TqvResReader *old = TextReader();
  SetTextReader(reader);
  return TqvScopeGuard([old] { SetTextReader(old); });
}

} // namespace

TEST(Lookup, FallsBackToTheBuiltInDefault) {
  TableReader table;
  struct Case {
    const TqvResReader *reader;
    std::string key, defaultText, expected;
  };
  const Case cases[] = {
      {nullptr, "RSHint", "提示", "提示"}, // no reader registered
      {&table, "RSHint", "提示", "Hint"},
      {&table, "RSMissing", "默认", "默认"},                 // empty text from the reader
      {&table, "RSBroken", "默认", "默认"},                  // a failing reader is swallowed
      {&table, "", "Plain message", "Translated message"},   // the default is the key
      {&TqvResReader::Instance(), "RSKey", "默认", "RSKey"}, // the base reader echoes the key
  };
  for (const auto &c : cases) {
    const auto scoped = ScopedReader(c.reader);
    EXPECT_EQ(Lookup(c.key, c.defaultText), c.expected) << c.key;
  }
}

TEST(Lookup, ShowHintUsesLocalisedCaptionAndMessage) {
  TableReader table;
  const auto scoped = ScopedReader(&table);
  std::string caption, text;
  SetHintHandler([&](const std::string &c, const std::string &t) { caption = c, text = t; });
  {
    TqvScopeGuard unhook([] { SetHintHandler(nullptr); });
    ShowHint("Plain message");
  }
  EXPECT_EQ(caption, "Hint");
  EXPECT_EQ(text, "Translated message");
}
