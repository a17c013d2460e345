/*
 * Tests of the binary writer and reader, UTF-8/UTF-16 conversion, file-stream open errors, saves
 * that replace a file only on commit, and the read-only bytes stream. A writer and a reader are
 * each built over a stream and use its position, so a round trip writes, seeks back to 0, then
 * reads through a new reader in the same order. Every shortfall or refused operation surfaces as
 * EqvStreamError with a fixed message.
 */
#include "qvCore/io/qvClasses.h"
#include "qvCore/io/qvStreams.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Builds a byte string from small integers so expected layouts read as lists; each value is
// narrowed to char, so 0xFE becomes the single byte FE.
std::string Bytes(std::initializer_list<int> values) {
  std::string result;
  for (int v : values)
    result += static_cast<char>(v);
  return result;
}

mode_t Permissions(const fs::path &file) {
  struct stat info {};
  stat(file.c_str(), &info);
  // Keeps only the rwx bits of st_mode, dropping the file-type bits, so results compare directly
  // with octal masks such as 0640.
  return info.st_mode & 0777;
}

} // namespace

TEST(Filers, BinaryLayoutIsLittleEndianWithCountedStrings) {
  TqvMemoryStream stream;
  {
    TqvWriter writer(stream);
    writer.WriteByte(7);
    writer.WriteInt32(-2);
    writer.WriteString("ab");
    writer.WriteWideString("Aé");
    writer.WriteItemMarker();
  }
  // Expected layout: the byte 7; -2 as four little-endian bytes FE FF FF FF; a four-byte count 2
  // then 'a','b'; a count of 2 UTF-16 units then two bytes per unit; and the item marker as a
  // single 0 byte.
  EXPECT_EQ(stream.DataString(),
            Bytes({7, 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0, 'A', 0, 0xE9, 0, 0}));
}

TEST(Filers, RoundTrip) {
  const std::string wide = "Grüße 日本 𝄞"; // includes a surrogate pair
  TqvMemoryStream stream;
  TqvWriter writer(stream);
  writer.WriteInt32(INT32_MIN);
  writer.WriteString("");
  writer.WriteString(std::string("a\0b", 3));
  writer.WriteWideString(wide);
  writer.WriteByte(1);
  writer.WriteByte(2);

  // The writer leaves the position at the end of what it wrote, so reading must start again from
  // 0.
  stream.Seek(0);
  TqvReader reader(stream);
  EXPECT_EQ(reader.ReadInt32(), INT32_MIN);
  EXPECT_EQ(reader.ReadString(), "");
  EXPECT_EQ(reader.ReadString(), std::string("a\0b", 3));
  EXPECT_EQ(reader.ReadWideString(), wide);
  EXPECT_FALSE(reader.ReadItemMarker()); // 1 ends the items
  EXPECT_TRUE(reader.ReadItemMarker());  // anything else is an item
  // The six written values have all been read, so one more byte runs past the end.
  EXPECT_THROW(reader.ReadByte(), EqvStreamError);
}

TEST(Filers, ReadingPastTheEndFails) {
  struct Case {
    std::string bytes;
    int what; // 0 int32, 1 string, 2 wide string
  };
  // Each case holds too few bytes for what is read; for example {5,0,0,0,'a','b'} announces 5
  // bytes but carries only 2.
  const Case cases[] = {
      {Bytes({1, 2, 3}), 0},
      {Bytes({5, 0, 0, 0, 'a', 'b'}), 1},    // count beyond the data
      {Bytes({0xFF, 0xFF, 0xFF, 0xFF}), 1},  // negative count
      {Bytes({0xFF, 0xFF, 0xFF, 0x7F}), 1},  // absurd count: refused before allocating
      {Bytes({2, 0, 0, 0, 'a', 0, 'b'}), 2}, // odd number of bytes
  };
  for (const auto &c : cases) {
    TqvMemoryStream stream(c.bytes);
    TqvReader reader(stream);
    try {
      if (c.what == 0)
        reader.ReadInt32();
      else if (c.what == 1)
        reader.ReadString();
      else
        reader.ReadWideString();
      // &c - cases is the case's position in the array, so the failure says which case read
      // without error.
      ADD_FAILURE() << "no error for case " << &c - cases;
    } catch (const EqvStreamError &e) {
      // Every kind of shortfall, whatever the value being read, reports this one message.
      EXPECT_STREQ(e.what(), "Stream read error");
    }
  }
}

