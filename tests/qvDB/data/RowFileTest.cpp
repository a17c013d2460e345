// The row file: exact round trips of every value kind, and clean failures on damaged,
// truncated and foreign input.
#include "support/TestSupport.h"

#include "qvCore/text/qvScopeGuard.h"
#include "qvDB/data/qvRowFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// memcpy reads the double's bit pattern without type-punning through a pointer.
std::uint64_t bitsOf(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Equal, with doubles compared by their bits (NaN, -0.0).
bool sameValue(const TqvVariant &a, const TqvVariant &b) {
  // Plain == cannot show an exact round trip here: NaN never equals itself and -0.0 equals 0.0, so
  // only equal bits prove the value came back unchanged.
  if (std::holds_alternative<double>(a.value()) && std::holds_alternative<double>(b.value()))
    return bitsOf(std::get<double>(a.value())) == bitsOf(std::get<double>(b.value()));
  return a == b;
}

// Each entry gives a name, a type code, a size, a precision, a scale and whether NULL is allowed;
// the flags test below counts bytes in the same field order.
const std::vector<TqvRowFileColumn> kColumns = {
    {"ID", 20, 8, 19, 0, false},       // int8
    {"Qty", 3, 4, 10, 0, true},        // int4
    {"Price", 131, 19, 18, 4, true},   // numeric, as exact text
    {"Ratio", 5, 8, 15, 0, true},      // double
    {"Name", 130, 40, 0, 0, true},     // wstring
    {"Code", 129, 10, 0, 0, true},     // string
    {"Photo", 128, 65535, 0, 0, true}, // bytes
    {"Active", 11, 2, 0, 0, true},     // bool
    {"Created", 135, 16, 26, 6, true}, // timestamp, as text
    {"Day", 7, 8, 0, 0, true},         // date, as text
};

// The rows probe edges: the int64 extremes, the int32 minimum in the int4 column, NaN, -0.0, the
// smallest subnormal, -infinity, text with an embedded NUL, CR LF or non-ASCII letters, empty
// against NULL, and values far longer than their declared sizes (70000 chars in a size-10 column,
// 100000 bytes in a size-65535 one). All are expected back unchanged.
std::vector<std::vector<TqvVariant>> sampleRows() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return {
      {std::int64_t(1), 42, "12345678901234567890.1234", 0.1, "Grüße, 世界", "ABC", TqvBytes{0, 1, 2, 0, 255},
       true, "2024-02-29 23:59:59.123456", "2024-02-29"},
      {std::numeric_limits<std::int64_t>::min(), std::int64_t(-2147483648LL), "-0.0001", -0.0, "", "",
       TqvBytes{}, false, "1900-01-01 00:00:00", "0001-01-01"},
      {std::numeric_limits<std::int64_t>::max(), TqvVariant(), TqvVariant(), nan, TqvVariant(), TqvVariant(),
       TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant()},
      {std::int64_t(4), 0, "0", std::numeric_limits<double>::denorm_min(), std::string("a\0b", 3),
       std::string(70000, 'x'), TqvBytes(100000, 0xAB), true, "9999-12-31 23:59:59.999999", "9999-12-31"},
      {std::int64_t(5), 7, "1e3", -std::numeric_limits<double>::infinity(), "line\r\nbreak", " ", TqvBytes{0},
       false, "2000-01-01", "2000-01-01"},
  };
}

// The default name makes a second call replace the first file, which the permissions test relies
// on.
fs::path writeSample(const TempDir &dir, const std::string &name = "t.qvr") {
  fs::path file = dir / name;
  TqvRowFileWriter writer(file.string(), kColumns);
  for (const auto &row : sampleRows())
    writer.WriteRow(row);
  writer.Commit();
  return file;
}

// Reads every row; throws what the reader throws.
std::vector<std::vector<TqvVariant>> readAll(const fs::path &file) {
  TqvRowFileReader reader(file.string());
  std::vector<std::vector<TqvVariant>> rows;
  std::vector<TqvVariant> row;
  while (reader.ReadRow(row))
    rows.push_back(row);
  return rows;
}

