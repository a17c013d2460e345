#pragma once
// Writes Microsoft cabinet files (one cabinet or a set of cabinets). Data is compressed
// as MSZIP (raw deflate blocks of at most 32768 bytes, each introduced by "CK", the
// history carried from block to block) or stored uncompressed. LZX cannot be written:
// asking for it raises ESTCabinet "Unknown compression type".
//
// Files are compressed while they are added and the data goes to a spool file beside the
// cabinet, so memory use does not grow with the data. Each cabinet is written to a
// temporary file in its folder, flushed and renamed over the target when it is complete:
// an existing cabinet is replaced only by a whole new one.
#include "cabinet/CabTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TSTCabWriter {
public:
  TSTCabWriter();
  ~TSTCabWriter(); // an open cabinet is discarded, not written
  TSTCabWriter(const TSTCabWriter &) = delete;
  TSTCabWriter &operator=(const TSTCabWriter &) = delete;

  // Settings (0 means no limit / none).
  std::int64_t CabinetSizeThreshold = 0;
  int CabinetFileCountThreshold = 0;
  std::int64_t FolderSizeThreshold = 0;
  int FolderFileCountThreshold = 0;
  int ReservePerCabinetSize = 0;
  int ReservePerFolderSize = 0;
  int ReservePerDataSize = 0;
  std::uint16_t SetID = 0;
  std::string CabinetNameTemplate;
  std::string CabinetPathTemplate;
  std::string DiskLabelTemplate;
  TSTCabCompressionType CompressionType = TSTCabCompressionType::cctMsZip;
  TSTCabLzxLevel CompressionLzxLevel = 21;
  // The deflate level of MSZIP blocks: 1 (fastest) to 9 (smallest); zlib's default is 6.
  int MsZipLevel = 6;

  // Events.
  TSTFilePlacedEvent OnFilePlaced;
  TSTGetNextCabinetEvent OnGetNextCabinet;
  TSTFileStatusEvent OnFileStatus;
  TSTFolderStatusEvent OnFolderStatus;
  TSTCabinetStatusEvent OnCabinetStatus;
  TSTProgressEvent OnProgress;
  TSTBeforeFileAddEvent OnBeforeFileAdd;
  TSTGetOpenInfoEvent OnGetOpenInfo;

  // Starts a new cabinet (set) whose first cabinet is fileName; an open one is discarded.
  void Open(const std::string &fileName);
  // Adds a file under nameInCabinet ("\" or "/" separate folders; a leading "\" is dropped).
  void AddFile(const std::string &sourcePath, const std::string &nameInCabinet, bool execute = false);
  // Ends the current cabinet; with getNextCabinet the set goes on in a next cabinet.
  void FlushCabinet(bool getNextCabinet);
  // Ends the current folder; the next file starts a new one.
  void FlushFolder();
  // Writes the last cabinet when flush is true, then releases everything.
  void Close(bool flush);

  bool IsOpen() const;
  // The paths of the cabinets written since Open, in order.
  const std::vector<std::string> &WrittenCabinets() const { return written_; }

  // The compression field for a type: 0 none, 1 MSZIP, LZX level << 8 | 3, else 15.
  static std::uint16_t CompressionCode(TSTCabCompressionType type, TSTCabLzxLevel lzxLevel);

private:
  struct State;
  std::unique_ptr<State> state_;
  std::vector<std::string> written_;

  void startNextCabinet();
  void prepareNextContext();
  void beginFolder(std::uint16_t compression);
  void queueBlock();
  void drainBlocks();
  void placeBlock(const std::string &payload, std::uint16_t uncompressedSize, std::uint64_t blockStart);
  void writeDataBlock(const unsigned char *data, std::size_t size, std::uint16_t uncompressedSize);
  void splitCabinet(std::uint64_t decodableEnd);
  void closeFolderInto(bool continuesToNext, std::uint64_t decodableEnd);
  void writeCabinet(bool hasNext);
  std::uint64_t cabinetSize(bool withNext) const;
  void raiseAbort();
};
