#include "qvCore/xml/qvXML.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXMLAttributes.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr std::size_t MinBufferSize = 4096;
constexpr std::size_t MaxBufferSize = 64 * 1024;

using qvxml::IsBlank;

bool IsEndTagOf(std::string_view endName, std::string_view name) {
  return endName.size() == name.size() + 1 && endName[0] == '/' && SameText(endName.substr(1), name);
}

// Whether the text holds d="0" (d in either case), without which it holds no ld="0". Only
// the "=" signs are looked at, found by the library.
bool MayHoldDeferredMark(std::string_view attributes) {
  if (attributes.size() < 6)
    return false;
  const char *const end = attributes.data() + attributes.size();
  for (const char *p = attributes.data() + 1; p < end; ++p) {
    p = static_cast<const char *>(std::memchr(p, '=', static_cast<std::size_t>(end - p)));
    if (!p)
      return false;
    if (end - p >= 4 && p[1] == '"' && p[2] == '0' && p[3] == '"' && (p[-1] == 'd' || p[-1] == 'D'))
      return true;
  }
  return false;
}

// Finds the deferred-load mark: the first attribute ld="0" (any letter case) at the start or
// after a blank, read as attributes are read (values run from a quote to the next one). Not just the first ld
// attribute: the writer appends the mark after the attributes, which may hold another ld
// attribute, and that file must read back with its mark.
bool FindDeferredMark(std::string_view attributes, qvxml::AttributeSpan &span) {
  if (!MayHoldDeferredMark(attributes))
    return false;
  const char *const data = attributes.data();
  const std::size_t n = attributes.size();
  qvxml::QuotedValue value;
  for (std::size_t from = 0; qvxml::NextQuotedValue(attributes, from, value); from = value.close + 1) {
    const std::size_t quote = value.open, close = value.close;
    if (close == n)
      return false; // an unclosed value is not a mark
    // (c | 0x20) turns exactly "L" and "D" into "l" and "d".
    if (close == quote + 2 && data[quote + 1] == '0' && quote >= 3 && data[quote - 1] == '=' &&
        (data[quote - 2] | 0x20) == 'd' && (data[quote - 3] | 0x20) == 'l' &&
        (quote == 3 || IsBlank(data[quote - 4]))) {
      span.nameStart = quote - 3;
      span.valueStart = quote + 1;
      span.valueEnd = close;
      span.end = close + 1;
      return true;
    }
  }
  return false;
}

// Removes the deferred-load mark (every copy of it, so that a second one cannot turn up as
// the mark of the next read); true when found.
bool RemoveDeferredMark(std::string &attributes) {
  qvxml::AttributeSpan span;
  bool found = false;
  while (FindDeferredMark(attributes, span)) {
    attributes.erase(span.nameStart, span.end - span.nameStart);
    found = true;
  }
  return found;
}

// Whether a start tag with this name and these attributes (as the writer writes them, without
// blanks around) reads as that of an empty element: an element with children whose
// attributes lose their deferred mark must not turn into one.
bool ReadsAsEmptyElement(std::string_view name, std::string_view attributes) {
  attributes = qvxml::TrimBlanks(attributes);
  return attributes.empty() ? !name.empty() && name.back() == '/' : attributes.back() == '/';
}

// A tag's text split into its name and attributes: the name up to the first blank, the
// attributes after it, without the blanks around them. Trailing blanks carry nothing; all of
// them go (not just one), so that attributes never end in a blank or hide a "/" behind one
// ("<a x/  >" is an empty element as "<a x/ >" is), and the blanks after the name are
// separators (the writer writes one): what the writer makes of an element reads back as it.
// Blanks are those of XML: space, tab and line breaks.
void SplitTag(std::string_view tag, std::string_view &name, std::string_view &attributes) {
  while (!tag.empty() && IsBlank(tag.back()))
    tag.remove_suffix(1);
  std::size_t blank = 0; // names are short: a plain loop beats a call
  while (blank < tag.size() && !IsBlank(tag[blank]))
    ++blank;
  if (blank == tag.size()) {
    name = tag;
    attributes = {};
  } else {
    name = tag.substr(0, blank);
    std::size_t start = blank + 1;
    while (start < tag.size() && IsBlank(tag[start]))
      ++start;
    attributes = tag.substr(start);
  }
}

