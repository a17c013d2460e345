#pragma once
// Stream filers: a reader or writer bound to a stream (not owned) for one load or save.
// The binary layout is little-endian: int32 as four bytes, strings as an int32 byte count
// followed by the bytes, wide strings as an int32 count of UTF-16 code units followed by the
// UTF-16LE code units (converted from and to the UTF-8 strings of the program).
// The XML reader and writer derive from TqvReader and TqvWriter for the stream they hold.
#include "qvCore/io/qvStreams.h"

#include <cstdint>
#include <string>
#include <string_view>

class TqvFiler {
public:
  explicit TqvFiler(TqvStream &stream) : stream_(stream) {}
  virtual ~TqvFiler() = default;
  TqvFiler(const TqvFiler &) = delete;
  TqvFiler &operator=(const TqvFiler &) = delete;

  TqvStream &Stream() const { return stream_; }

  // Reading past the end of the stream fails with "Stream read error".
  std::uint8_t ReadByte();
  std::int32_t ReadInt32();

protected:
  TqvStream &stream_;
};

class TqvReader : public TqvFiler {
public:
  using TqvFiler::TqvFiler;

  // A count that is negative or larger than the rest of the stream fails with
  // "Stream read error" before anything is allocated.
  virtual std::string ReadString();
  virtual std::string ReadWideString();
  // Reads the marker byte in front of an item: true unless it is 1 (the end marker).
  bool ReadItemMarker();
};

class TqvWriter : public TqvFiler {
public:
  using TqvFiler::TqvFiler;

  virtual void WriteString(std::string_view text);
  virtual void WriteWideString(std::string_view text);
  void WriteByte(std::uint8_t value);
  void WriteInt32(std::int32_t value);
  // Writes the marker byte 0 in front of an item.
  void WriteItemMarker();
};

// UTF-8 <-> UTF-16 conversion used for wide strings. Malformed input (bytes that are not
// UTF-8, unpaired surrogates) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
