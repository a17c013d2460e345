/*
 * Moves one resource between files and streams. LoadPath checks the name, LoadFile picks the
 * stream, LoadStream and SaveStream make a reader or writer through the factories, and Read or
 * Write walk the layout. The XML filer swaps in the XML reader and writer and reads straight from
 * a file stream.
 */
#include "qvCore/res/qvResFiler.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXML.h"

#include <filesystem>

// ---- TqvResFiler ----

void TqvResFiler::ReadHeader(TqvReader & /*reader*/, TqvResHeaderInfo & /*header*/) {}
void TqvResFiler::WriteHeader(TqvWriter & /*writer*/, TqvResHeaderInfo & /*header*/) {}
void TqvResFiler::ReadItem(TqvReader & /*reader*/, TqvResItemInfo & /*item*/) {}
void TqvResFiler::WriteItem(TqvWriter & /*writer*/, TqvResItemInfo & /*item*/) {}

void TqvResFiler::Read(TqvReader &reader) {
  TqvResInfo &res = ResInfo();
  // Clearing before the sign check means a file with another sign leaves the resource empty rather
  // than holding the old items.
  res.Clear();
  TqvResHeaderInfo &header = res.Header();
  if (reader.ReadString() != header.HeaderSign)
    return;
  // The count comes before the header data because Write emits them in that order.
  const std::int32_t count = reader.ReadInt32();
  ReadHeader(reader, header);
  // Each of the count entries yields an item only when its marker is read as present. Add names
  // the item with DefaultItemName before ReadItem fills it.
  for (std::int32_t i = 0; i < count; ++i)
    if (reader.ReadItemMarker())
      ReadItem(reader, res.Add());
}

void TqvResFiler::Write(TqvWriter &writer) {
  TqvResInfo &res = ResInfo();
  TqvResHeaderInfo &header = res.Header();
  writer.WriteString(header.HeaderSign);
  // ItemCount is the owner's count, so it matches the number of items the loop below writes.
  writer.WriteInt32(header.ItemCount());
  WriteHeader(writer, header);
  for (int i = 0; i < res.Count(); ++i) {
    writer.WriteItemMarker();
    WriteItem(writer, res.GetItem(i));
  }
}

std::unique_ptr<TqvReader> TqvResFiler::CreateReader(TqvStream &stream) {
  return std::make_unique<TqvReader>(stream);
}

std::unique_ptr<TqvWriter> TqvResFiler::CreateWriter(TqvStream &stream) {
  return std::make_unique<TqvWriter>(stream);
}

void TqvResFiler::LoadPath(const std::string &fileName) {
  const std::string name = Trim(fileName);
  std::error_code ec;
  // The error_code form makes an unreadable or missing path count as "not a file", so nothing is
  // loaded and nothing is thrown.
  if (name.empty() || !std::filesystem::is_regular_file(name, ec))
    return;
  LoadFile(name);
}

void TqvResFiler::LoadFile(const std::string &fileName) {
  // The binary reader reads small pieces: one read of the whole file beats many file reads.
  TqvMemoryStream stream(ReadFileBytes(fileName));
  LoadStream(stream);
}

void TqvResFiler::SavePath(const std::string &fileName) {
  TqvSafeFileStream stream(fileName);
  SaveStream(stream);
  // Commit is reached only when SaveStream returned without throwing.
  stream.Commit();
}

void TqvResFiler::LoadStream(TqvStream &stream) {
  std::unique_ptr<TqvReader> reader = CreateReader(stream);
  Read(*reader);
}

void TqvResFiler::SaveStream(TqvStream &stream) {
  std::unique_ptr<TqvWriter> writer = CreateWriter(stream);
  Write(*writer);
}

// ---- TqvResXMLFiler ----

std::unique_ptr<TqvReader> TqvResXMLFiler::CreateReader(TqvStream &stream) {
  return std::make_unique<TqvXMLReader>(stream);
}

void TqvResXMLFiler::LoadFile(const std::string &fileName) {
  // The XML reader sizes its buffer to the file and fills it with one read, straight from the
  // file.
  TqvFileStream stream(fileName, TqvFileStream::Mode::OpenRead);
  LoadStream(stream);
}

std::unique_ptr<TqvWriter> TqvResXMLFiler::CreateWriter(TqvStream &stream) {
  return std::make_unique<TqvXMLWriter>(stream);
}