TEST(RowFileTest, EveryValueKindComesBackExactly) {
  TempDir dir;
  fs::path file = writeSample(dir);
  EXPECT_EQ(std::string(qvRowFileExtension), ".qvr");

  TqvRowFileReader reader(file.string());
  EXPECT_EQ(reader.Columns(), kColumns);
  const auto expected = sampleRows();
  // RowCount is asked before any ReadRow, so the count cannot come from reading the rows.
  EXPECT_EQ(reader.RowCount(), expected.size()) << "known before the rows are read";
  std::vector<TqvVariant> row;
  for (const auto &want : expected) {
    ASSERT_TRUE(reader.ReadRow(row));
    ASSERT_EQ(row.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
      EXPECT_TRUE(sameValue(row[i], want[i])) << "column " << kColumns[i].Name << ": " << row[i].ToString();
  }
  // A second ReadRow past the end must also return false rather than throw or start over.
  EXPECT_FALSE(reader.ReadRow(row));
  EXPECT_FALSE(reader.ReadRow(row));

  // NULL and empty text stay distinct.
  EXPECT_TRUE(expected[1][4].IsText());
  // readAll reopens the file each time; row 1's Name is empty text and row 2's is NULL, and
  // neither may turn into the other.
  EXPECT_TRUE(readAll(file)[1][4].IsText());
  EXPECT_TRUE(readAll(file)[2][4].IsNull());
}

TEST(RowFileTest, ATableWithoutRowsReadsAsEmpty) {
  TempDir dir;
  {
    TqvRowFileWriter writer((dir / "empty.qvr").string(), {{"A", 3, 4, 10, 0, true}});
    writer.Commit();
  }
  TqvRowFileReader reader((dir / "empty.qvr").string());
  EXPECT_EQ(reader.RowCount(), 0u);
  std::vector<TqvVariant> row;
  EXPECT_FALSE(reader.ReadRow(row));
}

// The checksum of bytes as an extraction writes them, chunk bytes at a time.
TqvRowFileChecksum streamedChecksum(const std::string &bytes, std::size_t chunk) {
  // The same bytes fed in pieces of 1, 2, 3, 5 or all at once must give one checksum, which the
  // Verify loop below shows by accepting each.
  TqvRowFileChecksum checksum;
  for (std::size_t at = 0; at < bytes.size(); at += chunk)
    checksum.Add(bytes.data() + at, std::min(chunk, bytes.size() - at));
  return checksum;
}

TEST(RowFileTest, EveryTruncationAndEveryFlippedByteIsRefused) {
  TempDir dir;
  fs::path file = dir / "small.qvr";
  {
    TqvRowFileWriter writer(file.string(), {{"N", 3, 4, 10, 0, true}, {"S", 130, 20, 0, 0, true}});
    writer.WriteRow({1, "one"});
    writer.WriteRow({TqvVariant(), ""});
    writer.WriteRow({3, TqvBytes{1, 2, 3}});
    writer.Commit();
  }
  const std::string good = readFile(file);
  ASSERT_EQ(readAll(file).size(), 3u);
  fs::path bad = dir / "bad.qvr";
  // Without a checksum Verify checks the file against itself; with one it also requires the bytes
  // to be those that were checksummed.
  TqvRowFileReader::Verify(file.string());
  // The checksum taken while writing, whatever the pieces the bytes came in.
  for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), good.size()})
    TqvRowFileReader::Verify(file.string(), streamedChecksum(good, chunk));
  // Every prefix from 0 bytes up to one short of the full file is refused, even when the checksum
  // given matches that prefix exactly, so the file's own structure has to reveal the cut.
  for (std::size_t length = 0; length < good.size(); ++length) {
    writeFile(bad, good.substr(0, length));
    EXPECT_THROW(readAll(bad), EqvRowFileError) << "truncated to " << length;
    EXPECT_THROW(TqvRowFileReader::Verify(bad.string()), EqvRowFileError) << "truncated to " << length;
    EXPECT_THROW(TqvRowFileReader::Verify(bad.string(), streamedChecksum(good.substr(0, length), 3)),
                 EqvRowFileError)
        << "truncated to " << length;
    // A file that is not the one whose bytes were checksummed.
    EXPECT_THROW(TqvRowFileReader::Verify(bad.string(), streamedChecksum(good, 3)), EqvRowFileError)
        << "truncated to " << length;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    // Masks 0x01 and 0x80 flip the lowest and highest bit, and 0xFF flips all eight; the last
    // Verify is given the damaged bytes' own checksum, so the damage must be caught inside the
    // file.
    for (unsigned char mask : {0x01, 0x80, 0xFF}) {
      std::string damaged = good;
      damaged[at] = char(damaged[at] ^ mask);
      writeFile(bad, damaged);
      EXPECT_THROW(readAll(bad), EqvRowFileError) << "byte " << at << " ^ " << int(mask);
      EXPECT_THROW(TqvRowFileReader::Verify(bad.string()), EqvRowFileError)
          << "byte " << at << " ^ " << int(mask);
      EXPECT_THROW(TqvRowFileReader::Verify(bad.string(), streamedChecksum(damaged, 4)), EqvRowFileError)
          << "byte " << at << " ^ " << int(mask);
    }
  }
  // A byte after a valid end is refused too, so reading cannot stop at the last row and ignore
  // what follows.
  writeFile(bad, good + "x");
  EXPECT_THROW(readAll(bad), EqvRowFileError) << "trailing data";
  EXPECT_THROW(TqvRowFileReader::Verify(bad.string()), EqvRowFileError) << "trailing data";
}

