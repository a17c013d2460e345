#include "FuzzChecks.h"

#include "cabinet/CabFormat.h"
#include "cabinet/ESTCabinet.h"
#include "cabinet/TSTCabReader.h"
#include "cabinet/TSTCabWriter.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mspack.h>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace fuzzchecks {

namespace {

std::set<std::string> regularFilesBelow(const fs::path &folder) {
  std::set<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    FUZZ_EXPECT(!it->is_symlink(ec), "extraction made a link: " + it->path().string());
    if (!it->is_directory(ec))
      files.insert(it->path().string());
  }
  return files;
}

struct Extraction {
  bool ok = false;
  std::string error;
  std::vector<std::string> names, paths;
  std::map<std::string, std::int64_t> sizes; // by destination, the last entry written there
  std::vector<std::string> written;          // each extracted entry's bytes, in order
};

// Extracts cabinet into folder and checks what any extraction must leave: only the files it
// reports, each inside the folder and of its entry's size, and nothing beside the folder.
Extraction extract(const std::string &cabinet, const fs::path &folder) {
  TSTCabReader reader;
  Extraction result;
  // The size each entry announces, taken for its destination once the entry is complete (an
  // entry that fails after a complete one of the same name leaves the complete one's file).
  std::map<std::string, std::int64_t> announced;
  std::int64_t pending = -1;
  // The bytes OnFileData showed for the entry at hand, taken for its destination likewise.
  std::map<std::string, std::string> shown;
  std::string pendingBytes, pendingName;
  reader.OnCopyFile = [&](const std::string &name, std::int64_t size, std::uint16_t, std::uint16_t,
                          std::uint16_t, int, std::string &, bool &) {
    pending = size;
    pendingName = name;
    pendingBytes.clear();
  };
  reader.OnFileData = [&](const std::string &name, const unsigned char *data, std::size_t size) {
    FUZZ_EXPECT(name == pendingName, "OnFileData names " + name + " while " + pendingName + " is extracted");
    pendingBytes.append(reinterpret_cast<const char *>(data), size);
  };
  reader.OnCloseFile = [&](const std::string &, std::uint16_t, std::uint16_t, std::uint16_t, bool &,
                           const std::string &destination, bool &) {
    announced[destination] = pending;
    shown[destination] = pendingBytes;
    result.written.push_back(pendingBytes);
  };
  try {
    reader.Extract(cabinet, folder.string());
    result.ok = true;
  } catch (const ESTCabinet &error) {
    result.error = error.what();
  }
  result.names = reader.SourceNames();
  result.paths = reader.DestinationPaths();
  FUZZ_EXPECT(result.names.size() == result.paths.size(), "extracted names and paths differ in number");

  const std::string inside = fs::absolute(folder).lexically_normal().string() + "/";
  std::set<std::string> reported;
  for (const std::string &path : result.paths) {
    FUZZ_EXPECT(path.compare(0, inside.size(), inside) == 0,
                "a file was extracted outside the folder: " + path);
    reported.insert(path);
  }
  std::set<std::string> present;
  if (fs::exists(folder))
    present = regularFilesBelow(folder);
  std::set<std::string> presentAbsolute;
  for (const std::string &path : present)
    presentAbsolute.insert(fs::absolute(path).lexically_normal().string());
  FUZZ_EXPECT(presentAbsolute == reported, std::to_string(presentAbsolute.size()) + " files present for " +
                                               std::to_string(reported.size()) +
                                               " reported (a temporary or partial file left behind?) " +
                                               (result.ok ? "" : result.error));
  for (const std::string &path : reported) {
    std::error_code ec;
    auto size = static_cast<std::int64_t>(fs::file_size(path, ec));
    FUZZ_EXPECT(!ec && announced.count(path) && size == announced[path],
                "extracted " + path + " has " + std::to_string(size) + " bytes for an entry of " +
                    std::to_string(announced[path]));
    FUZZ_EXPECT(ReadWholeFile(path) == shown[path],
                "OnFileData showed other bytes than were written to " + path);
    result.sizes[path] = size;
  }
  return result;
}

