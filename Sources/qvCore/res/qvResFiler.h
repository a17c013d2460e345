#pragma once
// Filers move one resource to and from a stream. TqvResFiler writes the generic binary
// layout; TqvResXMLFiler reads and writes through the XML reader and writer, and its
// subclasses (the definition filer) give Read and Write their XML meaning.
#include "qvCore/io/qvClasses.h"
#include "qvCore/res/qvRes.h"

#include <memory>
#include <string>

class TqvResFiler {
public:
  explicit TqvResFiler(TqvResInfo &resInfo) : resInfo_(&resInfo) {}
  virtual ~TqvResFiler() = default;
  TqvResFiler(const TqvResFiler &) = delete;
  TqvResFiler &operator=(const TqvResFiler &) = delete;

  // Hooks for the subclass's header and item data; nothing here.
  virtual void ReadHeader(TqvReader &reader, TqvResHeaderInfo &header);
  virtual void WriteHeader(TqvWriter &writer, TqvResHeaderInfo &header);
  virtual void ReadItem(TqvReader &reader, TqvResItemInfo &item);
  virtual void WriteItem(TqvWriter &writer, TqvResItemInfo &item);
  // Binary layout: the header sign (string), the item count (int32), the header data,
  // then per item the marker byte 0 and the item data. Reading clears the resource first
  // and stops silently when the sign differs from the header's.
  virtual void Read(TqvReader &reader);
  virtual void Write(TqvWriter &writer);
  // The reader and writer classes (ReaderClass, WriterClass).
  virtual std::unique_ptr<TqvReader> CreateReader(TqvStream &stream);
  virtual std::unique_ptr<TqvWriter> CreateWriter(TqvStream &stream);
  // Loads the file when its name (trimmed) is not empty and it exists; otherwise nothing.
  virtual void LoadPath(const std::string &fileName);
  // Writes the file safely: a temporary file beside it, synced, renamed over it.
  virtual void SavePath(const std::string &fileName);
  virtual void LoadStream(TqvStream &stream);
  virtual void SaveStream(TqvStream &stream);

  TqvResInfo &ResInfo() const { return *resInfo_; }

protected:
  // Loads an existing file (LoadPath has checked it).
  virtual void LoadFile(const std::string &fileName);

private:
  TqvResInfo *resInfo_;
};

// A filer whose reader and writer are the XML reader and writer.
class TqvResXMLFiler : public TqvResFiler {
public:
  using TqvResFiler::TqvResFiler;

  std::unique_ptr<TqvReader> CreateReader(TqvStream &stream) override; // a TqvXMLReader
  std::unique_ptr<TqvWriter> CreateWriter(TqvStream &stream) override; // a TqvXMLWriter

protected:
  void LoadFile(const std::string &fileName) override;
};
