#pragma once
// A small XML reader and writer for the system's own files (definition files, App.xml).
//
// It handles the subset those files use: elements with attributes, nesting, comments and the
// declaration line. Text content and CDATA sections are dropped. An element keeps its
// attributes as one raw text, as it stood in the tag (escaped), and attributes are found by
// searching that text, so attribute order and letter case survive a read-modify-write cycle
// byte for byte. Attributes in the other forms XML allows (single quotes, blanks around "=",
// tabs and line breaks between attributes or in values) are kept in the form the writer uses
// (name="value", apart by spaces), holding what XML reads; a text in no XML form stays as it
// stands (any blank parts its attributes). Bytes are read and written as they are, untranscoded.
//
// Escaping writes LF, CR, ", &, < and > as "&#N;"; unescaping decodes what XML decodes: the
// five predefined entities (&amp; &lt; &gt; &quot; &apos;) and character references in
// decimal or hexadecimal ("&#38;", "&#x26;"), written as UTF-8. An "&" that starts none of
// these is kept as it is.
//
// Deferred loading: an element marked ld="0" in a document opened with LoadPath keeps its
// name, attributes and source offset but not its children; when the document is written, the
// subtree is fetched again from the source file, so it is written back unchanged.
#include "qvCore/io/qvClasses.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqvXMLItem {
public:
  TqvXMLItem();
  ~TqvXMLItem();
  TqvXMLItem(const TqvXMLItem &) = delete;
  TqvXMLItem &operator=(const TqvXMLItem &) = delete;

  std::string Name;       // tag name without "<", ">" or "/"
  std::string Attributes; // raw attribute text, as escaped in the file
  bool Loaded = true;     // children are in memory
  bool Deferred = false;  // read in deferred mode (ld="0")
  std::int64_t SourceOffset = 0;

  TqvXMLItem *Parent() const { return parent_; }

  // Frees all children; a deferred element becomes not loaded.
  void Clear();
  // The i-th child (0-based); fails with "List index out of bounds (%d)".
  TqvXMLItem &Child(int index) const;
  int ChildCount() const { return static_cast<int>(children_.size()); }
  TqvXMLItem &AddChild();
  // Appends item, taking it from its previous parent (if any).
  TqvXMLItem &AppendChild(std::unique_ptr<TqvXMLItem> item);
  TqvXMLItem &AppendChild(TqvXMLItem &item);
  // Removes the i-th child and hands it over / frees it.
  std::unique_ptr<TqvXMLItem> DetachChild(int index);
  void DeleteChild(int index) { DetachChild(index); }
  // Position of the first child named name (ignoring case), or -1.
  int IndexOfChild(std::string_view name) const;
  // The first child named name; a new child of that name is appended when there is none.
  TqvXMLItem &ChildByName(std::string_view name);

  // The attribute's unescaped value; empty when absent. A malformed numeric reference fails
  // with "'<digits>' is not a valid integer value", one naming no character (0, a surrogate,
  // beyond U+10FFFF) with "'&#<digits>;' is not a valid character reference".
  // Repeated lookups on the same element use an index of its attribute text, rebuilt whenever
  // the text differs from the one indexed (so not safe for concurrent calls on one element).
  std::string GetAttribute(std::string_view name) const;
  // Replaces the attribute in place or appends it after a blank; value is escaped.
  void SetAttribute(std::string_view name, std::string_view value);

private:
  struct AttributeIndex;
  TqvXMLItem *parent_ = nullptr;
  std::vector<std::unique_ptr<TqvXMLItem>> children_;
  mutable std::unique_ptr<AttributeIndex> index_;
};

std::string XMLEscape(std::string_view text);
std::string XMLUnescape(std::string_view text);
// Fails with EqvError saying what was expected unless the raw attribute text (blanks allowed
// around it) is a list of XML attributes: each a name, "=" (blanks allowed around it) and a
// value in single or double quotes without "<", apart by blanks, no name twice (letter case
// counts), and every "&" in a value starting a character reference that names a character or
// one of the five predefined entities. The readers keep texts in no XML form as they stand;
// readers that must refuse them check the texts they read.
void XMLCheckAttributes(std::string_view attributes);
// The value of the attribute name in a raw attribute text, as TqvXMLItem::GetAttribute
// finds it on an element with that text.
std::string XMLAttributeValue(std::string_view attributes, std::string_view name);

// A read-only element tree for readers that only look at a document: the elements are
// records in one vector and their names and attribute texts are views into the reader's
// buffer, so reading allocates nothing per element. It holds what TqvXMLReader::ReadRoot
// builds as TqvXMLItem elements (full mode: the ld="0" marks of elements with children
// removed, nothing deferred) and is valid until the reader reads again or is destroyed.
class TqvXMLView {
public:
  // At least this many bytes may be read after the end of any name or attribute text (they
  // belong to the buffer; their values are unspecified), so that scans can read whole words.
  static constexpr std::size_t Padding = 32;

  struct Element {
    std::string_view Name;       // as TqvXMLItem::Name
    std::string_view Attributes; // as TqvXMLItem::Attributes (raw, escaped)
    int FirstChild = -1;         // position of the first child, -1 when none
    int NextSibling = -1;        // position of the next child of the same parent, -1 when none
    int ChildCount = 0;
  };

  // The element read by ReadRoot; its name is empty at the end of input.
  const Element &Root() const { return elements_.front(); }
  const Element &operator[](int position) const { return elements_[static_cast<std::size_t>(position)]; }
  // Position of the first child of parent named name (ignoring case), or -1.
  int ChildByName(const Element &parent, std::string_view name) const;

private:
  friend class TqvXMLReader;
  std::vector<Element> elements_;
  std::deque<std::string> rewritten_; // attribute texts brought to the written form or freed of
                                      // their deferred mark (never moved)
};