mode_t modeOf(const std::string &path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// Whether input is a single cabinet (no neighbours) of MSZIP and stored folders, whose MSZIP
// folders hold only full blocks before their last: libmspack starts each block's window at its own position
// 0, so only then do its MSZIP bytes and those of the zlib decoder (the true last 32 KB as history) agree.
bool singleWithFullMsZipBlocks(std::string_view input) {
  using namespace cabformat;
  if (input.size() < kHeaderSize)
    return false;
  const auto *bytes = reinterpret_cast<const unsigned char *>(input.data());
  const std::uint16_t flags = getU16(bytes + 30);
  if (flags & (kFlagPrevCabinet | kFlagNextCabinet))
    return false;
  std::size_t offset = kHeaderSize;
  std::uint8_t folderReserve = 0, dataReserve = 0;
  if (flags & kFlagReservePresent) {
    if (input.size() < offset + 4)
      return false;
    folderReserve = bytes[offset + 2];
    dataReserve = bytes[offset + 3];
    offset += 4 + getU16(bytes + offset);
  }
  const std::uint16_t folders = getU16(bytes + 26);
  for (std::uint16_t i = 0; i < folders; ++i, offset += kFolderEntrySize + folderReserve) {
    if (input.size() < offset + kFolderEntrySize)
      return false;
    // Only MSZIP and stored folders: both extractions would decode the others with libmspack
    // alike, and on damaged Quantum data two libmspack runs were seen to give different bytes.
    const unsigned method = getU16(bytes + offset + 6) & 0x0F;
    if (method == kCompressNone)
      continue;
    if (method != kCompressMsZip)
      return false;
    std::size_t block = getU32(bytes + offset);
    const std::uint16_t count = getU16(bytes + offset + 4);
    for (std::uint16_t b = 0; b + 1 < count; ++b) {
      if (input.size() < block + kDataHeaderSize || getU16(bytes + block + 6) != kMaxBlockData)
        return false;
      block += kDataHeaderSize + dataReserve + getU16(bytes + block + 4);
    }
  }
  return true;
}

// Each entry's bytes as libmspack extracts them, in its order; nothing when any entry fails.
std::optional<std::vector<std::string>> libraryExtraction(const std::string &cabinet,
                                                          const fs::path &folder) {
  mscab_decompressor *cabd = mspack_create_cab_decompressor(nullptr);
  if (!cabd)
    return std::nullopt;
  std::optional<std::vector<std::string>> result;
  if (mscabd_cabinet *opened = cabd->open(cabd, cabinet.c_str())) {
    result.emplace();
    fs::create_directories(folder);
    int index = 0;
    for (mscabd_file *file = opened->files; file && result; file = file->next) {
      const std::string out = (folder / std::to_string(index++)).string();
      if (cabd->extract(cabd, file, out.c_str()) != MSPACK_ERR_OK)
        result.reset();
      else
        result->push_back(ReadWholeFile(out));
    }
    cabd->close(cabd, opened);
  }
  mspack_destroy_cab_decompressor(cabd);
  return result;
}

} // namespace

void CheckCabinet(std::string_view input) {
  ClearWorkFolder();
  const fs::path work = WorkFolder();
  const std::string cabinet = (work / "input.cab").string();
  WriteWholeFile(cabinet, input);

  TSTCabReader probe;
  TSTCabinetInfo info;
  const bool isCabinet = probe.IsCabinet(cabinet, info);

  const Extraction first = extract(cabinet, work / "out");
  if (!isCabinet)
    FUZZ_EXPECT(!first.ok, "a file that is not a cabinet extracts");
  for (const auto &entry : fs::directory_iterator(work))
    FUZZ_EXPECT(entry.path().filename() == "input.cab" || entry.path().filename() == "out",
                "extraction left " + entry.path().string() + " beside the destination");
  if (!first.ok || first.names.empty())
    return;

  // Where both decoders can read the cabinet, they read the same bytes (the reader decodes a
  // single cabinet's MSZIP folders with zlib, everything else with libmspack).
  if (singleWithFullMsZipBlocks(input))
    if (const auto library = libraryExtraction(cabinet, work / "library"))
      if (library->size() == first.written.size())
        for (std::size_t i = 0; i < library->size(); ++i)
          FUZZ_EXPECT((*library)[i] == first.written[i],
                      "libmspack reads other bytes for " + first.names[i] + " than the reader wrote");

  // What was extracted packs into a new cabinet that extracts to the same files.
  const std::string repacked = (work / "repacked.cab").string();
  for (const std::string &name : first.names)
    if (name.size() > 255)
      return; // a name stored in a code page may exceed the format's 255 bytes as UTF-8: not writable
  {
    TSTCabWriter writer;
    writer.Open(repacked);
    for (std::size_t i = 0; i < first.names.size(); ++i)
      writer.AddFile(first.paths[i], first.names[i]);
    writer.Close(true);
  }
  const Extraction second = extract(repacked, work / "again");
  FUZZ_EXPECT(second.ok, "the repacked cabinet fails: " + second.error);
  // The writer stores "/" as the separator "\\" of cabinets; both read as the same path.
  auto separators = [](std::vector<std::string> names) {
    for (std::string &name : names)
      std::replace(name.begin(), name.end(), '/', '\\');
    return names;
  };
  FUZZ_EXPECT(separators(second.names) == separators(first.names), "the repacked cabinet holds other names");
  const std::string firstRoot = (work / "out").string(), secondRoot = (work / "again").string();
  for (std::size_t i = 0; i < first.paths.size(); ++i) {
    const std::string relative = first.paths[i].substr(first.paths[i].find(firstRoot) + firstRoot.size());
    const std::string other = second.paths[i];
    FUZZ_EXPECT(other.substr(other.find(secondRoot) + secondRoot.size()) == relative,
                "an entry lands elsewhere after repacking: " + relative);
    FUZZ_EXPECT(ReadWholeFile(first.paths[i]) == ReadWholeFile(other),
                "the bytes of " + relative + " change on repacking");
    FUZZ_EXPECT(modeOf(first.paths[i]) == modeOf(other),
                "the read-only attribute of " + relative + " changes on repacking");
  }
}

} // namespace fuzzchecks