TEST(RowFileTest, VerifyChecksLargeFilesWithoutDecodingThem) {
  TempDir dir;
  fs::path file = dir / "large.qvr";
  {
    TqvRowFileWriter writer(file.string(), {{"N", 3, 4, 10, 0, true}, {"S", 130, 2000, 0, 0, true}});
    writer.Durable = false;
    for (int i = 0; i < 3000; ++i)
      writer.WriteRow({i, std::string(1000 + i % 7, char('a' + i % 26))});
    writer.Commit();
  }
  const std::string good = readFile(file);
  ASSERT_GT(good.size(), 2u << 20) << "spans several buffers";
  TqvRowFileReader::Verify(file.string());
  // Damage at a third, at half and 20 bytes before the end must be reported as a checksum
  // mismatch, not as some other decoding error.
  for (std::size_t at : {good.size() / 3, good.size() / 2, good.size() - 20}) {
    std::string damaged = good;
    damaged[at] = char(damaged[at] ^ 0x04);
    writeFile(dir / "bad.qvr", damaged);
    try {
      TqvRowFileReader::Verify((dir / "bad.qvr").string());
      ADD_FAILURE() << "byte " << at << " accepted";
    } catch (const EqvRowFileError &e) {
      EXPECT_NE(std::string(e.what()).find("checksum mismatch"), std::string::npos) << e.what();
    }
  }
}

TEST(RowFileTest, LengthsBeyondTheFileAreRefusedBeforeAllocating) {
  TempDir dir;
  fs::path file = writeSample(dir);
  std::string bytes = readFile(file);
  // The first column's name length (right after the column count) claims 4 GB.
  std::string huge = bytes;
  // Four 0xFF bytes give the largest 32-bit length, 4294967295; the reader has to weigh it against
  // the bytes left and fail with "runs past the end" before reserving that much.
  std::memset(huge.data() + 24, 0xFF, 4);
  writeFile(dir / "huge.qvr", huge);
  try {
    readAll(dir / "huge.qvr");
    FAIL();
  } catch (const EqvRowFileError &e) {
    EXPECT_NE(std::string(e.what()).find("runs past the end"), std::string::npos) << e.what();
  }
  std::string columns = bytes;
  // Offset 20 is the column count, just past the 20-byte header; an impossible count must be
  // refused as well.
  std::memset(columns.data() + 20, 0xFF, 4);
  writeFile(dir / "columns.qvr", columns);
  EXPECT_THROW(readAll(dir / "columns.qvr"), EqvRowFileError);
}

TEST(RowFileTest, UnknownColumnFlagsAreRefused) {
  // Only bit 0 (nullable) is defined; a file with other bits would not write back the same.
  TempDir dir;
  fs::path file = dir / "flags.qvr";
  {
    TqvRowFileWriter writer(file.string(), {{"N", 3, 4, 10, 0, true}});
    writer.Commit();
  }
  std::string bytes = readFile(file);
  const std::size_t flagsAt =
      20 + 4 + 4 + 1 + 2 + 8 + 1 + 1; // header, count, name, type, size, precision, scale
  ASSERT_EQ(bytes[flagsAt], '\x01');
  // 0x03 keeps the nullable bit and adds bit 1, which the reader must reject by name.
  bytes[flagsAt] = '\x03';
  writeFile(file, bytes);
  try {
    TqvRowFileReader reader(file.string());
    FAIL() << "accepted";
  } catch (const EqvRowFileError &e) {
    EXPECT_NE(std::string(e.what()).find("unknown column flags"), std::string::npos) << e.what();
  }
}

TEST(RowFileTest, ForeignFilesAreRecognisedAndRefused) {
  TempDir dir;
  struct Case {
    const char *name;
    std::string bytes;
    const char *message;
  };
  // Each error must name what the input looked like and also contain the general "Invalid row
  // file" phrase.
  const Case cases[] = {
      {"adtg", std::string("\x01\x07TG!\x01\x00\x00\x01\x02\x03", 11), "ADTG"},
      {"empty", "", "empty"},
      {"text", "id,name\n1,x\n", "not a row file"},
      {"cabinet", std::string("MSCF\0\0\0\0", 8), "not a row file"},
  };
  for (const Case &c : cases) {
    writeFile(dir / c.name, c.bytes);
    try {
      TqvRowFileReader reader((dir / c.name).string());
      ADD_FAILURE() << c.name << " accepted";
    } catch (const EqvRowFileError &e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("Invalid row file"), std::string::npos);
    }
  }
  EXPECT_THROW(TqvRowFileReader((dir / "missing").string()), EqvError);
}

TEST(RowFileTest, TheTargetChangesOnlyOnCommit) {
  TempDir dir;
  fs::path file = writeSample(dir);
  const std::string before = readFile(file);
  {
    TqvRowFileWriter writer(file.string(), {{"A", 3, 4, 10, 0, true}});
    writer.WriteRow({1});
    // Two values for a one-column file throw, and the block then ends with the writer destroyed
    // and never committed.
    EXPECT_THROW(writer.WriteRow({1, 2}), EqvError);
  } // no Commit
  // The old contents stay, and the directory holding a single entry shows the writer left no
  // partial file behind.
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(RowFileTest, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsPermissions) {
  TempDir dir;
  // With umask 027 a file created with the usual 0666 gets 0666 & ~027 = 0640; the guard restores
  // the umask even when an ASSERT returns early.
  const mode_t saved = ::umask(027);
  TqvScopeGuard restoreUmask([saved] { ::umask(saved); });
  const fs::path file = writeSample(dir);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  fs::permissions(file, fs::perms(0600));
  // Writing the same name again must keep the 0600 just set instead of applying the umask anew.
  writeSample(dir);
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

} // namespace