// Reads tags and elements from a stream in large blocks. Destroying the reader sets the
// stream's position just after the last byte consumed.
class TqvXMLReader : public TqvReader {
public:
  // Limits against hostile files; exceeding them fails with "Invalid file format".
  //
  // Every refusal is an EqvFormatError "Invalid file format at line N: WHAT", WHAT saying what
  // was expected and what was found instead (for example "expected '>' to end the tag, found
  // the end of the file").
  static constexpr int MaxDepth = 256;
  static constexpr std::size_t MaxTagSize = 16 * 1024 * 1024;

  explicit TqvXMLReader(TqvStream &stream);
  ~TqvXMLReader() override;

  void Seek(std::int64_t offset);
  std::int64_t Position() const { return bufferStart_ + static_cast<std::int64_t>(index_); }
  // Reads the declaration; fails with "Invalid file format" unless it is "<?xml ...".
  void ReadDeclaration();
  // Reads the next tag (comments and text skipped); an empty name at the end of input.
  // The name is the text up to the first blank, the attributes the rest without the blanks
  // around it.
  // A "<" inside a tag, the end of input inside a tag and a tag larger than MaxTagSize fail
  // with "Invalid file format".
  void ReadTag(std::string &name, std::string &attributes);
  // Reads one element with its children; true when an end (end tag or end of input) was met
  // instead. When not full, elements marked ld="0" are left deferred.
  bool ReadRoot(TqvXMLItem &element, bool full);
  // Reads one element with its children as ReadRoot(element, true) does, into view. The rest
  // of the stream is first taken into the buffer whole, so that the views stay valid.
  bool ReadRoot(TqvXMLView &view);
  // After ReadRoot(view): the innermost element whose end tag the input ended before (the
  // readers accept that); empty when every element was closed.
  const std::string &Unclosed() const { return unclosed_; }
  // The line (from 1) of a stream position, or of an element of a view this reader read last.
  // Counted only when asked (an error is reported): the bytes no longer in the buffer are read
  // again from the stream. 0 when the stream cannot be read again.
  int LineAt(std::int64_t position);
  int LineOf(const TqvXMLView::Element &element);
  // Fails with EqvFormatError naming the line of the current position and what.
  [[noreturn]] void Fail(const std::string &what);

private:
  bool ReadElement(TqvXMLItem &element, bool full, int depth);
  bool ReadElement(TqvXMLView &view, int position, int depth);
  void BufferRest();
  bool Fill(std::size_t wanted);
  void SkipComment();
  void SkipCData();
  std::string_view NextTag();

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
  std::size_t index_ = 0;
  std::int64_t origin_ = 0;      // stream position of the first byte read: line 1
  std::int64_t bufferStart_ = 0; // stream position of buffer_[0]
  std::int64_t size_ = 0;
  bool atEnd_ = false;    // the stream has no more bytes
  bool whole_ = false;    // the buffer holds the rest of the stream; it is never moved
  std::string scratch_;   // a tag that spans buffer refills
  std::string rewritten_; // an attribute text brought to the written form or freed of its mark
  std::unique_ptr<TqvXMLItem> spare_;
  std::string unclosed_;
};

class TqvXMLWriter : public TqvWriter {
public:
  explicit TqvXMLWriter(TqvStream &stream) : TqvWriter(stream) {}
  ~TqvXMLWriter() override;

  bool Formatted = false;      // one element per line, indented by 2, CR LF line ends
  TqvStream *Source = nullptr; // where deferred elements are fetched from

  void WriteDeclaration();
  // Buffers text (plus CR LF when formatted); the buffer reaches the stream when it grows
  // large, on Flush and at the end of WriteDocument, never in the destructor.
  void WriteLine(std::string_view text);
  // Writes root and everything below it, then flushes.
  void WriteDocument(TqvXMLItem &root);
  void Flush();

private:
  void WriteElement(TqvXMLItem &element, int indent);
  std::string buffer_;
};

class TqvXMLDocument {
public:
  TqvXMLDocument();
  ~TqvXMLDocument();
  TqvXMLDocument(const TqvXMLDocument &) = delete;
  TqvXMLDocument &operator=(const TqvXMLDocument &) = delete;

  TqvXMLItem &Root() { return *root_; }
  bool Formatted = false;
  TqvStream *Source() const { return source_.get(); }

  // Reads the whole document from stream; nothing is kept.
  void LoadStream(TqvStream &stream);
  // With keep, elements marked ld="0" stay deferred and the document owns stream as its
  // source until Close; without keep the document is read in full and stream is released.
  void LoadStream(std::unique_ptr<TqvStream> stream, bool keep);
  void SaveStream(TqvStream &stream);
  // Opens the file and loads it keeping it as the source (deferred mode). Other programs are
  // not locked out (POSIX has no share modes), but files are replaced by rename, never
  // rewritten in place, so the open source keeps the contents it was loaded from.
  void LoadPath(const std::string &fileName);
  // Writes "<fileName>.tmp", syncs it, renames it over fileName (so a failure leaves the old
  // file whole) and loads the new file. Elements obtained before are gone afterwards.
  void SavePath(const std::string &fileName);
  void Close();

private:
  void Load(TqvStream &stream, bool full);
  std::unique_ptr<TqvXMLItem> root_;
  std::unique_ptr<TqvStream> source_;
};