// The attributes of a tag in the written form (see qvxml::WrittenForm) when they stand in
// another form XML allows, with the "/" of an empty element kept at the end; empty when they
// are in the written form already or are no list of XML attributes (read as they stand).
bool RewriteAttributes(std::string_view attributes, std::string &rewritten) {
  if (!qvxml::MayBeOtherForm(attributes))
    return false;
  const bool empty = !attributes.empty() && attributes.back() == '/';
  if (empty)
    attributes.remove_suffix(1);
  if (qvxml::WrittenForm(attributes, rewritten) != qvxml::AttributeForm::Rewritten)
    return false;
  if (empty)
    rewritten += '/';
  return true;
}

// The attributes of an element with children without its deferred-load mark, as the next read
// of the element, written without the mark, gives them. False when they hold no mark, or when
// the tag would then read as that of an empty element (the mark stays an ordinary attribute).
// A text in no XML form is read as it stands, but once the mark is gone it may be in another
// form XML allows: it is then brought to the written form, as the next read would do, and a
// mark that this shows is removed too.
bool WithoutDeferredMark(std::string_view name, std::string_view attributes, std::string &out) {
  out.assign(attributes);
  if (!RemoveDeferredMark(out))
    return false;
  if (std::string rewritten; RewriteAttributes(qvxml::TrimBlanks(out), rewritten)) {
    out = std::move(rewritten);
    RemoveDeferredMark(out);
  }
  return !ReadsAsEmptyElement(name, out);
}

// Keeps text where a view's attribute text may point: with the padding views promise, in a
// deque, where later texts cannot move it.
std::string_view KeepForView(std::deque<std::string> &kept, std::string &&text) {
  std::string &stored = kept.emplace_back(std::move(text));
  const std::size_t size = stored.size();
  stored.append(TqvXMLView::Padding, '\0');
  return std::string_view(stored.data(), size);
}

const char *const endInsideTag = "expected '>' to end the tag, found the end of the file";
const std::string tagTooLong =
    "a tag longer than " + std::to_string(TqvXMLReader::MaxTagSize) + " bytes (expected '>' before)";
const std::string tooDeep =
    "elements nested deeper than " + std::to_string(TqvXMLReader::MaxDepth) + " levels";

// A tag's name as found in the text, shortened: "'<NAME>'".
std::string Found(std::string_view name) {
  constexpr std::size_t shown = 40;
  return "'<" + std::string(name.substr(0, shown)) + (name.size() > shown ? "...>'" : ">'");
}

std::string ExpectedEndTag(std::string_view name, std::string_view endName) {
  return "expected '</" + std::string(name.substr(0, 40)) + ">', found " + Found(endName);
}

} // namespace

