/*
 * Tests the binary form of TqvResFiler streams: a length-prefixed sign string, a 32-bit item
 * count, then for each item a marker byte followed by the body from WriteItem. NameFiler's body is
 * only the item's name as a length-prefixed string. The helpers build the expected bytes by hand,
 * so each test pins the exact layout.
 */
#include "qvCore/io/qvStreams.h"
#include "qvCore/res/qvResFiler.h"

#include <gtest/gtest.h>

namespace {

// A filer whose items carry their name.
class NameFiler : public TqvResFiler {
public:
  using TqvResFiler::TqvResFiler;
  void ReadItem(TqvReader &reader, TqvResItemInfo &item) override { item.SetName(reader.ReadString()); }
  void WriteItem(TqvWriter &writer, TqvResItemInfo &item) override { writer.WriteString(item.Name); }
};

// Little-endian 32-bit integer, lowest byte first: 2 gives the bytes 02 00 00 00.
std::string int32(std::int32_t n) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i)
    s[i] = static_cast<char>((static_cast<std::uint32_t>(n) >> (8 * i)) & 0xFF);
  return s;
}

// Four-byte length and then the text: "A" gives 01 00 00 00 followed by 'A'.
std::string str(const std::string &text) {
  return int32(static_cast<std::int32_t>(text.size())) + text;
}

} // namespace

TEST(ResFiler, BinaryLayoutAndRoundTrip) {
  TqvResInfo res;
  res.Add().SetName("A");
  res.Add().SetName("BC");
  TqvMemoryStream stream;
  NameFiler(res).SaveStream(stream);
  const std::string expected =
      str("QV File") + int32(2) + std::string(1, '\0') + str("A") + std::string(1, '\0') + str("BC");
  EXPECT_EQ(stream.DataString(), expected);

  TqvResInfo copy;
  copy.Add(); // replaced by the load
  TqvMemoryStream in(stream.DataString());
  NameFiler(copy).LoadStream(in);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.GetItem(0).Name, "A");
  EXPECT_EQ(copy.GetItem(1).Name, "BC");
}

TEST(ResFiler, EndMarkerSkipsAnItem) {
  TqvResInfo res;
  // The count is 2, but the first slot holds marker 1 with no body after it. Only the second slot,
  // marker 0 followed by "X", yields an item.
  TqvMemoryStream in(str("QV File") + int32(2) + std::string(1, '\1') + std::string(1, '\0') + str("X"));
  NameFiler(res).LoadStream(in);
  ASSERT_EQ(res.Count(), 1);
  EXPECT_EQ(res.GetItem(0).Name, "X");
}

TEST(ResFiler, OtherSignLoadsNothingSilently) {
  TqvResInfo res;
  res.Add();
  // A different sign clears the existing item, reads nothing further and raises no error.
  TqvMemoryStream in(str("Other") + int32(1) + std::string(1, '\0') + str("X"));
  EXPECT_NO_THROW(NameFiler(res).LoadStream(in));
  EXPECT_EQ(res.Count(), 0);
}

TEST(ResFiler, TruncatedStreamFails) {
  TqvResInfo res;
  // The count promises three items but the stream holds only one, so reading past the end throws
  // EqvStreamError.
  TqvMemoryStream in(str("QV File") + int32(3) + std::string(1, '\0') + str("X"));
  EXPECT_THROW(NameFiler(res).LoadStream(in), EqvStreamError);
}
