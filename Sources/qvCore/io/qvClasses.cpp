/*
 * Converts between UTF-8 and UTF-16 and implements the little-endian binary filers built on that
 * conversion. TqvReader checks each length prefix with CheckedCount against the bytes left in the
 * stream before allocating, and decodes wide strings from UTF-16LE to UTF-8. TqvWriter checks that
 * a count fits an int32 and encodes the other way. Items are framed by a marker byte: the writer
 * writes 0, and the reader treats anything but 1 as another item.
 */
#include "qvCore/io/qvClasses.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; malformed bytes give U+FFFD and
// advance by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t &i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int length;
  char32_t code, minimum;
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 go past
  // U+10FFFF. These leads, like stray continuation bytes, give U+FFFD.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return Replacement;
  }
  // The sequence is cut off by the end of the text.
  if (i + length > text.size()) {
    ++i;
    return Replacement;
  }
  for (int k = 1; k < length; ++k) {
    unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      // Only one byte is consumed, so the byte that broke the sequence is decoded again as a
      // possible lead.
      ++i;
      return Replacement;
    }
    // For E4 B8 AD the code goes 0x4, then 0x138, then 0x4E2D.
    code = (code << 6) | (next & 0x3F);
  }
  // Rejects overlong forms such as E0 80 80 (code 0, below 0x800), values past U+10FFFF and the
  // surrogate range.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return Replacement;
  }
  i += length;
  return code;
}

void AppendUtf8(std::string &out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A count read from the stream must fit in what is left of it.
std::int32_t CheckedCount(TqvStream &stream, std::int32_t count, std::int64_t unitSize) {
  if (count < 0 || count * unitSize > stream.Size() - stream.Position())
    throw EqvStreamError("Stream read error");
  return count;
}

void CheckWritableCount(std::size_t count) {
  if (count > static_cast<std::size_t>(INT32_MAX))
    throw EqvStreamError("Stream write error");
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // No text yields more UTF-16 units than it has bytes, so this reservation is never exceeded.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t code = DecodeUtf8(text, i);
    if (code >= 0x10000) {
      // For U+1F600, 0xF600 is left, which gives the pair D83D DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, Replacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

// ---- TqvFiler

std::uint8_t TqvFiler::ReadByte() {
  std::uint8_t value;
  stream_.ReadBuffer(&value, 1);
  return value;
}

std::int32_t TqvFiler::ReadInt32() {
  unsigned char bytes[4];
  stream_.ReadBuffer(bytes, 4);
  // Bytes 01 00 00 80 read as 0x80000001, a negative count that CheckedCount rejects.
  return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                   std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
}

// ---- TqvReader

std::string TqvReader::ReadString() {
  std::int32_t count = CheckedCount(stream_, ReadInt32(), 1);
  std::string text(static_cast<std::size_t>(count), '\0');
  stream_.ReadBuffer(text.data(), text.size());
  return text;
}

std::string TqvReader::ReadWideString() {
  // The count is in code units of two bytes each, low byte first.
  std::int32_t count = CheckedCount(stream_, ReadInt32(), 2);
  std::string bytes(static_cast<std::size_t>(count) * 2, '\0');
  stream_.ReadBuffer(bytes.data(), bytes.size());
  std::u16string units(static_cast<std::size_t>(count), u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return Utf16ToUtf8(units);
}

bool TqvReader::ReadItemMarker() {
  return ReadByte() != 1;
}

// ---- TqvWriter

void TqvWriter::WriteByte(std::uint8_t value) {
  stream_.Write(&value, 1);
}

void TqvWriter::WriteInt32(std::int32_t value) {
  // Shifting the unsigned bits keeps negative values defined: -1 writes FF FF FF FF.
  auto bits = static_cast<std::uint32_t>(value);
  unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                            static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
  stream_.Write(bytes, 4);
}

void TqvWriter::WriteString(std::string_view text) {
  CheckWritableCount(text.size());
  WriteInt32(static_cast<std::int32_t>(text.size()));
  stream_.Write(text);
}

void TqvWriter::WriteWideString(std::string_view text) {
  std::u16string units = Utf8ToUtf16(text);
  std::string bytes(units.size() * 2, '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  // The prefix counts UTF-16 units, not bytes; a character outside the Basic Multilingual Plane
  // counts as two.
  CheckWritableCount(units.size());
  WriteInt32(static_cast<std::int32_t>(units.size()));
  stream_.Write(bytes);
}

void TqvWriter::WriteItemMarker() {
  WriteByte(0);
}