TqvXMLReader::TqvXMLReader(TqvStream &stream) : TqvReader(stream) {
  origin_ = bufferStart_ = stream.Position();
  size_ = stream.Size();
  auto rest = static_cast<std::size_t>(std::max<std::int64_t>(0, size_ - bufferStart_));
  // Room for the whole of a small stream, the check for its end, and a view's padding.
  capacity_ = std::clamp(rest + 1 + TqvXMLView::Padding, MinBufferSize, MaxBufferSize);
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

TqvXMLReader::~TqvXMLReader() {
  try {
    stream_.Seek(Position());
  } catch (...) {
  }
}

int TqvXMLReader::LineAt(std::int64_t position) {
  position = std::max(position, origin_);
  long long breaks = 0;
  // The bytes before the buffer: read again, the stream's position kept.
  const std::int64_t before = std::min(position, bufferStart_);
  if (before > origin_) {
    try {
      const std::int64_t kept = stream_.Position();
      TqvScopeGuard restore([&] { stream_.Seek(kept); });
      stream_.Seek(origin_);
      char block[4096];
      for (std::int64_t left = before - origin_; left > 0;) {
        const std::size_t n =
            stream_.Read(block, static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof block)));
        if (n == 0)
          return 0;
        breaks += std::count(block, block + n, '\n');
        left -= static_cast<std::int64_t>(n);
      }
    } catch (const std::exception &) {
      return 0;
    }
  }
  if (position > bufferStart_) {
    const auto end = static_cast<std::size_t>(
        std::min<std::int64_t>(position - bufferStart_, static_cast<std::int64_t>(count_)));
    breaks += std::count(buffer_.get(), buffer_.get() + end, '\n');
  }
  return static_cast<int>(std::min<long long>(breaks + 1, std::numeric_limits<int>::max()));
}

int TqvXMLReader::LineOf(const TqvXMLView::Element &element) {
  const char *text = element.Name.data();
  if (text < buffer_.get() || text > buffer_.get() + count_)
    return 0;
  return LineAt(bufferStart_ + (text - buffer_.get()));
}

void TqvXMLReader::Fail(const std::string &what) {
  const int line = LineAt(Position());
  throw EqvFormatError("Invalid file format" +
                       (line > 0 ? " at line " + std::to_string(line) : std::string()) + ": " + what);
}

void TqvXMLReader::Seek(std::int64_t offset) {
  stream_.Seek(offset);
  bufferStart_ = offset;
  count_ = index_ = 0;
  whole_ = atEnd_ = false;
}

// Reads the rest of the stream into the buffer, which from then on never moves. The buffer
// was sized for the whole stream when the reader was made, so there is normally nothing
// left to read.
void TqvXMLReader::BufferRest() {
  if (whole_)
    return;
  while (!atEnd_) {
    if (count_ == capacity_) {
      const std::size_t kept = count_ - index_;
      const auto expected = static_cast<std::size_t>(
          std::max<std::int64_t>(0, size_ - bufferStart_ - static_cast<std::int64_t>(count_)));
      // Room for the end check and the padding too, so that the end is met in place.
      const std::size_t larger = kept + std::max(expected, kept) + 1 + TqvXMLView::Padding;
      auto buffer = std::make_unique_for_overwrite<char[]>(larger);
      std::memcpy(buffer.get(), buffer_.get() + index_, kept);
      buffer_ = std::move(buffer);
      capacity_ = larger;
      bufferStart_ += static_cast<std::int64_t>(index_);
      count_ = kept;
      index_ = 0;
    }
    const std::size_t asked = capacity_ - count_;
    const std::size_t n = stream_.Read(buffer_.get() + count_, asked);
    atEnd_ = n < asked;
    count_ += n;
  }
  if (capacity_ - count_ < TqvXMLView::Padding) {
    auto buffer = std::make_unique_for_overwrite<char[]>(count_ + TqvXMLView::Padding);
    std::memcpy(buffer.get(), buffer_.get(), count_);
    buffer_ = std::move(buffer);
    capacity_ = count_ + TqvXMLView::Padding;
  }
  std::memset(buffer_.get() + count_, 0, TqvXMLView::Padding);
  whole_ = true;
}

// Makes at least wanted bytes available after index_ (wanted <= capacity_); false at the
// end of input.
bool TqvXMLReader::Fill(std::size_t wanted) {
  if (count_ - index_ >= wanted)
    return true;
  if (whole_)
    return false;
  if (index_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + index_, count_ - index_);
    bufferStart_ += static_cast<std::int64_t>(index_);
    count_ -= index_;
    index_ = 0;
  }
  while (count_ < wanted) {
    if (atEnd_)
      return false;
    const std::size_t asked = capacity_ - count_;
    const std::size_t n = stream_.Read(buffer_.get() + count_, asked);
    atEnd_ = n < asked; // a stream reads fewer bytes than asked only at its end
    count_ += n;
  }
  return true;
}

