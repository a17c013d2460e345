// Cabinet writer and reader: round trips, cabinet sets, other tools' cabinets (gcab's,
// an LZX cabinet), hostile entry names and damaged files.
#include "cabinet/CabFixtures.h"
#include "support/TestSupport.h"

#include "cabinet/CabFormat.h"
#include "cabinet/ESTCabinet.h"
#include "cabinet/TSTCabReader.h"
#include "cabinet/TSTCabWriter.h"
#include "qvCore/text/qvScopeGuard.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

// Seeded, so each seed gives the same incompressible bytes on every run.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (char &c : out)
    c = char(rng());
  return out;
}

// Compressible text from six fixed words; resize cuts the last word so the length is exact.
std::string textBytes(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  static const char *const words[] = {"table ", "column ", "index ", "key ", "row\n", "value "};
  std::string out;
  while (out.size() < size)
    out += words[rng() % 6];
  out.resize(size);
  return out;
}

// cabextract's own integrity test (it follows cabinet sets).
bool cabextractAccepts(const fs::path &cabinet) {
  // cabextract's exit status decides; if the tool cannot be run, system returns nonzero and the
  // cabinet counts as refused.
  std::string command = "cabextract -t -q '" + cabinet.string() + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::vector<fs::path> filesBelow(const fs::path &folder) {
  std::vector<fs::path> found;
  // A folder that was never created yields an empty list instead of an iterator error.
  if (fs::exists(folder))
    for (const auto &entry : fs::recursive_directory_iterator(folder))
      if (!entry.is_directory())
        found.push_back(entry.path());
  return found;
}

// Returns the cabinet error's code, or -1 when action does not throw; other exception types pass
// through.
int errorCodeOf(const std::function<void()> &action) {
  try {
    action();
  } catch (const ESTCabinet &e) {
    return e.ErrorCode();
  }
  return -1;
}

struct SourceFile {
  std::string name; // in the cabinet
  std::string data;
};

// Sources go to src/<index> on disk, so the name in the cabinet is independent of the file name;
// Close(true) keeps the result.
fs::path writeCabinet(const TempDir &dir, const std::vector<SourceFile> &files, TSTCabWriter &writer,
                      const std::string &cabName = "data.qdf") {
  fs::path cabinet = dir / cabName;
  writer.Open(cabinet.string());
  for (std::size_t i = 0; i < files.size(); ++i) {
    fs::path source = dir / ("src/" + std::to_string(i));
    writeFile(source, files[i].data);
    writer.AddFile(source.string(), files[i].name);
  }
  writer.Close(true);
  return cabinet;
}

void expectExtracted(const fs::path &folder, const std::vector<SourceFile> &files) {
  for (const SourceFile &file : files) {
    // Cabinet names use backslashes; entryRelativePath turns them into the relative path the
    // reader writes.
    fs::path path = folder / cabformat::entryRelativePath(file.name);
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(readFile(path), file.data) << file.name;
  }
  // The count catches any extra file, such as a leftover temporary.
  EXPECT_EQ(filesBelow(folder).size(), files.size());
}

TEST(CabinetTest, ManyFilesGoIntoOneFolderOfOneCabinetAndComeBackExact) {
  TempDir dir;
  std::vector<SourceFile> files;
  for (int i = 0; i < 150; ++i) {
    // Every fifth file is empty; others are (i*977) % 70000 bytes, e.g. i=71 gives 69367 and i=72
    // gives 344.
    std::size_t size = std::size_t(i % 5 == 0 ? 0 : (i * 977) % 70000);
    files.push_back({"t" + std::to_string(i) + ".adtg", i % 2 ? randomBytes(size, i) : textBytes(size, i)});
  }
  files.push_back({"Übersicht\\表格.txt", "unicode names survive"});
  files.push_back({"sub\\deeper\\ok.txt", "nested"});

  TSTCabWriter writer;
  fs::path cabinet = writeCabinet(dir, files, writer);
  // No size or count threshold is set here, so everything lands in one cabinet.
  ASSERT_EQ(writer.WrittenCabinets().size(), 1u);

  TSTCabReader reader;
  TSTCabinetInfo info;
  ASSERT_TRUE(reader.IsCabinet(cabinet.string(), info));
  EXPECT_EQ(info.FolderCount, 1);
  EXPECT_EQ(info.FileCount, int(files.size()));
  EXPECT_TRUE(cabextractAccepts(cabinet));

  reader.Extract(cabinet.string(), (dir / "out").string());
  expectExtracted(dir / "out", files);
  EXPECT_EQ(reader.SourceNames().size(), files.size());
  // Source names keep the order added and the backslashes of the cabinet.
  EXPECT_EQ(reader.SourceNames().back(), "sub\\deeper\\ok.txt");
}

TEST(CabinetTest, LargeFilesSpanManyBlocksWithEitherCompression) {
  for (auto type : {TSTCabCompressionType::cctMsZip, TSTCabCompressionType::cctNone}) {
    TempDir dir;
    std::vector<SourceFile> files = {{"random.bin", randomBytes(1'300'000, 7)},
                                     {"text.txt", textBytes(2'500'000, 8)},
                                     {"exact.bin", randomBytes(3 * 32768, 9)}};
    TSTCabWriter writer;
    writer.CompressionType = type;
    int blocks = 0;
    // Called once per block; incompressible data may come out slightly larger than 32768, hence
    // the 32-byte allowance.
    writer.OnFileStatus = [&](std::uint32_t compressed, std::uint32_t uncompressed, bool &) {
      EXPECT_LE(uncompressed, 32768u);
      EXPECT_LE(compressed, 32768u + 32u);
      ++blocks;
    };
    fs::path cabinet = writeCabinet(dir, files, writer);
    // About 3.9 MB in total, roughly 119 blocks of 32768 bytes.
    EXPECT_GT(blocks, 100);
    EXPECT_TRUE(cabextractAccepts(cabinet));
    TSTCabReader reader;
    // Every byte written is seen, in order, whichever decoder wrote it.
    std::map<std::string, std::string> seen;
    reader.OnFileData = [&](const std::string &name, const unsigned char *data, std::size_t size) {
      seen[name].append(reinterpret_cast<const char *>(data), size);
    };
    reader.Extract(cabinet.string(), (dir / "out").string());
    expectExtracted(dir / "out", files);
    for (const SourceFile &file : files)
      EXPECT_TRUE(seen[file.name] == file.data) << file.name;
    if (type == TSTCabCompressionType::cctMsZip) {
      // Random data counted whole, text at no more than a quarter, plus 4096 bytes of headers and
      // directory.
      EXPECT_LT(fs::file_size(cabinet), 1'300'000u + 2'500'000u / 4 + 3 * 32768 + 4096);
    }
  }
}

TEST(CabinetTest, EveryMsZipLevelWritesTheSameFiles) {
  TempDir dir;
  // Many batches of blocks (compressed together on several threads) and a partial last one.
  std::vector<SourceFile> files = {{"text.txt", textBytes(3'000'000, 11)},
                                   {"tail.bin", randomBytes(40'000, 12)}};
  std::vector<std::uintmax_t> sizes;
  for (int level : {1, 6, 9}) {
    TSTCabWriter writer;
    writer.MsZipLevel = level;
    std::vector<std::uint32_t> order;
    writer.OnFileStatus = [&](std::uint32_t, std::uint32_t uncompressed, bool &) {
      order.push_back(uncompressed);
    };
    fs::path cabinet = writeCabinet(dir, files, writer);
    EXPECT_TRUE(cabextractAccepts(cabinet)) << "level " << level;
    TSTCabReader reader;
    const fs::path out = dir / ("out" + std::to_string(level));
    reader.Extract(cabinet.string(), out.string());
    expectExtracted(out, files);
    sizes.push_back(fs::file_size(cabinet));
    // Blocks are reported in order: full ones, then the partial one that ends the folder.
    ASSERT_FALSE(order.empty());
    // Every block but the last must be full; the last may be shorter.
    EXPECT_TRUE(std::all_of(order.begin(), order.end() - 1, [](std::uint32_t n) { return n == 32768; }));
  }
  // Level 1 must not produce a smaller cabinet than level 9.
  EXPECT_GE(sizes[0], sizes[2]);
}

TEST(CabinetTest, StoredDateTimeAndAttributesAreKept) {
  TempDir dir;
  fs::path source = dir / "src.txt";
  writeFile(source, "attributes");
  std::tm local{};
  local.tm_year = 2019 - 1900;
  // tm_mon 6 is July, so the stamp is 2019-07-01 12:34:56.
  local.tm_mon = 6;
  local.tm_mday = 1;
  local.tm_hour = 12;
  local.tm_min = 34;
  // An even second, since DOS times hold seconds in steps of two.
  local.tm_sec = 56;
  // -1 lets mktime decide whether daylight saving applies.
  local.tm_isdst = -1;
  std::time_t when = std::mktime(&local);
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
  // A file without write permission, expected to come back with the read-only attribute.
  ASSERT_EQ(chmod(source.c_str(), 0444), 0);

  TSTCabWriter writer;
  // Adds hidden and system on top of the attributes the writer takes from the file.
  writer.OnGetOpenInfo = [](const std::string &, std::uint16_t &, std::uint16_t &,
                            std::uint16_t &attributes) { attributes |= cabAttrHidden | cabAttrSystem; };
  writer.Open((dir / "a.cab").string());
  writer.AddFile(source.string(), "\\kept.txt"); // the leading "\" is dropped
  writer.AddFile(source.string(), "plain.txt");
  writer.Close(true);
  EXPECT_TRUE(cabextractAccepts(dir / "a.cab"));

  TSTCabReader reader;
  std::vector<std::uint16_t> closedAttributes;
  reader.OnCloseFile = [&](const std::string &, std::uint16_t, std::uint16_t, std::uint16_t attributes,
                           bool &, const std::string &, bool &) { closedAttributes.push_back(attributes); };
  reader.Extract((dir / "a.cab").string(), (dir / "out").string());
  ASSERT_EQ(reader.SourceNames().front(), "kept.txt");
  struct stat st {};
  ASSERT_EQ(stat((dir / "out/kept.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, when);
  EXPECT_EQ(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH), 0u) << "read-only attribute kept";
  ASSERT_EQ(closedAttributes.size(), 2u);
  // The first file closes with read-only, hidden, system and archive all set.
  EXPECT_EQ(closedAttributes[0], cabAttrReadOnly | cabAttrHidden | cabAttrSystem | cabAttrArchive);
}

TEST(CabinetTest, OpenReplacesAnExistingCabinetOnlyWhenTheNewOneIsComplete) {
  TempDir dir;
  TSTCabWriter writer;
  fs::path cabinet = writeCabinet(dir, {{"old.txt", "old"}}, writer);
  std::string before = readFile(cabinet);

  // Discarded without flushing: the old package stays as it was, no temporary is left.
  writer.Open(cabinet.string());
  writeFile(dir / "new.txt", "new");
  writer.AddFile((dir / "new.txt").string(), "new.txt");
  writer.Close(false);
  EXPECT_EQ(readFile(cabinet), before);

  writeCabinet(dir, {{"new.txt", "new"}}, writer);
  TSTCabReader reader;
  reader.Extract(cabinet.string(), (dir / "out").string());
  expectExtracted(dir / "out", {{"new.txt", "new"}});
  for (const auto &entry : fs::directory_iterator(dir.path()))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
  // The four are data.qdf, src/0, new.txt and out/new.txt; a stray temporary would raise the
  // count.
  EXPECT_EQ(filesBelow(dir.path()).size(), 1u + 1u + 1u + 1u); // data.qdf, src/0, new.txt, out/new.txt
}

TEST(CabinetTest, ANewCabinetFollowsTheUmaskAndAReplacedOneKeepsItsPermissions) {
  TempDir dir;
  // With umask 027 a new file gets 0666 & ~027 = 0640; the guard restores the old umask even when
  // an assertion returns early.
  const mode_t saved = ::umask(027);
  TqvScopeGuard restoreUmask([saved] { ::umask(saved); });
  TSTCabWriter writer;
  const fs::path cabinet = writeCabinet(dir, {{"a.txt", "a"}}, writer);
  struct stat info {};
  ASSERT_EQ(::stat(cabinet.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // A replaced cabinet must keep this mode rather than take the umask's.
  fs::permissions(cabinet, fs::perms(0600));
  writeCabinet(dir, {{"b.txt", "b"}}, writer);
  ASSERT_EQ(::stat(cabinet.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(CabinetTest, ACabinetSetSplitBySizeIsReadBackWhole) {
  TempDir dir;
  std::vector<SourceFile> files = {{"a.bin", randomBytes(150'000, 1)},
                                   {"b.txt", textBytes(40'000, 2)},
                                   {"c.bin", randomBytes(90'000, 3)},
                                   {"d.txt", ""},
                                   {"e.bin", randomBytes(70'000, 4)}};
  TSTCabWriter writer;
  // 350,000 bytes, mostly random, against 60,000 per cabinet forces several cabinets.
  writer.CabinetSizeThreshold = 60'000;
  writer.SetID = 4711;
  std::vector<int> numbers;
  writer.OnGetNextCabinet = [&](TSTCabContext &context, std::int64_t, bool &) {
    numbers.push_back(context.CabinetNumber);
  };
  fs::path cabinet = writeCabinet(dir, files, writer, "pkg.qdf");
  const auto &written = writer.WrittenCabinets();
  ASSERT_GE(written.size(), 5u);
  // Later members are named from the first by appending their number before the extension.
  EXPECT_EQ(fs::path(written[1]).filename(), "pkg2.qdf");
  // The first call reports cabinet number 1.
  EXPECT_EQ(numbers.front(), 1);
  for (const std::string &path : written)
    EXPECT_LE(fs::file_size(path), 60'000u) << path;
  EXPECT_TRUE(cabextractAccepts(cabinet));

  TSTCabReader reader;
  TSTCabinetInfo info;
  // A middle member has both neighbours and carries the set ID.
  ASSERT_TRUE(reader.IsCabinet(written[1], info));
  EXPECT_TRUE(info.HasPrevious);
  EXPECT_TRUE(info.HasNext);
  EXPECT_EQ(info.SetID, 4711);
  reader.Extract(cabinet.string(), (dir / "out").string());
  expectExtracted(dir / "out", files);

  // A missing member is reported before anything is written.
  fs::remove(written[2]);
  EXPECT_EQ(errorCodeOf([&] { reader.Extract(cabinet.string(), (dir / "out2").string()); }),
            ESTCabinet::FDIERROR_CABINET_NOT_FOUND);
  EXPECT_TRUE(filesBelow(dir / "out2").empty());
}

TEST(CabinetTest, FileCountThresholdsStartNewFoldersAndCabinets) {
  TempDir dir;
  std::vector<SourceFile> files;
  for (int i = 0; i < 5; ++i)
    files.push_back({"f" + std::to_string(i), textBytes(1000 + i, i)});
  {
    TSTCabWriter writer;
    // Five files with two per folder give folders of 2, 2 and 1.
    writer.FolderFileCountThreshold = 2;
    fs::path cabinet = writeCabinet(dir, files, writer, "folders.cab");
    TSTCabReader reader;
    TSTCabinetInfo info;
    ASSERT_TRUE(reader.IsCabinet(cabinet.string(), info));
    EXPECT_EQ(info.FolderCount, 3);
    EXPECT_TRUE(cabextractAccepts(cabinet));
    reader.Extract(cabinet.string(), (dir / "out1").string());
    expectExtracted(dir / "out1", files);
  }
  {
    TSTCabWriter writer;
    // The same split by cabinet gives three cabinets.
    writer.CabinetFileCountThreshold = 2;
    fs::path cabinet = writeCabinet(dir, files, writer, "cabs.cab");
    EXPECT_EQ(writer.WrittenCabinets().size(), 3u);
    EXPECT_TRUE(cabextractAccepts(cabinet));
    TSTCabReader reader;
    reader.Extract(cabinet.string(), (dir / "out2").string());
    expectExtracted(dir / "out2", files);
  }
}

TEST(CabinetTest, LzxCannotBeWrittenAndTheDefaultIsMsZip) {
  // LZX still has a compression code; only opening a writer with it is refused.
  EXPECT_EQ(TSTCabWriter::CompressionCode(TSTCabCompressionType::cctLzx, 21), 5379);
  EXPECT_EQ(TSTCabWriter::CompressionCode(TSTCabCompressionType::cctMsZip, 21), 1);
  TSTCabWriter writer;
  EXPECT_EQ(writer.CompressionType, TSTCabCompressionType::cctMsZip);
  TempDir dir;
  writer.CompressionType = TSTCabCompressionType::cctLzx;
  try {
    writer.Open((dir / "x.cab").string());
    FAIL() << "LZX accepted";
  } catch (const ESTCabinet &e) {
    EXPECT_EQ(e.ErrorCode(), ESTCabinet::FCIERR_BAD_COMPR_TYPE);
    EXPECT_TRUE(e.IsCompression());
    // rfind at position 0 returns 0 only when the message starts with that text.
    EXPECT_EQ(std::string(e.what()).rfind("Unknown compression type [0x0005]", 0), 0u) << e.what();
  }
  // A refused Open leaves neither an open writer nor a cabinet file.
  EXPECT_FALSE(writer.IsOpen());
  EXPECT_FALSE(fs::exists(dir / "x.cab"));
}

TEST(CabinetTest, WriterEventsReportPlacementAndCanAbort) {
  TempDir dir;
  TSTCabWriter writer;
  std::vector<std::string> placed;
  // Collects names as placed, with "/" turned into "\\" and skipped files left out.
  writer.OnFilePlaced = [&](const TSTCabContext &, const std::string &name, std::int64_t, bool, bool &) {
    placed.push_back(name);
  };
  writer.OnBeforeFileAdd = [](const std::string &, const std::string &name, bool &skip) {
    skip = name == "skip.txt";
  };
  writeCabinet(dir, {{"one.txt", "1"}, {"skip.txt", "2"}, {"dir/two.txt", "3"}}, writer);
  EXPECT_EQ(placed, (std::vector<std::string>{"one.txt", "dir\\two.txt"}));

  TSTCabWriter aborting;
  aborting.OnGetNextCabinet = [](TSTCabContext &, std::int64_t, bool &abort) { abort = true; };
  // The handler's abort surfaces from Open itself as FCIERR_USER_ABORT.
  EXPECT_EQ(errorCodeOf([&] { aborting.Open((dir / "never.cab").string()); }), ESTCabinet::FCIERR_USER_ABORT);
  EXPECT_FALSE(aborting.IsOpen());
}

TEST(CabinetTest, ReadsCabinetsMadeByGcab) {
  TempDir dir;
  std::string readme;
  // 400 lines that must equal docs/readme.txt in the fixtures.
  for (int i = 0; i < 400; ++i)
    readme += "line " + std::to_string(i) + " of a repeated text for compression\n";
  TSTCabReader reader;
  for (const char *fixture : {"gcab-mszip.cab", "gcab-stored.cab"}) {
    fs::path cabinet = testsupport::sourceDir() / "tests/cabinet/fixtures" / fixture;
    fs::path out = dir / fixture;
    reader.Extract(cabinet.string(), out.string());
    EXPECT_EQ(readFile(out / "hello.txt"), "Hello, cabinet!\n");
    EXPECT_EQ(readFile(out / "empty.txt"), "");
    // docs is checked only where present; the check after the loop requires it in the MSZIP
    // fixture.
    if (fs::exists(out / "docs")) {
      EXPECT_EQ(readFile(out / "docs/readme.txt"), readme);
    }
    struct stat st {};
    ASSERT_EQ(stat((out / "hello.txt").c_str(), &st), 0);
    std::tm local{};
    // Stored times are local, so the stamp is read back as local time: 2021-03-04 05:06:08.
    localtime_r(&st.st_mtim.tv_sec, &local);
    EXPECT_EQ(local.tm_year + 1900, 2021);
    EXPECT_EQ(local.tm_mon + 1, 3);
    EXPECT_EQ(local.tm_mday, 4);
    EXPECT_EQ(local.tm_hour, 5);
    EXPECT_EQ(local.tm_min, 6);
    EXPECT_EQ(local.tm_sec, 8);
  }
  EXPECT_TRUE(fs::exists(dir / "gcab-mszip.cab/docs/readme.txt"));
}

TEST(CabinetTest, ReadsLzxCabinets) {
  TempDir dir;
  std::vector<cabfixtures::Entry> entries = {
      {"big.txt", textBytes(200'000, 3)}, {"odd.bin", randomBytes(33'333, 4)}, {"dir\\last.txt", "end"}};
  writeFile(dir / "lzx.cab", cabfixtures::buildCabinet(entries, cabfixtures::Method::Lzx));
  // cabextract checks the hand-built fixture before the reader is tested on it.
  ASSERT_TRUE(cabextractAccepts(dir / "lzx.cab")) << "the fixture itself is a valid LZX cabinet";
  TSTCabReader reader;
  reader.Extract((dir / "lzx.cab").string(), (dir / "out").string());
  expectExtracted(dir / "out",
                  {{"big.txt", entries[0].data}, {"odd.bin", entries[1].data}, {"dir\\last.txt", "end"}});
}

TEST(CabinetTest, EntriesThatWouldLeaveTheDestinationRefuseTheWholeCabinet) {
  // Parent steps, rooted and absolute paths, drive letters, a trailing separator and a bare "..".
  const char *const hostile[] = {"..\\evil.txt", "../evil.txt",   "sub\\..\\..\\evil.txt",
                                 "\\evil.txt",   "/tmp/evil.txt", "C:\\evil.txt",
                                 "c:evil.txt",   "sub\\",         ".."};
  for (const char *name : hostile) {
    TempDir dir;
    writeFile(dir / "bad.cab",
              cabfixtures::buildCabinet({{"good.txt", "good"}, {name, "evil"}}, cabfixtures::Method::Stored));
    TSTCabReader reader;
    try {
      // Extracting into a/b/out means an escape of one or two levels still lands inside dir, where
      // it would be counted.
      reader.Extract((dir / "bad.cab").string(), (dir / "a/b/out").string());
      ADD_FAILURE() << "accepted " << name;
    } catch (const ESTCabinet &e) {
      EXPECT_NE(std::string(e.what()).find("outside the destination folder"), std::string::npos) << e.what();
    }
    // good.txt is missing too: the whole cabinet is refused before anything is written.
    EXPECT_EQ(filesBelow(dir.path()).size(), 1u) << name << ": only the cabinet itself";
  }
}

// A cabinet whose header points to one directory of entries while other entries stand right
// after the folders, where the decompression library reads them: the names it would extract
// are checked too.
TEST(CabinetTest, EntriesTheLibraryReadsElsewhereAreCheckedToo) {
  TempDir dir;
  std::string bytes = cabfixtures::buildCabinet({{"../evil.txt", "evil"}}, cabfixtures::Method::Stored);
  // Writes value little-endian at byte `at`, overwriting in place.
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  // 36 header bytes and one 8-byte folder entry: the first file entry starts at 44.
  const std::size_t filesAt = 36 + 8; // header, one folder
  const std::uint32_t decoyAt = std::uint32_t(bytes.size());
  // Appends a decoy entry: the 16 fixed bytes of the first entry followed by the name good.txt.
  bytes += bytes.substr(filesAt, 16) + std::string("good.txt") + '\0';
  put32(16, decoyAt);                    // where the header says the entries are
  // Offset 8 holds the cabinet size, raised to cover the appended decoy.
  put32(8, std::uint32_t(bytes.size())); // the cabinet's size
  writeFile(dir / "two.cab", bytes);
  TSTCabReader reader;
  try {
    reader.Extract((dir / "two.cab").string(), (dir / "a/b/out").string());
    ADD_FAILURE() << "extracted an entry named ../evil.txt";
  } catch (const ESTCabinet &e) {
    EXPECT_NE(std::string(e.what()).find("outside the destination folder"), std::string::npos) << e.what();
  }
  EXPECT_EQ(filesBelow(dir.path()).size(), 1u) << "only the cabinet itself";
}

// The file entries of a cabinet need not follow the order of the files in their folder: a file
// that begins before the one extracted last decodes the folder again from its start, with every
// block's history intact.
TEST(CabinetTest, FilesListedOutOfFolderOrderComeBackExact) {
  TempDir dir;
  TSTCabWriter writer;
  const std::vector<SourceFile> files = {
      {"a.txt", textBytes(100'000, 3)}, {"b.txt", textBytes(70'000, 4)}, {"c.bin", randomBytes(40'000, 5)}};
  fs::path cabinet = writeCabinet(dir, files, writer);
  std::string bytes = readFile(cabinet);
  // Entries of equal length (16 bytes and a 6-byte name): the first and the last change places.
  const std::size_t entries = cabformat::getU32(reinterpret_cast<const unsigned char *>(bytes.data()) + 16);
  // Each name, "a.txt", "b.txt" or "c.bin", is five characters plus the NUL.
  const std::size_t entrySize = cabformat::kFileEntrySize + 6;
  ASSERT_EQ(bytes.substr(entries + cabformat::kFileEntrySize, 5), "a.txt");
  // Swaps the whole first and third entries, fixed fields and name together.
  std::swap_ranges(bytes.begin() + std::ptrdiff_t(entries),
                   bytes.begin() + std::ptrdiff_t(entries + entrySize),
                   bytes.begin() + std::ptrdiff_t(entries + 2 * entrySize));
  ASSERT_EQ(bytes.substr(entries + cabformat::kFileEntrySize, 5), "c.bin");
  writeFile(dir / "swapped.cab", bytes);

  TSTCabReader reader;
  std::vector<std::string> order;
  reader.OnCopyFile = [&](const std::string &name, std::int64_t, std::uint16_t, std::uint16_t, std::uint16_t,
                          int, std::string &, bool &) { order.push_back(name); };
  reader.Extract((dir / "swapped.cab").string(), (dir / "out").string());
  // Copy order follows the entry order, so a.txt, which starts before c.bin, forces the folder to
  // be decoded again.
  EXPECT_EQ(order, (std::vector<std::string>{"c.bin", "b.txt", "a.txt"}));
  expectExtracted(dir / "out", files);
}

// MSZIP blocks damaged in ways no writer makes: each is refused with a cabinet error that names
// the entry and the reason, leaves neither the entry nor a temporary behind, and a block stored
// without checksum (0) is read as whole.
TEST(CabinetTest, DamagedMsZipBlocksFailNamingTheEntryAndTheReason) {
  using cabfixtures::Block;
  using cabfixtures::FileAt;
  // 80,000 bytes give blocks of 32768, 32768 and 14464; block 1 holds the end of a.txt and the
  // start of b.bin.
  const std::string a = textBytes(50'000, 11), b = randomBytes(30'000, 12);
  const std::vector<Block> good = cabfixtures::msZipBlocks(a + b);
  ASSERT_EQ(good.size(), 3u);
  // Name, folder index, offset in the folder and size.
  const std::vector<FileAt> files = {{"a.txt", 0, 0, 50'000}, {"b.bin", 0, 50'000, 30'000}};

  struct Case {
    const char *what;
    std::function<void(std::vector<Block> &, std::vector<FileAt> &)> damage;
    const char *failingEntry; // nullptr: the cabinet extracts
    const char *reason;
  };
  const std::vector<Case> cases = {
      {"no checksums",
       [](auto &blocks, auto &) {
         for (Block &block : blocks)
           block.checksum = 0;
       },
       nullptr, ""},
      {"wrong checksum", [](auto &blocks, auto &) { blocks[1].checksum = 1; }, "a.txt", "checksum"},
      {"no CK", [](auto &blocks, auto &) { blocks[2].bytes[1] = 'X'; }, "b.bin", "MSZIP signature"},
      {"more output than the header says", [](auto &blocks, auto &) { --blocks[2].uncompressed; }, "b.bin",
       "cannot be decoded"},
      {"less output than the header says", [](auto &blocks, auto &) { ++blocks[2].uncompressed; }, "b.bin",
       "cannot be decoded"},
      {"a block of nothing", [](auto &blocks, auto &) { blocks[2].uncompressed = 0; }, "b.bin",
       "cannot be decoded"},
      {"compressed size past the limit",
       [](auto &blocks, auto &) {
         // A checksum of 0 skips the checksum check, so the size limit is what fails.
         blocks[2].compressed = 40'000;
         blocks[2].checksum = 0;
       },
       "b.bin", "cannot be decoded"},
      {"compressed size of one byte",
       [](auto &blocks, auto &) {
         blocks[0].compressed = 1;
         blocks[0].checksum = 0;
       },
       "a.txt", "cannot be decoded"},
      {"a block that inflates past 32 KB",
       [](auto &blocks, auto &entries) {
         // One 40,000-byte block whose header claims 32768 bytes.
         blocks = cabfixtures::msZipBlocks(textBytes(40'000, 13), 40'000);
         blocks[0].uncompressed = 32'768;
         entries = {{"a.txt", 0, 0, 30'000}};
       },
       "a.txt", "cannot be decoded"},
      {"a block cut short",
       [](auto &blocks, auto &) {
         // Block 2 is the last, so reading 100 bytes more runs past the end of the file.
         blocks[2].compressed = std::uint16_t(blocks[2].bytes.size() + 100);
         blocks[2].checksum = 0;
       },
       "b.bin", "ends early"},
      {"a file past the last block",
       [](auto &, auto &entries) {
         // c.txt starts at 80,000, where the folder's 80,000 bytes end.
         entries.push_back({"c.txt", 0, 80'000, 10'000});
       },
       "c.txt", "past the end"},
      {"an empty file past any block the folder could hold",
       [](auto &, auto &entries) {
         // 98,305 is one byte past what three full blocks can hold; the entry fails though it is
         // empty.
         entries.push_back({"d.txt", 0, 3 * 32'768 + 1, 0});
       },
       "d.txt", "past the end"},
  };
  for (const Case &c : cases) {
    TempDir work;
    std::vector<Block> blocks = good;
    std::vector<FileAt> entries = files;
    c.damage(blocks, entries);
    // {{blocks}} is one folder with the default MSZIP compression.
    writeFile(work / "in.cab", cabfixtures::assembleCabinet({{blocks}}, entries));
    TSTCabReader reader;
    std::string message;
    int code = -1;
    try {
      reader.Extract((work / "in.cab").string(), (work / "out").string());
    } catch (const ESTCabinet &e) {
      code = e.ErrorCode();
      message = e.what();
    }
    for (const fs::path &file : filesBelow(work / "out"))
      EXPECT_NE(file.filename().string().front(), '.') << c.what << ": temporary left behind";
    if (!c.failingEntry) {
      EXPECT_EQ(code, -1) << c.what << ": " << message;
      expectExtracted(work / "out", {{"a.txt", a}, {"b.bin", b}});
      // Checksum 0 must also satisfy cabextract.
      EXPECT_TRUE(cabextractAccepts(work / "in.cab")) << c.what;
      continue;
    }
    EXPECT_EQ(code, ESTCabinet::FDIERROR_CORRUPT_CABINET) << c.what << ": " << message;
    EXPECT_NE(message.find(std::string("\"") + c.failingEntry + "\""), std::string::npos)
        << c.what << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
    // The failing entry must not exist, not even partly written.
    EXPECT_FALSE(fs::exists(work / "out" / c.failingEntry)) << c.what;
  }
}

// An empty entry decodes nothing, wherever it says it begins: the folder is not decoded again
// from its start for it. Shown by damaging the first block on disk once it has been decoded: an
// empty entry at offset 0 between two files that follow each other must not read it again.
TEST(CabinetTest, AnEmptyEntryDoesNotStartTheFolderAgain) {
  TempDir dir;
  // 70,000 bytes: b.txt starts at 40,000, inside block 1, right where a.txt ended.
  const std::string a = textBytes(40'000, 21), b = textBytes(30'000, 22);
  const std::vector<cabfixtures::Block> blocks = cabfixtures::msZipBlocks(a + b);
  std::string cabinet = cabfixtures::assembleCabinet(
      {{blocks}}, {{"a.txt", 0, 0, 40'000}, {"empty.txt", 0, 0, 0}, {"b.txt", 0, 40'000, 30'000}});
  writeFile(dir / "in.cab", cabinet);
  // The folder entry after the header holds the first block's offset; past the block header its
  // data begins with "CK".
  const std::size_t firstBlockData =
      cabformat::getU32(reinterpret_cast<const unsigned char *>(cabinet.data()) + cabformat::kHeaderSize) +
      cabformat::kDataHeaderSize;
  ASSERT_EQ(cabinet.substr(firstBlockData, 2), "CK");

  TSTCabReader reader;
  reader.OnCopyFile = [&](const std::string &name, std::int64_t, std::uint16_t, std::uint16_t, std::uint16_t,
                          int, std::string &, bool &) {
    if (name != "empty.txt")
      return;
    // Damages the first block on disk only once empty.txt is reached; a restart of the folder
    // would then fail to decode.
    cabinet[firstBlockData + 100] = char(cabinet[firstBlockData + 100] ^ 0x55);
    // in|out opens without truncating, so only the one byte changes.
    std::fstream file((dir / "in.cab").string(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(firstBlockData + 100));
    file.put(cabinet[firstBlockData + 100]);
  };
  reader.Extract((dir / "in.cab").string(), (dir / "out").string());
  expectExtracted(dir / "out", {{"a.txt", a}, {"empty.txt", ""}, {"b.txt", b}});
}

// Current resident memory of this process, in bytes.
static std::size_t residentBytes() {
  // The second field of /proc/self/statm is the resident page count.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

// A cabinet may hold thousands of MSZIP folders, its entries in any order: one folder's decoder
// at a time is kept, so memory stays flat, and files that alternate between folders come back exact.
TEST(CabinetTest, ManyMsZipFoldersAreDecodedOneAtATime) {
  TempDir dir;
  std::vector<cabfixtures::Folder> folders;
  std::vector<cabfixtures::FileAt> entries;
  std::vector<SourceFile> expected;
  // Each folder holds 500 bytes of text in a single block.
  const int count = 1500;
  for (int i = 0; i < count; ++i) {
    const std::string first = textBytes(300, unsigned(i)), second = textBytes(200, unsigned(i + count));
    folders.push_back({cabfixtures::msZipBlocks(first + second)});
    // Entry for the first 300 bytes of folder i.
    entries.push_back({"f" + std::to_string(i) + "a", std::uint16_t(i), 0, 300});
    expected.push_back({"f" + std::to_string(i) + "a", first});
    expected.push_back({"f" + std::to_string(i) + "b", second});
  }
  // The second file of every folder after all the first ones: each folder is decoded twice.
  for (int i = 0; i < count; ++i)
    entries.push_back({"f" + std::to_string(i) + "b", std::uint16_t(i), 300, 200});
  writeFile(dir / "folders.cab", cabfixtures::assembleCabinet(folders, entries));
  ASSERT_TRUE(cabextractAccepts(dir / "folders.cab"));

  TSTCabReader reader;
  const std::size_t before = residentBytes();
  std::size_t most = before;
  reader.OnCloseFile = [&](const std::string &, std::uint16_t, std::uint16_t, std::uint16_t, bool &,
                           const std::string &, bool &) { most = std::max(most, residentBytes()); };
  reader.Extract((dir / "folders.cab").string(), (dir / "out").string());
  expectExtracted(dir / "out", expected);
  // 256 MiB, far above one folder's decoder.
  EXPECT_LT(most - before, std::size_t(256) << 20) << "memory grows with the number of folders";
}

TEST(CabinetTest, DamagedAndForeignFilesFailCleanly) {
  TempDir dir;
  TSTCabWriter writer;
  fs::path cabinet =
      writeCabinet(dir, {{"a.txt", textBytes(100'000, 1)}, {"b.bin", randomBytes(50'000, 2)}}, writer);
  const std::string good = readFile(cabinet);
  // 40,000 bytes from the end falls inside b.bin's data.
  const std::size_t dataStart = good.size() - 40'000;

  struct Case {
    const char *what;
    std::string bytes;
    std::vector<int> codes;
  };
  std::string flipped = good;
  flipped[dataStart] = char(flipped[dataStart] ^ 0x55);
  std::string badVersion = good;
  // Byte 25 is the major version.
  badVersion[25] = 9;
  std::vector<Case> cases = {
      {"corrupt block", flipped, {ESTCabinet::FDIERROR_CORRUPT_CABINET}},
      {"truncated data", good.substr(0, good.size() - 1), {ESTCabinet::FDIERROR_CORRUPT_CABINET}},
      {"truncated header", good.substr(0, 20), {ESTCabinet::FDIERROR_CORRUPT_CABINET}},
      {"truncated directory", good.substr(0, 60), {ESTCabinet::FDIERROR_CORRUPT_CABINET}},
      {"unknown version", badVersion, {ESTCabinet::FDIERROR_UNKNOWN_CABINET_VERSION}},
      {"text file", "this is not a cabinet\n", {ESTCabinet::FDIERROR_NOT_A_CABINET}},
      {"empty file", "", {ESTCabinet::FDIERROR_NOT_A_CABINET}},
  };
  for (const Case &c : cases) {
    TempDir work;
    writeFile(work / "in.cab", c.bytes);
    TSTCabReader reader;
    int code = errorCodeOf([&] { reader.Extract((work / "in.cab").string(), (work / "out").string()); });
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << c.what << ": " << code;
    // No case may leave any file under out.
    EXPECT_EQ(filesBelow(work / "out").size(), 0u) << c.what;
  }
  TSTCabReader reader;
  // A text file is reported as no cabinet, without throwing.
  EXPECT_FALSE(reader.IsCabinet((testsupport::sourceDir() / "CMakeLists.txt").string()));
  // A missing file throws a cabinet error with code 0, which errorCodeOf returns as it is.
  EXPECT_EQ(errorCodeOf([&] { reader.IsCabinet((dir / "missing.cab").string()); }), 0);
}

TEST(CabinetTest, AnyFlippedByteEndsInSuccessOrACabinetError) {
  TempDir dir;
  TSTCabWriter writer;
  fs::path cabinet =
      writeCabinet(dir, {{"a.txt", textBytes(3000, 1)}, {"dir/b.bin", randomBytes(200, 2)}}, writer);
  const std::string good = readFile(cabinet);
  TSTCabReader reader;
  // Every byte of the directory and of the first block's header, then a sample of the data.
  const std::size_t directoryEnd =
      cabformat::getU32(reinterpret_cast<const unsigned char *>(good.data()) + 36) + 12;
  // Each byte up to directoryEnd, then every 37th.
  for (std::size_t at = 0; at < good.size(); at += at < directoryEnd ? 1 : 37) {
    std::string damaged = good;
    // Odd offsets flip all eight bits, even ones a single bit.
    damaged[at] = char(damaged[at] ^ (at % 2 ? 0xFF : 0x10));
    writeFile(dir / "in.cab", damaged);
    fs::path out = dir / ("out" + std::to_string(at));
    try {
      reader.Extract((dir / "in.cab").string(), out.string());
    } catch (const ESTCabinet &) {
      // refused: fine, as long as nothing half-written stays behind
    }
    for (const fs::path &file : filesBelow(out))
      EXPECT_NE(file.filename().string().front(), '.') << "temporary left behind at byte " << at;
  }
}

TEST(CabinetTest, AnEmptyCabinetIsACabinetWithNoFiles) {
  TempDir dir;
  TSTCabWriter writer;
  // Open then Close with no AddFile writes a cabinet without files.
  writer.Open((dir / "empty.qdf").string());
  writer.Close(true);
  TSTCabReader reader;
  TSTCabinetInfo info;
  ASSERT_TRUE(reader.IsCabinet((dir / "empty.qdf").string(), info));
  EXPECT_EQ(info.FileCount, 0);
  reader.Extract((dir / "empty.qdf").string(), (dir / "out").string());
  EXPECT_TRUE(reader.SourceNames().empty());
}

TEST(CabinetTest, CopyHandlerRedirectsOrSkipsAndReadOnlyFilesCanBeKept) {
  TempDir dir;
  TSTCabWriter writer;
  fs::path cabinet =
      writeCabinet(dir, {{"keep.txt", "new keep"}, {"skip.txt", "s"}, {"ro.txt", "new ro"}}, writer);
  writeFile(dir / "out/ro.txt", "old ro");
  // An existing read-only file the first extraction must leave alone.
  chmod((dir / "out/ro.txt").c_str(), 0444);

  TSTCabReader reader;
  reader.Options.insert(TSTCabReaderOption::croDontOverwriteReadOnlyFiles);
  std::vector<std::string> seen;
  reader.OnCopyFile = [&](const std::string &name, std::int64_t, std::uint16_t, std::uint16_t, std::uint16_t,
                          int, std::string &destination, bool &) {
    seen.push_back(name);
    if (name == "skip.txt")
      destination.clear();
  };
  reader.Extract(cabinet.string(), (dir / "out").string());
  // The handler sees all three entries, the skipped one too.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(readFile(dir / "out/keep.txt"), "new keep");
  EXPECT_FALSE(fs::exists(dir / "out/skip.txt"));
  EXPECT_EQ(readFile(dir / "out/ro.txt"), "old ro");

  // Without the option and the handler, the read-only file is overwritten.
  reader.Options.clear();
  reader.OnCopyFile = nullptr;
  reader.Extract(cabinet.string(), (dir / "out").string());
  EXPECT_EQ(readFile(dir / "out/ro.txt"), "new ro");
}

// A set whose cabinets do not hold together, or whose reader's events stop it, is refused
// while the set is read: nothing is written.
TEST(CabinetTest, ASetThatDoesNotHoldTogetherIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  const std::vector<SourceFile> files = {{"a.bin", randomBytes(150'000, 1)},
                                         {"b.bin", randomBytes(150'000, 2)}};
  TSTCabWriter writer;
  writer.CabinetSizeThreshold = 60'000;
  writeCabinet(dir, files, writer, "pkg.qdf");
  std::vector<std::string> written = writer.WrittenCabinets();
  ASSERT_GE(written.size(), 4u);
  std::vector<std::string> bytes;
  for (const std::string &path : written)
    bytes.push_back(readFile(path));
  // The cabinet at index with its next cabinet's name (as long as the one it replaces) changed.
  auto withNext = [&](std::size_t index, const std::string &name) {
    const std::string current = fs::path(written[index + 1]).filename().string();
    std::string changed = bytes[index];
    // The search starts after the first occurrence of the cabinet's own file name.
    const std::size_t at =
        changed.find(current, changed.find(fs::path(written[index]).filename().string()) + 1);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(name.size(), current.size());
    return changed.replace(at, current.size(), name);
  };
  std::string otherSet = bytes[1];
  // Byte 32 is the low byte of the set ID.
  otherSet[32] = char(otherSet[32] + 1); // the set ID

  struct Case {
    const char *what;
    std::size_t index; // the cabinet changed
    std::string bytes;
    int code;
    const char *message;
    std::function<void(TSTCabReader &)> events;
  };
  const std::vector<Case> cases = {
      {"a member of another set", 1, otherSet, ESTCabinet::FDIERROR_WRONG_CABINET, "pkg2.qdf", {}},
      {"a next cabinet in another folder",
       0,
       withNext(0, "../2.qdf"),
       ESTCabinet::FDIERROR_WRONG_CABINET,
       "Invalid next cabinet name \"../2.qdf\"",
       {}},
      {"a member read twice",
       2,
       withNext(2, "pkg2.qdf"),
       ESTCabinet::FDIERROR_WRONG_CABINET,
       "appears twice in the set",
       {}},
      {"stopped when a cabinet is seen", 0, bytes[0], ESTCabinet::FDIERROR_USER_ABORT, "",
       [](TSTCabReader &reader) {
         reader.OnCabinetInfo = [](const std::string &, const std::string &, const std::string &,
                                   std::uint16_t, std::uint16_t index, bool &abort) { abort = index == 1; };
       }},
      {"stopped when the set goes on", 0, bytes[0], ESTCabinet::FDIERROR_USER_ABORT, "",
       [](TSTCabReader &reader) {
         reader.OnNextCabinet = [](const std::string &, const std::string &, std::string &, int,
                                   bool &abort) { abort = true; };
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rewrites every member, so only c.index differs from the untouched set.
    for (std::size_t i = 0; i < written.size(); ++i)
      writeFile(written[i], i == c.index ? c.bytes : bytes[i]);
    TSTCabReader reader;
    if (c.events)
      c.events(reader);
    const fs::path out = dir / "out";
    try {
      reader.Extract(written[0], out.string());
      ADD_FAILURE() << "extracted";
    } catch (const ESTCabinet &e) {
      EXPECT_EQ(e.ErrorCode(), c.code) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_TRUE(filesBelow(out).empty());
  }
}

// A folder of the destination that is a link to a folder elsewhere does not carry an entry
// out of the destination.
TEST(CabinetTest, AFolderLinkInTheDestinationDoesNotCarryFilesOut) {
  TempDir dir;
  writeFile(dir / "bad.cab",
            cabfixtures::buildCabinet({{"sub\\evil.txt", "evil"}}, cabfixtures::Method::Stored));
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "out");
  // out/sub leads to elsewhere, so the entry sub\evil.txt would be written there.
  fs::create_directory_symlink(dir / "elsewhere", dir / "out" / "sub");
  TSTCabReader reader;
  try {
    reader.Extract((dir / "bad.cab").string(), (dir / "out").string());
    ADD_FAILURE() << "extracted through the link";
  } catch (const ESTCabinet &e) {
    EXPECT_EQ(e.ErrorCode(), ESTCabinet::FDIERROR_TARGET_FILE);
    EXPECT_NE(std::string(e.what()).find("outside the destination folder through a link"), std::string::npos)
        << e.what();
  }
  // Nothing may have reached the link's target.
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

} // namespace
