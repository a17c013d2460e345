#include "qvCore/xml/qvXML.h"

TqvXMLDocument::TqvXMLDocument() : root_(std::make_unique<TqvXMLItem>()) {}

TqvXMLDocument::~TqvXMLDocument() = default;

void TqvXMLDocument::Close() {
  source_.reset();
}

void TqvXMLDocument::Load(TqvStream &stream, bool full) {
  TqvXMLItem &root = *root_;
  root.Clear();
  root.Name.clear();
  root.Attributes.clear();
  root.Deferred = false;
  root.Loaded = true;
  root.SourceOffset = 0;
  TqvXMLReader reader(stream);
  reader.ReadDeclaration();
  if (reader.ReadRoot(root, full)) {
    // The input ends, or holds only an end tag, where the root should be: there is no root
    // element (an empty name), rather than one named after the end tag.
    root.Name.clear();
    root.Attributes.clear();
  }
}

void TqvXMLDocument::LoadStream(TqvStream &stream) {
  Close();
  Load(stream, true);
}

void TqvXMLDocument::LoadStream(std::unique_ptr<TqvStream> stream, bool keep) {
  Close();
  Load(*stream, !keep);
  if (keep)
    source_ = std::move(stream);
}

void TqvXMLDocument::SaveStream(TqvStream &stream) {
  TqvXMLWriter writer(stream);
  writer.Source = source_.get();
  writer.Formatted = Formatted;
  writer.WriteDeclaration();
  writer.WriteDocument(*root_);
}

void TqvXMLDocument::LoadPath(const std::string &fileName) {
  LoadStream(std::make_unique<TqvFileStream>(fileName, TqvFileStream::Mode::OpenRead), true);
}

void TqvXMLDocument::SavePath(const std::string &fileName) {
  {
    TqvSafeFileStream file(fileName);
    SaveStream(file);
    // The old file stays readable through the open source until the new one is in place.
    file.Commit();
  }
  Close();
  LoadPath(fileName);
}
