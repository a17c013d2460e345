#include "qvCore/xml/qvXML.h"

#include "qvCore/xml/qvXMLAttributes.h"

namespace {

// Output is handed to the stream in blocks of about this size.
constexpr std::size_t FlushThreshold = 64 * 1024;

} // namespace

TqvXMLWriter::~TqvXMLWriter() = default;

void TqvXMLWriter::Flush() {
  if (!buffer_.empty()) {
    stream_.Write(buffer_);
    buffer_.clear();
  }
}

void TqvXMLWriter::WriteLine(std::string_view text) {
  buffer_ += text;
  if (Formatted)
    buffer_ += "\r\n";
  if (buffer_.size() > FlushThreshold)
    Flush();
}

void TqvXMLWriter::WriteDeclaration() {
  WriteLine(R"(<?xml version="1.0" encoding="utf-8"?>)");
}

void TqvXMLWriter::WriteDocument(TqvXMLItem &root) {
  // A document without a root element (nothing read, or nothing built yet) is the
  // declaration alone; "</>" would read back as an end tag.
  if (!root.Name.empty() || root.ChildCount() > 0 || root.Deferred)
    WriteElement(root, 0);
  Flush();
}

void TqvXMLWriter::WriteElement(TqvXMLItem &element, int indent) {
  if (!Formatted)
    indent = 0;

  // A deferred element's subtree is fetched from the source for the time of writing. Its own
  // name and attributes stay as they are in memory (they may have been edited).
  bool fetched = false;
  if (Source && element.Deferred && !element.Loaded) {
    std::string name = element.Name, attributes = element.Attributes;
    try {
      TqvXMLReader reader(*Source);
      reader.Seek(element.SourceOffset);
      if (reader.ReadRoot(element, true))
        throw EqvFormatError(); // the source no longer holds the element
    } catch (...) {
      element.Name = std::move(name);
      element.Attributes = std::move(attributes);
      element.Clear();
      throw;
    }
    element.Name = std::move(name);
    element.Attributes = std::move(attributes);
    element.Loaded = true;
    fetched = true;
  }

  // Blanks at the end of the attributes are left out, and those in front become the one
  // separating blank: the reader drops them (a removed ld="0" may leave several, and line
  // breaks count as blanks), so writing them would make the next write differ from this one.
  const std::string_view attributes = qvxml::TrimBlanks(element.Attributes);
  std::string line(static_cast<std::size_t>(indent), ' ');
  line += '<';
  line += element.Name;
  if (!attributes.empty() || element.Deferred) {
    line += ' ';
    line += attributes;
    if (element.Deferred) {
      if (line.back() != ' ')
        line += ' '; // keeps the mark a separate attribute
      line += R"(ld="0")";
    }
  }
  const bool hasChildren = element.ChildCount() > 0;
  line += hasChildren ? ">" : "/>";
  WriteLine(line);

  if (hasChildren) {
    for (int i = 0; i < element.ChildCount(); ++i)
      WriteElement(element.Child(i), indent + 2);
    line.assign(static_cast<std::size_t>(indent), ' ');
    line += "</";
    line += element.Name;
    line += '>';
    WriteLine(line);
  }
  if (fetched)
    element.Clear();
}
