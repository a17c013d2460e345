// The boolean rule of definition files, text by text: numbers, True/False in any case, and
// everything else left to the attribute's default.
#include "qvCore/model/qvDefinitionBool.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Reads { False, True, Absent };

} // namespace

TEST(DefinitionBool, EveryKindOfTextReadsByTheDefinitionFilesRule) {
  struct Case {
    std::string text;
    Reads expected;
  };
  const Case cases[] = {
      // written values and other whole numbers
      {"1", Reads::True},
      {"0", Reads::False},
      {"-1", Reads::True},
      {"2", Reads::True},
      {"+1", Reads::True},
      {"-0", Reads::False},
      {"007", Reads::True},
      {"$0", Reads::False},
      {"$10", Reads::True},
      {"0x0", Reads::False},
      {"0x1F", Reads::True},
      {" 1 ", Reads::True}, // blanks around a number do not matter
      {"\t0\r\n", Reads::False},
      {"4294967296", Reads::True}, // beyond 32 bits: read as a decimal number
      // words, exactly and in any case
      {"True", Reads::True},
      {"true", Reads::True},
      {"TRUE", Reads::True},
      {"tRuE", Reads::True},
      {"False", Reads::False},
      {"false", Reads::False},
      {"FALSE", Reads::False},
      {" True", Reads::Absent}, // words are not trimmed
      {"True ", Reads::Absent},
      {"T", Reads::Absent},
      {"yes", Reads::Absent},
      {"no", Reads::Absent},
      {"on", Reads::Absent},
      // other decimal numbers
      {"1.5", Reads::True},
      {"0.0", Reads::False},
      {"-0.0", Reads::False},
      {" 0.5 ", Reads::True},
      {"1e3", Reads::True},
      {"0e5", Reads::False},
      // blank and junk
      {"", Reads::Absent},
      {" ", Reads::Absent},
      {"\t\r\n", Reads::Absent},
      {"1x", Reads::Absent},
      {"1 2", Reads::Absent},
      {"--1", Reads::Absent},
      {"0x", Reads::Absent},
      {"$", Reads::Absent},
      {".", Reads::Absent},
      {std::string("1\0", 2), Reads::True}, // control characters are blanks, NUL too
      {"真", Reads::Absent},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    const bool whenAbsentTrue = c.expected == Reads::Absent || c.expected == Reads::True;
    const bool whenAbsentFalse = c.expected == Reads::True;
    EXPECT_EQ(DefinitionBool(c.text, true), whenAbsentTrue);
    EXPECT_EQ(DefinitionBool(c.text, false), whenAbsentFalse);
  }
}
