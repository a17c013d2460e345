#pragma once
// Types shared by the cabinet writer and reader: settings, the per-cabinet context and the
// event signatures. Events are plain callables; a handler that sets abort stops the
// operation with an ESTCabinet.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

enum class TSTCabCompressionType { cctNone, cctMsZip, cctLzx };

// LZX window exponent (15..21), the high byte of the compression code of a folder that
// declares LZX (TSTCabWriter::CompressionCode).
using TSTCabLzxLevel = int;

enum class TSTCabReaderOption { croExecuteOnExtract, croDontOverwriteReadOnlyFiles };
using TSTCabReaderOptions = std::set<TSTCabReaderOption>;

// File attributes as stored in a cabinet.
enum TSTCabAttribute : std::uint16_t {
  cabAttrReadOnly = 0x01,
  cabAttrHidden = 0x02,
  cabAttrSystem = 0x04,
  cabAttrArchive = 0x20,
  cabAttrExecute = 0x40,
  cabAttrNameIsUtf8 = 0x80,
};

// The cabinet being written: its number in the set (from 1), disk, label, name and folder.
struct TSTCabContext {
  std::int64_t CabinetSizeThreshold = 0;
  std::int64_t FolderSizeThreshold = 0;
  int ReservePerCabinetSize = 0;
  int ReservePerFolderSize = 0;
  int ReservePerDataSize = 0;
  int CabinetNumber = 1;
  int DiskNumber = 1;
  std::uint16_t SetID = 0;
  std::string DiskLabel;
  std::string CabinetName; // file name without folder
  std::string CabinetPath; // folder, with a trailing separator
};

// What IsCabinet reports about a cabinet file.
struct TSTCabinetInfo {
  std::int64_t CabinetSize = 0;
  int FolderCount = 0;
  int FileCount = 0;
  std::uint16_t SetID = 0;
  int CabinetIndex = 0;
  bool HasReserve = false;
  bool HasPrevious = false;
  bool HasNext = false;
  std::string NextCabinet;
  std::string NextDisk;
};

// Writer events.
using TSTFilePlacedEvent = std::function<void(const TSTCabContext &context, const std::string &fileName,
                                              std::int64_t fileSize, bool continuation, bool &abort)>;
using TSTGetNextCabinetEvent =
    std::function<void(TSTCabContext &context, std::int64_t previousCabinetSize, bool &abort)>;
using TSTFileStatusEvent =
    std::function<void(std::uint32_t compressedSize, std::uint32_t uncompressedSize, bool &abort)>;
using TSTFolderStatusEvent =
    std::function<void(std::int64_t copiedSize, std::int64_t totalSize, bool &abort)>;
using TSTCabinetStatusEvent =
    std::function<void(std::int64_t previousEstimate, std::int64_t actualSize, std::int64_t &desiredSize)>;
// Progress while a file is compressed: the name in the cabinet, bytes done, file size.
using TSTProgressEvent =
    std::function<void(const std::string &nameInCabinet, std::int64_t bytesDone, std::int64_t fileSize)>;
using TSTBeforeFileAddEvent =
    std::function<void(const std::string &sourcePath, const std::string &nameInCabinet, bool &skip)>;
// Date, time (DOS format, local time) and attributes to store for a file; preset from the file.
using TSTGetOpenInfoEvent = std::function<void(const std::string &sourcePath, std::uint16_t &date,
                                               std::uint16_t &time, std::uint16_t &attributes)>;

// Reader events.
using TSTCabinetInfoEvent =
    std::function<void(const std::string &nextCabinet, const std::string &nextDisk,
                       const std::string &cabinetPath, std::uint16_t setId, int cabinetIndex, bool &abort)>;
using TSTCopyFileEvent = std::function<void(const std::string &sourceName, std::int64_t size,
                                            std::uint16_t date, std::uint16_t time, std::uint16_t attributes,
                                            int folderIndex, std::string &destination, bool &abort)>;
using TSTCopyPartialFileEvent =
    std::function<void(const std::string &sourceName, const std::string &firstCabinet,
                       const std::string &firstDisk, bool &abort)>;
using TSTCloseFileEvent =
    std::function<void(const std::string &sourceName, std::uint16_t date, std::uint16_t time,
                       std::uint16_t attributes, bool &execute, const std::string &destination, bool &abort)>;
using TSTNextCabinetEvent = std::function<void(const std::string &cabinetName, const std::string &diskName,
                                               std::string &cabinetFolder, int errorCode, bool &abort)>;
using TSTUnrecognizedNotifyEvent = std::function<void(const std::string &message)>;
