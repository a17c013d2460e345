#include "FuzzChecks.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/xml/qvXML.h"
#include "qvCore/xml/qvXMLAttributes.h"

#include <algorithm>
#include <map>
#include <memory>

namespace fuzzchecks {

namespace {

// Loads the bytes; false when the reader refuses them with its documented error.
bool load(TqvXMLDocument &document, std::string_view bytes, bool keep) {
  try {
    document.LoadStream(std::make_unique<TqvMemoryStream>(std::string(bytes)), keep);
    return true;
  } catch (const EqvFormatError &error) {
    FUZZ_EXPECT(std::string(error.what()).rfind("Invalid file format at line ", 0) == 0,
                std::string("unexpected format error text: ") + error.what());
    return false;
  }
}

std::string save(TqvXMLDocument &document, bool formatted) {
  TqvMemoryStream out;
  document.Formatted = formatted;
  document.SaveStream(out);
  return out.DataString();
}

// Reads bytes that the writer produced: they must be accepted.
void reload(TqvXMLDocument &document, const std::string &written, const char *what) {
  if (!load(document, written, false))
    Fail(std::string("the reader refuses its own ") + what + " output " + Show(written));
}

// The names an attribute text offers: each run of characters in front of '="', back to the
// previous blank (a space, tab or line break) or quote, plus a few fixed ones.
std::vector<std::string> candidateNames(const std::string &attributes) {
  std::vector<std::string> names = {"a", "ld", "NAME", ""};
  for (std::size_t at = attributes.find("=\""); at != std::string::npos;
       at = attributes.find("=\"", at + 1)) {
    std::size_t start = at;
    while (start > 0 && !qvxml::IsBlank(attributes[start - 1]) && attributes[start - 1] != '"')
      --start;
    names.push_back(attributes.substr(start, at - start));
    if (names.size() > 40)
      break;
  }
  return names;
}

// Whether XMLCheckAttributes finds the text a list of XML attributes.
bool wellFormed(const std::string &attributes) {
  try {
    XMLCheckAttributes(attributes);
    return true;
  } catch (const EqvError &) {
    return false;
  }
}

// Two lookups of one attribute must agree: the element's cached index and the plain search.
// An attribute text in a form XML allows is kept in the written form.
void compareLookups(const TqvXMLItem &element, int depth = 0) {
  std::string rewritten;
  FUZZ_EXPECT(!wellFormed(element.Attributes) ||
                  qvxml::WrittenForm(element.Attributes, rewritten) == qvxml::AttributeForm::Written,
              "well-formed attributes are not kept in the written form: " + Show(element.Attributes));
  for (const std::string &name : candidateNames(element.Attributes)) {
    qvxml::AttributeSpan span;
    std::string searched;
    bool found = qvxml::FindAttribute(element.Attributes, name, span);
    std::string raw =
        found ? element.Attributes.substr(span.valueStart, span.valueEnd - span.valueStart) : "";
    std::string viaIndex;
    bool indexThrew = false, searchThrew = false;
    try {
      viaIndex = element.GetAttribute(name);
    } catch (const EqvError &) {
      indexThrew = true;
    }
    try {
      searched = XMLUnescape(raw);
    } catch (const EqvError &) {
      searchThrew = true;
    }
    FUZZ_EXPECT(indexThrew == searchThrew && viaIndex == searched,
                "attribute lookups disagree on " + Show(name) + " in " + Show(element.Attributes) + ": " +
                    Show(viaIndex) + " versus " + Show(searched));
  }
  if (depth < 64)
    for (int i = 0; i < element.ChildCount(); ++i)
      compareLookups(element.Child(i), depth + 1);
}

// Whether every attribute text of the tree closes each value it opens.
bool balancedQuotes(const TqvXMLItem &element, int depth = 0) {
  if (std::count(element.Attributes.begin(), element.Attributes.end(), '"') % 2 != 0)
    return false;
  for (int i = 0; i < element.ChildCount(); ++i)
    if (depth > 300 || !balancedQuotes(element.Child(i), depth + 1))
      return false;
  return true;
}

} // namespace

void CheckXMLDocument(std::string_view input) {
  TqvXMLDocument full;
  if (!load(full, input, false))
    return;
  compareLookups(full.Root());
  const std::string plain = save(full, false);
  const std::string formatted = save(full, true);

  TqvXMLDocument again;
  reload(again, plain, "unformatted");
  const std::string plain2 = save(again, false);
  FUZZ_EXPECT(plain2 == plain,
              "write -> read -> write changes the document: " + Show(plain) + " then " + Show(plain2));

  reload(again, formatted, "formatted");
  const std::string formatted2 = save(again, true);
  FUZZ_EXPECT(formatted2 == formatted, "formatted write -> read -> write changes the document: " +
                                           Show(formatted) + " then " + Show(formatted2));
  const std::string plainOfFormatted = save(again, false);
  FUZZ_EXPECT(plainOfFormatted == plain, "the formatted file reads as another document: " + Show(plain) +
                                             " versus " + Show(plainOfFormatted));

  // Deferred mode: subtrees marked ld="0" stay in the source and are fetched while writing;
  // reading that output in full gives the same document as reading the input in full.
  TqvXMLDocument deferred;
  if (!load(deferred, input, true))
    Fail("the input reads in full but not in deferred mode: " + Show(input));
  const std::string deferredPlain = save(deferred, false);
  const std::string deferredPlain2 = save(deferred, false);
  FUZZ_EXPECT(deferredPlain2 == deferredPlain, "writing a deferred document twice gives two results: " +
                                                   Show(deferredPlain) + " then " + Show(deferredPlain2));
  if (!balancedQuotes(full.Root()))
    return; // a mark after an unclosed value is not an attribute on reading: nothing to compare
  reload(again, deferredPlain, "deferred");
  const std::string deferredFull = save(again, false);
  FUZZ_EXPECT(deferredFull == plain, "the deferred document writes other subtrees: " + Show(plain) +
                                         " versus " + Show(deferredFull));
}

void CheckXMLAttributes(std::string_view input) {
  // The input is a list of edits: a name byte (one of a small alphabet, so that names
  // collide and differ in case) and a value up to the next 0x01. The element's attributes
  // are compared with a map after each edit.
  static const char *const names[] = {"a", "A", "b", "ab", "Ab", "ld", "name", "NAME", "x:y", "x.y-z", "_"};
  constexpr std::size_t nameCount = sizeof names / sizeof names[0];
  auto fold = [](std::string text) {
    for (char &c : text)
      if (c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
    return text;
  };

  TqvXMLItem element;
  element.Name = "e";
  std::map<std::string, std::string> expected; // folded name -> value
  std::vector<std::string> order;              // folded names in first-set order
  for (const std::string &edit : SplitFields(input, 64)) {
    if (edit.empty())
      continue;
    const std::string name = names[static_cast<unsigned char>(edit[0]) % nameCount];
    const std::string value = edit.substr(1);
    const std::string key = fold(name);
    element.SetAttribute(name, value);
    if (!expected.count(key))
      order.push_back(key);
    expected[key] = value;
    for (const auto &[other, otherValue] : expected) {
      const std::string got = element.GetAttribute(other);
      FUZZ_EXPECT(got == otherValue, "after setting " + name + "=" + Show(value) + ", " + other + " reads " +
                                         Show(got) + " instead of " + Show(otherValue) + "; attributes " +
                                         Show(element.Attributes));
    }
    for (std::size_t i = 0; i < nameCount; ++i)
      if (!expected.count(fold(names[i])))
        FUZZ_EXPECT(element.GetAttribute(names[i]).empty(),
                    std::string("an attribute never set reads a value: ") + names[i] + " in " +
                        Show(element.Attributes));
  }

  // Attributes keep their places: the names stand in the text in first-set order, and the
  // element survives a write and a read.
  if (expected.empty())
    return;
  TqvXMLDocument document;
  document.Root().Name = "r";
  document.Root().AppendChild(std::make_unique<TqvXMLItem>()).Attributes = element.Attributes;
  document.Root().Child(0).Name = "e";
  TqvMemoryStream out;
  document.SaveStream(out);
  TqvXMLDocument read;
  read.LoadStream(std::make_unique<TqvMemoryStream>(out.DataString()), false);
  FUZZ_EXPECT(read.Root().ChildCount() == 1, "the element is lost in " + Show(out.DataString()));
  for (const auto &[name, value] : expected)
    FUZZ_EXPECT(read.Root().Child(0).GetAttribute(name) == value,
                "after a write and a read " + name + " reads " +
                    Show(read.Root().Child(0).GetAttribute(name)));
  std::size_t at = 0;
  const std::string folded = " " + fold(element.Attributes);
  for (const std::string &name : order) {
    std::size_t found = folded.find(" " + name + "=\"", at);
    FUZZ_EXPECT(found != std::string::npos, name + " is out of place in " + Show(element.Attributes));
    at = found + 1;
  }
}

} // namespace fuzzchecks