void TqvXMLReader::SkipComment() {
  int dashes = 0;
  for (;;) {
    if (index_ == count_ && !Fill(1))
      Fail("expected '-->' to end the comment, found the end of the file");
    char c = buffer_[index_++];
    if (c == '>' && dashes >= 2)
      return;
    dashes = c == '-' ? dashes + 1 : 0;
  }
}

void TqvXMLReader::SkipCData() {
  int brackets = 0;
  for (;;) {
    if (index_ == count_ && !Fill(1))
      Fail("expected ']]>' to end the CDATA section, found the end of the file");
    char c = buffer_[index_++];
    if (c == '>' && brackets >= 2)
      return;
    brackets = c == ']' ? brackets + 1 : 0;
  }
}

// The text between the next "<" and its ">", comments skipped; an empty text at the end of
// input. The view points into the buffer or into scratch_ and stays valid until the next
// read.
std::string_view TqvXMLReader::NextTag() {
  for (;;) {
    for (;;) {
      // Tags are mostly apart by a line break and indentation: a few bytes are looked at
      // one by one before the call.
      const std::size_t near = std::min(index_ + 16, count_);
      while (index_ < near && buffer_[index_] != '<')
        ++index_;
      if (index_ < near) {
        ++index_;
        break;
      }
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
    if (Fill(8) && std::memcmp(buffer_.get() + index_, "![CDATA[", 8) == 0) {
      index_ += 8;
      SkipCData(); // text, which is dropped as other text is
      continue;
    }
    bool spansBlocks = false;
    for (;;) {
      const char *begin = buffer_.get() + index_;
      const char *end = buffer_.get() + count_;
      const char *close =
          static_cast<const char *>(std::memchr(begin, '>', static_cast<std::size_t>(end - begin)));
      const char *stop = close ? close : end;
      if (const char *open =
              static_cast<const char *>(std::memchr(begin, '<', static_cast<std::size_t>(stop - begin)))) {
        index_ = static_cast<std::size_t>(open - buffer_.get());
        Fail("expected '>' to end the tag, found '<'");
      }
      if (close && !spansBlocks) {
        if (static_cast<std::size_t>(close - begin) > MaxTagSize)
          Fail(tagTooLong); // only a buffer holding the whole input is this large
        index_ = static_cast<std::size_t>(close - buffer_.get()) + 1;
        return std::string_view(begin, static_cast<std::size_t>(close - begin));
      }
      if (whole_) {
        index_ = count_; // the error is where the input ends
        Fail(endInsideTag);
      }
      if (!spansBlocks)
        scratch_.clear();
      spansBlocks = true;
      if (scratch_.size() + static_cast<std::size_t>(stop - begin) > MaxTagSize)
        Fail(tagTooLong);
      scratch_.append(begin, stop);
      if (close) {
        index_ = static_cast<std::size_t>(close - buffer_.get()) + 1;
        return scratch_;
      }
      index_ = count_;
      if (!Fill(1))
        Fail(endInsideTag);
    }
  }
}

void TqvXMLReader::ReadTag(std::string &name, std::string &attributes) {
  std::string_view nameView, attributesView;
  SplitTag(NextTag(), nameView, attributesView);
  name.assign(nameView);
  attributes.assign(attributesView);
}

void TqvXMLReader::ReadDeclaration() {
  std::string_view name, attributes;
  SplitTag(NextTag(), name, attributes);
  if (!name.starts_with("?xml"))
    Fail("expected the declaration '<?xml ...?>', found " +
         (name.empty() ? std::string("no markup") : Found(name)));
}

bool TqvXMLReader::ReadRoot(TqvXMLItem &element, bool full) {
  return ReadElement(element, full, 0);
}

bool TqvXMLReader::ReadElement(TqvXMLItem &element, bool full, int depth) {
  const std::int64_t start = Position();
  ReadTag(element.Name, element.Attributes);
  if (element.Name.empty() || element.Name[0] == '/')
    return true;
  if (std::string rewritten; RewriteAttributes(element.Attributes, rewritten))
    element.Attributes = std::move(rewritten);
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
    Fail(tooDeep);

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
    Fail(ExpectedEndTag(element.Name, child->Name));
  spare_ = std::move(child);

  // Only an element that has children takes part: one without keeps its mark as an
  // ordinary attribute, so that it reads and writes alike in both modes. So does one whose
  // start tag would read as that of an empty element without the mark.
  if (element.ChildCount() > 0 && MayHoldDeferredMark(element.Attributes)) {
    std::string attributes;
    if (WithoutDeferredMark(element.Name, element.Attributes, attributes)) {
      element.Attributes = std::move(attributes);
      if (!full) {
        element.Clear();
        element.SourceOffset = start;
        element.Deferred = true;
        element.Loaded = false;
      }
    }
  }
  return false;
}

// ---- reading into a view

int TqvXMLView::ChildByName(const Element &parent, std::string_view name) const {
  for (int child = parent.FirstChild; child >= 0; child = (*this)[child].NextSibling)
    if (SameText((*this)[child].Name, name))
      return child;
  return -1;
}

bool TqvXMLReader::ReadRoot(TqvXMLView &view) {
  BufferRest();
  view.elements_.clear();
  view.rewritten_.clear();
  // Elements are rarely shorter than this; one allocation then usually serves.
  view.elements_.reserve((count_ - index_) / 128 + 16);
  view.elements_.emplace_back();
  unclosed_.clear();
  return ReadElement(view, 0, 0);
}

// ReadElement(TqvXMLItem &, true, depth) over views: the same tags, checks and results.
bool TqvXMLReader::ReadElement(TqvXMLView &view, int position, int depth) {
  std::vector<TqvXMLView::Element> &elements = view.elements_; // grows: elements are addressed by position
  std::string_view name, attributes;
  SplitTag(NextTag(), name, attributes);
  if (!name.empty() && name[0] != '/' && RewriteAttributes(attributes, rewritten_))
    attributes = KeepForView(view.rewritten_, std::move(rewritten_));
  elements[static_cast<std::size_t>(position)].Name = name;
  elements[static_cast<std::size_t>(position)].Attributes = attributes;
  if (name.empty() || name[0] == '/')
    return true;
  if (attributes.empty() && name.back() == '/') {
    elements[static_cast<std::size_t>(position)].Name.remove_suffix(1);
    return false;
  }
  if (!attributes.empty() && attributes.back() == '/') {
    elements[static_cast<std::size_t>(position)].Attributes.remove_suffix(1);
    return false;
  }
  if (depth >= MaxDepth)
    Fail(tooDeep);

  int last = -1;
  int count = 0;
  for (;;) {
    const auto child = static_cast<int>(elements.size());
    elements.emplace_back();
    if (ReadElement(view, child, depth + 1)) {
      const std::string_view endName = elements.back().Name;
      elements.pop_back();
      if (!endName.empty() && !IsEndTagOf(endName, name))
        Fail(ExpectedEndTag(name, endName));
      if (endName.empty() && unclosed_.empty())
        unclosed_.assign(name);
      break;
    }
    if (last < 0)
      elements[static_cast<std::size_t>(position)].FirstChild = child;
    else
      elements[static_cast<std::size_t>(last)].NextSibling = child;
    last = child;
    ++count;
  }
  TqvXMLView::Element &element = elements[static_cast<std::size_t>(position)];
  element.ChildCount = count;
  // As for items, only an element that has children loses its mark.
  if (count > 0 && MayHoldDeferredMark(element.Attributes) &&
      WithoutDeferredMark(element.Name, element.Attributes, rewritten_))
    element.Attributes = KeepForView(view.rewritten_, std::move(rewritten_));
  return false;
}
