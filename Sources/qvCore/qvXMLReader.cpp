#include "qvCore/qvXML.h"

#include "qvCore/qvSysUtils.h"
#include "qvCore/qvXMLAttributes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t MinBufferSize = 4096;
constexpr std::size_t MaxBufferSize = 64 * 1024;

bool IsEndTagOf(std::string_view endName, std::string_view name) {
  return endName.size() == name.size() + 1 && endName[0] == '/' && SameText(endName.substr(1), name);
}

// Removes the deferred-load mark ld="0" (a whole attribute, any letter case); true when found.
bool RemoveDeferredMark(std::string &attributes) {
  qvxml::AttributeSpan span;
  if (!qvxml::FindAttribute(attributes, "ld", span) || span.valueEnd != span.valueStart + 1 ||
      attributes[span.valueStart] != '0' || span.end != span.valueEnd + 1)
    return false;
  attributes.erase(span.nameStart, span.end - span.nameStart);
  return true;
}

} // namespace

TqvXMLReader::TqvXMLReader(TqvStream &stream) : TqvReader(stream) {
  bufferStart_ = stream.Position();
  size_ = stream.Size();
  auto rest = static_cast<std::size_t>(std::max<std::int64_t>(0, size_ - bufferStart_));
  capacity_ = std::clamp(rest + 1, MinBufferSize, MaxBufferSize);
  buffer_ = std::make_unique<char[]>(capacity_);
}

TqvXMLReader::~TqvXMLReader() {
  try {
    stream_.Seek(Position());
  } catch (...) {
  }
}

void TqvXMLReader::Seek(std::int64_t offset) {
  stream_.Seek(offset);
  bufferStart_ = offset;
  count_ = index_ = 0;
}

// Makes at least wanted bytes available after index_ (wanted <= capacity_); false at the
// end of input.
bool TqvXMLReader::Fill(std::size_t wanted) {
  if (count_ - index_ >= wanted)
    return true;
  if (index_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + index_, count_ - index_);
    bufferStart_ += static_cast<std::int64_t>(index_);
    count_ -= index_;
    index_ = 0;
  }
  while (count_ < wanted) {
    std::size_t n = stream_.Read(buffer_.get() + count_, capacity_ - count_);
    if (n == 0)
      return false;
    count_ += n;
  }
  return true;
}

void TqvXMLReader::SkipComment() {
  int dashes = 0;
  for (;;) {
    if (index_ == count_ && !Fill(1))
      throw EqvFormatError();
    char c = buffer_[index_++];
    if (c == '>' && dashes >= 2)
      return;
    dashes = c == '-' ? dashes + 1 : 0;
  }
}

// The text between the next "<" and its ">", comments skipped; an empty text with atEnd_
// set at the end of input. The view points into the buffer or into scratch_ and stays valid
// until the next read.
std::string_view TqvXMLReader::NextTag() {
  for (;;) {
    for (;;) {
      const void *open = std::memchr(buffer_.get() + index_, '<', count_ - index_);
      if (open) {
        index_ = static_cast<std::size_t>(static_cast<const char *>(open) - buffer_.get()) + 1;
        break;
      }
      index_ = count_;
      if (!Fill(1))
        return {};
    }
    if (Fill(3) && std::memcmp(buffer_.get() + index_, "!--", 3) == 0) {
      index_ += 3;
      SkipComment();
      continue;
    }
    bool spansBlocks = false;
    for (;;) {
      const char *begin = buffer_.get() + index_;
      const char *end = buffer_.get() + count_;
      const char *close =
          static_cast<const char *>(std::memchr(begin, '>', static_cast<std::size_t>(end - begin)));
      const char *stop = close ? close : end;
      if (std::memchr(begin, '<', static_cast<std::size_t>(stop - begin)))
        throw EqvFormatError();
      if (close && !spansBlocks) {
        index_ = static_cast<std::size_t>(close - buffer_.get()) + 1;
        return std::string_view(begin, static_cast<std::size_t>(close - begin));
      }
      if (!spansBlocks)
        scratch_.clear();
      spansBlocks = true;
      if (scratch_.size() + static_cast<std::size_t>(stop - begin) > MaxTagSize)
        throw EqvFormatError();
      scratch_.append(begin, stop);
      if (close) {
        index_ = static_cast<std::size_t>(close - buffer_.get()) + 1;
        return scratch_;
      }
      index_ = count_;
      if (!Fill(1))
        throw EqvFormatError(); // end of input inside a tag
    }
  }
}

void TqvXMLReader::ReadTag(std::string &name, std::string &attributes) {
  std::string_view tag = NextTag();
  // Trailing blanks carry nothing. All of them go (not just one), so that attributes never
  // end in a blank or hide a "/" behind one: "<a x/  >" is an empty element as "<a x/ >" is,
  // and what the writer makes of an element reads back as the same element.
  while (!tag.empty() && tag.back() == ' ')
    tag.remove_suffix(1);
  auto blank = tag.find(' ');
  if (blank == std::string_view::npos) {
    name.assign(tag);
    attributes.clear();
  } else {
    // Blanks between the name and the attributes are separators (the writer writes one).
    name.assign(tag.substr(0, blank));
    tag.remove_prefix(blank);
    while (!tag.empty() && tag.front() == ' ')
      tag.remove_prefix(1);
    attributes.assign(tag);
  }
}

void TqvXMLReader::ReadDeclaration() {
  std::string name, attributes;
  ReadTag(name, attributes);
  if (name.compare(0, 4, "?xml") != 0)
    throw EqvFormatError();
}

bool TqvXMLReader::ReadRoot(TqvXMLItem &element, bool full) {
  return ReadElement(element, full, 0);
}

bool TqvXMLReader::ReadElement(TqvXMLItem &element, bool full, int depth) {
  const std::int64_t start = Position();
  ReadTag(element.Name, element.Attributes);
  if (element.Name.empty() || element.Name[0] == '/')
    return true;
  // "<a/>": the "/" ends the name only when no attributes follow it; "<a/ x="1">" is an
  // element named "a/" (as the writer writes such a name), not an empty element "a".
  if (element.Attributes.empty() && element.Name.back() == '/') {
    element.Name.pop_back();
    return false;
  }
  if (!element.Attributes.empty() && element.Attributes.back() == '/') {
    element.Attributes.pop_back();
    return false;
  }
  if (depth >= MaxDepth)
    throw EqvFormatError();

  // An item that met an end is kept and reused for the next child, so end tags cost no
  // allocation.
  std::unique_ptr<TqvXMLItem> child;
  for (;;) {
    child = spare_ ? std::move(spare_) : std::make_unique<TqvXMLItem>();
    if (ReadElement(*child, full, depth + 1))
      break;
    element.AppendChild(std::move(child));
  }
  if (!child->Name.empty() && !IsEndTagOf(child->Name, element.Name))
    throw EqvFormatError();
  spare_ = std::move(child);

  // Only an element that has children takes part: one without keeps its mark as an
  // ordinary attribute, so that it reads and writes alike in both modes.
  if (element.ChildCount() > 0 && RemoveDeferredMark(element.Attributes) && !full) {
    element.Clear();
    element.SourceOffset = start;
    element.Deferred = true;
    element.Loaded = false;
  }
  return false;
}