TEST(Filers, MalformedTextBecomesReplacementCharacters) {
  // A lone high surrogate and a byte that cannot start UTF-8 each become U+FFFD; the overlong
  // two-byte form yields two replacement characters, one per byte.
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(Utf8ToUtf16("a\xFFz"), u"a\xFFFDz");
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\xFFFD\xFFFD"); // overlong
}

TEST(Streams, FileStreamOpenErrorsNameTheFile) {
  TempDir dir;
  std::string missing = (dir / "missing.qv").string();
  try {
    TqvFileStream file(missing, TqvFileStream::Mode::OpenRead);
    FAIL();
  } catch (const EqvStreamError &e) {
    // rfind with position 0 matches only at the start, so the message must begin with this text
    // and may add detail after it.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + missing + "\".", 0), 0u) << e.what();
  }
}

TEST(Streams, SafeFileStreamReplacesOnlyOnCommit) {
  TempDir dir;
  fs::path target = dir / "settings.ini";
  writeFile(target, "old");
  fs::permissions(target, fs::perms(0640));
  {
    TqvSafeFileStream file(target.string());
    file.Write("new but abandoned");
  } // no Commit: an error on the way
  EXPECT_EQ(readFile(target), "old");
  // Abandoning the save also removes the temporary file, named after the target plus .tmp.
  EXPECT_FALSE(fs::exists(dir / "settings.ini.tmp"));

  // A stale temporary file from before must not block the save: it is overwritten and gone
  // afterwards.
  writeFile(dir / "settings.ini.tmp", "stale leftover");
  SaveFileBytes(target.string(), "new");
  EXPECT_EQ(readFile(target), "new");
  EXPECT_FALSE(fs::exists(dir / "settings.ini.tmp"));
  // The target existed with 0640 before the save, and the replacement keeps that mode.
  EXPECT_EQ(Permissions(target), 0640u); // an existing file keeps its permissions

  fs::path secret = dir / "scheme.ini";
  // A mode passed for a new file becomes that file's permissions.
  SaveFileBytes(secret.string(), "x", 0600);
  EXPECT_EQ(Permissions(secret), 0600u);
  EXPECT_EQ(ReadFileBytes(secret.string()), "x");
}

TEST(Streams, BytesStreamReadsBytesOwnedElsewhereAndRefusesWrites) {
  const std::string bytes = Bytes({3, 0, 0, 0, 'a', 'b', 'c', 9});
  TqvBytesStream stream(bytes);
  // Size counts all eight bytes, whatever the position.
  EXPECT_EQ(stream.Size(), 8);
  TqvReader reader(stream);
  EXPECT_EQ(reader.ReadString(), "abc");
  EXPECT_EQ(reader.ReadByte(), 9);
  EXPECT_THROW(reader.ReadByte(), EqvStreamError);

  char block[8] = {};
  // Position 6 leaves two bytes, so the request for eight returns 2.
  stream.Seek(6);
  EXPECT_EQ(stream.Read(block, sizeof block), 2u); // fewer only at the end
  EXPECT_EQ(std::string(block, 2), Bytes({'c', 9}));
  stream.Seek(100); // past the end: nothing to read
  EXPECT_EQ(stream.Read(block, sizeof block), 0u);
  // A negative position is refused, while a position past the end is allowed and simply reads
  // nothing.
  EXPECT_THROW(stream.Seek(-1), EqvStreamError);
  try {
    stream.Write("x");
    ADD_FAILURE() << "a write succeeded";
  } catch (const EqvStreamError &e) {
    EXPECT_STREQ(e.what(), "Stream write error");
  }
  // The bytes belong to the caller and stay unchanged after the refused write.
  EXPECT_EQ(bytes, Bytes({3, 0, 0, 0, 'a', 'b', 'c', 9}));
}
