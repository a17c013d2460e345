#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXML.h"
#include "qvCore/xml/qvXMLAttributes.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;
using testsupport::writeFile;

namespace {

const std::string Declaration = R"(<?xml version="1.0" encoding="utf-8"?>)";

// Loads text fully (no deferred elements) into doc.
void LoadText(TqvXMLDocument &doc, const std::string &text) {
  TqvMemoryStream stream(text);
  doc.LoadStream(stream);
}

std::string SaveText(TqvXMLDocument &doc) {
  TqvMemoryStream stream;
  doc.SaveStream(stream);
  return stream.DataString();
}

// The text is refused with "Invalid file format at line N: ..."; reason, when given, is what
// follows "at ".
void ExpectFormatError(const std::string &text, const std::string &reason = {}) {
  TqvXMLDocument doc;
  try {
    LoadText(doc, text);
    ADD_FAILURE() << "accepted: " << text.substr(0, 80);
  } catch (const EqvFormatError &e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind("Invalid file format at line ", 0), 0u) << message;
    if (!reason.empty()) {
      EXPECT_EQ(message, "Invalid file format at " + reason);
    }
  }
}

} // namespace

TEST(XML, EscapingOnSetAndUnescapingOnGet) {
  TqvXMLItem item;
  item.SetAttribute("Value", "a\"b<c>d&e\r\nf'g é");
  EXPECT_EQ(item.Attributes, "Value=\"a&#34;b&#60;c&#62;d&#38;e&#13;&#10;f'g é\"");
  for (const char *name : {"Value", "VALUE", "value"})
    EXPECT_EQ(item.GetAttribute(name), "a\"b<c>d&e\r\nf'g é") << name;
  EXPECT_EQ(item.GetAttribute("Missing"), "");
}

TEST(XML, Unescape) {
  struct Case {
    std::string stored, value;
  };
  const Case cases[] = {
      {"&quot;x&amp;y&quot;", "\"x&y\""},
      {"&lt;&gt;&apos;", "<>'"},
      {"&amp;amp;", "&amp;"}, // decoded once, not twice
      {"&#65;&#66;", "AB"},
      {"&#x41;&#x4a;&#x4A;", "AJJ"},
      {"&#38;&#x26;", "&&"},
      {"&#233;", "\xC3\xA9"},            // U+00E9 as UTF-8
      {"&#321;", "\xC5\x81"},            // U+0141
      {"&#x4E2D;", "\xE4\xB8\xAD"},      // U+4E2D
      {"&#x1F600;", "\xF0\x9F\x98\x80"}, // beyond the basic plane
      {"中文 &amp; 表", "中文 & 表"},
      {"&#65", "&#65"}, // no terminating ";"
      {"&#3", "&#3"},   // fewer than three characters follow
      {"a&", "a&"},
      {"&#10;&#13;", "\n\r"},
      {"&#65;&#66", "A&#66"},
      {"&quot", "&quot"},
      {"&amp", "&amp"},
      {"&nbsp;", "&nbsp;"}, // not a predefined entity
  };
  for (const auto &c : cases)
    EXPECT_EQ(XMLUnescape(c.stored), c.value) << c.stored;
  for (const char *malformed : {"&#;abc", "&#x;", "&#$41;", "&#+5;", "&#x4G;", "&#12a;"})
    EXPECT_THROW(XMLUnescape(malformed), EqvError) << malformed;
  for (const char *noCharacter : {"&#0;", "&#x0;", "&#xD800;", "&#x110000;", "&#99999999999;"}) {
    try {
      XMLUnescape(noCharacter);
      ADD_FAILURE() << noCharacter;
    } catch (const EqvError &e) {
      EXPECT_EQ(std::string(e.what()),
                "'" + std::string(noCharacter) + "' is not a valid character reference");
    }
  }
}

// XMLUnescape copies the text between references in runs; it must agree with a plain scan
// character by character, errors included.
TEST(XML, UnescapeAgreesWithAPlainScan) {
  auto plainScan = [](std::string_view t) {
    std::string r;
    for (std::size_t i = 0; i < t.size();) {
      if (t[i] == '&' && i + 1 < t.size()) {
        if (t.size() - i - 1 >= 3 && t[i + 1] == '#') {
          const std::size_t semicolon = t.find(';', i + 2);
          if (semicolon != std::string_view::npos) {
            const std::string digits(t.substr(i + 2, semicolon - i - 2));
            const bool hex = !digits.empty() && digits[0] == 'x';
            const std::string number = hex ? digits.substr(1) : digits;
            if (number.empty() ||
                number.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
              return "error: '" + digits + "' is not a valid integer value";
            const std::size_t significant =
                number.size() - std::min(number.find_first_not_of('0'), number.size());
            const unsigned long long code = significant > 8 ? 0 : std::stoull(number, nullptr, hex ? 16 : 10);
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
              return "error: '&#" + digits + ";' is not a valid character reference";
            if (code < 0x80) {
              r += static_cast<char>(code);
            } else if (code < 0x800) {
              r += static_cast<char>(0xC0 | (code >> 6));
              r += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
              r += static_cast<char>(0xE0 | (code >> 12));
              r += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
              r += static_cast<char>(0x80 | (code & 0x3F));
            } else {
              r += static_cast<char>(0xF0 | (code >> 18));
              r += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
              r += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
              r += static_cast<char>(0x80 | (code & 0x3F));
            }
            i = semicolon + 1;
            continue;
          }
        } else {
          bool named = false;
          for (auto [entity, value] : {std::pair<std::string_view, char>{"quot;", '"'}, {"amp;", '&'}}) {
            if (t.substr(i + 1, entity.size()) == entity) {
              r += value;
              i += 1 + entity.size();
              named = true;
              break;
            }
          }
          if (named)
            continue;
        }
      }
      r += t[i++];
    }
    return r;
  };
  const char alphabet[] = {'&', '&', '#', ';', '1', '6', '5', 'q', 'u',
                           'o', 't', 'x', '$', ' ', '+', 'a', 'm', 'p'};
  unsigned seed = 99;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    for (unsigned length = next() % 18; length > 0; --length)
      text += alphabet[next() % sizeof alphabet];
    std::string actual;
    try {
      actual = XMLUnescape(text);
    } catch (const EqvError &e) {
      actual = std::string("error: ") + e.what();
    }
    ASSERT_EQ(actual, plainScan(text)) << "text: [" << text << "]";
  }
}

TEST(XML, SetAttributeKeepsPlaceOrAppends) {
  TqvXMLItem item;
  item.SetAttribute("A", "1");
  EXPECT_EQ(item.Attributes, "A=\"1\""); // no blank in front of the first
  item.SetAttribute("b", "2");
  item.SetAttribute("C", "3");
  item.SetAttribute("B", "two");
  EXPECT_EQ(item.Attributes, "A=\"1\" B=\"two\" C=\"3\""); // replaced in place, new case kept
  item.Attributes = "X=\"1\"  Y=\"2\"";
  item.SetAttribute("Z", "3");
  EXPECT_EQ(item.Attributes, "X=\"1\"  Y=\"2\" Z=\"3\"");
}

TEST(XML, AttributeNamesInsideValuesDoNotMatch) {
  TqvXMLItem item;
  item.SetAttribute("A", " NAME=");
  item.SetAttribute("NAME", "x");
  EXPECT_EQ(item.Attributes, "A=\" NAME=\" NAME=\"x\"");
  EXPECT_EQ(item.GetAttribute("NAME"), "x");
  EXPECT_EQ(item.GetAttribute("A"), " NAME=");
  item.Attributes = "XNAME=\"1\" NAME=\"2\"";
  EXPECT_EQ(item.GetAttribute("name"), "2");
}

// A text in no XML form is read as it stands; a tab or line break parts its attributes as a
// space does, as the reader drops them at the ends of the text.
TEST(XML, TabsAndLineBreaksPartAttributesOfATextReadAsItStands) {
  TqvXMLDocument doc;
  LoadText(doc, Declaration + "<R><A a=\"1\"\tb=\"2\"\r\nc=\"3\" d/></R>");
  const TqvXMLItem &a = doc.Root().Child(0);
  EXPECT_EQ(a.Attributes, "a=\"1\"\tb=\"2\"\r\nc=\"3\" d");
  for (const auto &[name, value] :
       {std::pair<const char *, const char *>{"a", "1"}, {"B", "2"}, {"c", "3"}}) {
    EXPECT_EQ(a.GetAttribute(name), value) << name;
    EXPECT_EQ(XMLAttributeValue(a.Attributes, name), value) << name;
  }
}

// The generic reader keeps such texts as they stand; XMLCheckAttributes tells the readers that
// refuse them every form XML allows from what it refuses.
TEST(XML, CheckAttributesAcceptsEveryXMLFormAndNamesWhatItExpected) {
  const char *const accepted[] = {"",
                                  "   ",
                                  "a=\"1\"",
                                  "a=\"1\" b='2'  c = \"3\"\t\r\nd=\r\n'4' ",
                                  "a='say \"hi\"' b=\"it's\"",
                                  "a=\"x>y\"",
                                  "a=\"&amp;&lt;&gt;&quot;&apos;&#38;&#x26;&#x4E2D;\"",
                                  "xml:lang=\"en\" _a-b.c=\"\" 名称=\"值\"",
                                  "a=\"1\" A=\"2\"",
                                  "a=\"line\r\nbreak\ttab\"",
                                  "a=\"1\" ld=\"0\""};
  for (std::string_view text : accepted)
    EXPECT_NO_THROW(XMLCheckAttributes(text)) << text;

  const std::pair<const char *, const char *> refused[] = {
      {"a=\"1\"b=\"2\"", "expected a blank between attributes, found 'b=\"2\"' right after the value of 'a'"},
      {"a=\"1", "expected '\"' to close the value of the attribute 'a' before the '>' that ends the tag"},
      {"a", "expected '=' and a quoted value after the attribute 'a', found the end of the tag"},
      {"a b=\"1\"", "expected '=' and a quoted value after the attribute 'a', found 'b=\"1\"'"},
      {"a=1", "expected a quoted value for the attribute 'a', found '1'"},
      {"a=\"1\" a='2'", "expected each attribute once, found the attribute 'a' twice"},
      {"a='<'", "expected no '<' in the value of the attribute 'a' (written '&lt;')"},
      {"a=\"&\"", "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the "
                  "value of the attribute 'a', found '&'"},
      {"a=\"&amp\"",
       "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the "
       "value of the attribute 'a', found '&amp'"},
      {"a=\"&#38\" b=\";\"",
       "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in "
       "the value of the attribute 'a', found '&#38'"},
      {"a=\"&#X26;\"", "'X26' is not a valid integer value"},
      {"a=\"&#xD800;\"", "'&#xD800;' is not a valid character reference"},
      {"1a=\"1\"", "expected an attribute name, found '1a=\"1\"'"},
      {"a=\"1\" /", "expected an attribute name, found '/'"},
      {"a=\"1\" 'b'=\"2\"", "expected an attribute name, found ''b'=\"2\"'"},
  };
  for (const auto &[text, message] : refused) {
    try {
      XMLCheckAttributes(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const EqvError &e) {
      EXPECT_EQ(std::string(e.what()), message) << text;
    }
  }
}

TEST(XML, EmptyElementsHaveNoChildren) {
  TqvXMLDocument doc;
  LoadText(doc, Declaration + "<R><A/><B x=\"1\"/><C x=\"1\" /><D></D><E >text</E></R>");
  TqvXMLItem &root = doc.Root();
  ASSERT_EQ(root.ChildCount(), 5);
  const char *names[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(root.Child(i).Name, names[i]);
    EXPECT_EQ(root.Child(i).ChildCount(), 0);
  }
  EXPECT_EQ(root.Child(1).Attributes, "x=\"1\"");
  EXPECT_EQ(root.Child(2).GetAttribute("x"), "1");
  EXPECT_THROW(root.Child(5), EqvListError);
}

TEST(XML, CommentsAndTextAreSkipped) {
  TqvXMLDocument doc;
  LoadText(doc, "\xEF\xBB\xBF<!-- head -->" + Declaration +
                    "\n<R>some text<!-- a <b> -- c --->\n<A/>more<!---->&amp;<B/></R>");
  ASSERT_EQ(doc.Root().ChildCount(), 2);
  EXPECT_EQ(doc.Root().Child(0).Name, "A");
  EXPECT_EQ(doc.Root().Child(1).Name, "B");
}

TEST(XML, EndTags) {
  TqvXMLDocument doc;
  LoadText(doc, Declaration + "<Root><Table></TABLE></root>");
  EXPECT_EQ(doc.Root().ChildCount(), 1);
  ExpectFormatError(Declaration + "<Root><Table></Tables></Root>",
                    "line 1: expected '</Table>', found '</Tables>'");
  // The end of input closes every open element.
  LoadText(doc, Declaration + "<Root><Table><Row/>");
  ASSERT_EQ(doc.Root().ChildCount(), 1);
  EXPECT_EQ(doc.Root().Child(0).ChildCount(), 1);
}

TEST(XML, MalformedInput) {
  struct Case {
    std::string text, reason; // the reason: the line and what was expected
  };
  const Case cases[] = {
      {"<Root/>", "line 1: expected the declaration '<?xml ...?>', found '<Root/>'"},
      {"<?xm?><Root/>", "line 1: expected the declaration '<?xml ...?>', found '<?xm?>'"},
      {"", "line 1: expected the declaration '<?xml ...?>', found no markup"},
      {Declaration + "<Root>\n  <A <B/></Root>", "line 2: expected '>' to end the tag, found '<'"},
      {Declaration + "<Root>\n<A x=\"1\"\n",
       "line 3: expected '>' to end the tag, found the end of the file"},
      {Declaration + "<Root>\r\n\r\n<!-- unterminated",
       "line 3: expected '-->' to end the comment, found the end of the file"},
      {Declaration + "<Root>\n<A>\n</B>\n</Root>", "line 3: expected '</A>', found '</B>'"},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.text);
    ExpectFormatError(k.text, k.reason);
  }
}

// Past the first buffer the reader has dropped what it read: the line is still counted from the
// start of the stream, in both ways of reading.
TEST(XML, LinesAreCountedAcrossBufferRefills) {
  std::string text = Declaration + "\n<Root>\n";
  for (int i = 0; i < 20000; ++i)
    text += "<A x=\"" + std::to_string(i) + "\"/>\n"; // lines 3 .. 20002, over 64 KB
  text += "<B <C/>\n</Root>";
  ExpectFormatError(text, "line 20003: expected '>' to end the tag, found '<'");
  TqvMemoryStream stream(text);
  TqvXMLReader reader(stream);
  reader.ReadDeclaration();
  TqvXMLView view;
  try {
    reader.ReadRoot(view);
    ADD_FAILURE() << "accepted";
  } catch (const EqvFormatError &e) {
    EXPECT_STREQ(e.what(), "Invalid file format at line 20003: expected '>' to end the tag, found '<'");
  }
}

TEST(XML, HostileNestingFailsCleanly) {
  std::string text = Declaration;
  const int depth = 1000000;
  text.reserve(text.size() + depth * 7);
  for (int i = 0; i < depth; ++i)
    text += "<a>";
  for (int i = 0; i < depth; ++i)
    text += "</a>";
  ExpectFormatError(text);

  std::string fine = Declaration;
  for (int i = 0; i < 200; ++i)
    fine += "<a>";
  TqvXMLDocument doc;
  EXPECT_NO_THROW(LoadText(doc, fine));
}

TEST(XML, HugeTagFailsCleanly) {
  std::string text =
      Declaration + "<Root><A v=\"" + std::string(TqvXMLReader::MaxTagSize, 'x') + "\"/></Root>";
  ExpectFormatError(text);
  // A tag spanning many read blocks but under the limit is read whole.
  std::string value(300000, 'y');
  TqvXMLDocument doc;
  LoadText(doc, Declaration + "<Root><A v=\"" + value + "\"/></Root>");
  EXPECT_EQ(doc.Root().Child(0).GetAttribute("v"), value);
}

TEST(XML, WritingFormattedAndPlain) {
  TqvXMLDocument doc;
  TqvXMLItem &root = doc.Root();
  root.Name = "QV";
  root.SetAttribute("NAME", "QV");
  TqvXMLItem &table = root.AddChild();
  table.Name = "TABLE";
  table.AddChild().Name = "ROWS";
  table.ChildByName("INDEXS"); // a missing child is added and written
  EXPECT_EQ(table.IndexOfChild("rows"), 0);
  EXPECT_EQ(&table.ChildByName("Rows"), &table.Child(0));

  EXPECT_EQ(SaveText(doc), Declaration + "<QV NAME=\"QV\"><TABLE><ROWS/><INDEXS/></TABLE></QV>");
  doc.Formatted = true;
  EXPECT_EQ(SaveText(doc), Declaration +
                               "\r\n<QV NAME=\"QV\">\r\n  <TABLE>\r\n    <ROWS/>\r\n    <INDEXS/>\r\n"
                               "  </TABLE>\r\n</QV>\r\n");
}

TEST(XML, ReadModifyWriteKeepsEverythingElseByteForByte) {
  const std::string original =
      Declaration + "\r\n"
                    "<QV NAME=\"QV\" DISPLAYNAME=\"QV DEFINE FILE\" TYPE=\"DB\" VERSION=\"1.0\">\r\n"
                    "  <TABLE name=\"T1\" Valid=\"1\" DisplayName=\"&quot;x&amp;y&quot; &#60;\">\r\n"
                    "    <ROWS>\r\n"
                    "      <ROW VALID=\"1\" NAME=\"ID\"  size=\"10\"/>\r\n"
                    "      <ROW NAME=\"B\" VALID=\"0\"/>\r\n"
                    "    </ROWS>\r\n"
                    "    <TABLEINDEXS/>\r\n"
                    "  </TABLE>\r\n"
                    "</QV>\r\n";
  TqvXMLDocument doc;
  doc.Formatted = true;
  LoadText(doc, original);
  EXPECT_EQ(SaveText(doc), original);

  doc.Root().Child(0).Child(0).Child(1).SetAttribute("valid", "1");
  std::string expected = original;
  expected.replace(expected.find("VALID=\"0\""), 9, "valid=\"1\"");
  EXPECT_EQ(SaveText(doc), expected);
}

TEST(XML, WriteReadWriteIsStable) {
  // Blanks at the end of a tag, and the one left where a deferred mark was removed, are not
  // written, so a document read back from its own output writes the same bytes again.
  struct Case {
    std::string input, written;
  };
  const Case cases[] = {
      {"<R><A x=\"1\"  ><B/></A></R>", "<R><A x=\"1\"><B/></A></R>"},
      {"<R><A x=\"1\" ld=\"0\"><B/></A></R>", "<R><A x=\"1\"><B/></A></R>"},
      {"<R><A x=\"1\" ld=\"0\" y=\"2\"><B/></A></R>", "<R><A x=\"1\"  y=\"2\"><B/></A></R>"},
      // A "/" followed by blanks still closes the element; its would-be children follow it.
      {"<R><A x/  ><B/></R>", "<R><A x/><B/></R>"},
      // An element without children keeps a mark as an ordinary attribute.
      {"<R><A ld=\"0\"></A></R>", "<R><A ld=\"0\"/></R>"},
      // A "/" ends the name only when no attributes follow.
      {"<R><A// x=\"1\"><B/></A//></R>", "<R><A// x=\"1\"><B/></A//></R>"},
      {"<R><A//></R>", "<R><A//></R>"},
      {"<R><A   b/></R>", "<R><A b/></R>"},
      // Every copy of the mark goes, not only the first.
      {"<R><A ld=\"0\" x=\"1\" ld=\"0\"><B/></A></R>", "<R><A x=\"1\"><B/></A></R>"},
      // Two marks and nothing else: the blanks they leave are not written.
      {"<R><A  ld=\"0\" ld=\"0\"  y><B/></A></R>", "<R><A y><B/></A></R>"},
      // A name ending in "/" keeps its mark: without attributes its start tag would read as
      // that of an empty element.
      {"<R><G/ ld=\"0\"><B/></G/></R>", "<R><G/ ld=\"0\"><B/></G/></R>"},
      {"<R><A / ld=\"0\"><B/></A></R>", "<R><A / ld=\"0\"><B/></A></R>"},
      // The mark is any ld="0", not just the first ld attribute: the mark written after an
      // ld="1" reads back as the mark.
      {"<R><A ld=\"0\" ld=\"1\"><B/></A></R>", "<R><A ld=\"1\"><B/></A></R>"},
      {"<R><A ld=\"1\" LD=\"0\"><B/></A></R>", "<R><A ld=\"1\"><B/></A></R>"},
      // Tabs and line breaks are blanks: those a removed mark leaves at the ends of a text in
      // no XML form are not written, a mark after one is the mark, and a "/" before them
      // keeps the mark.
      {"<R><A ld=\"0\" \n\t/C\r\nLD=\"0\"\n><B/></A></R>", "<R><A /C><B/></A></R>"},
      {"<R><A ld=\"0\"\nld=\"0\" x><B/></A></R>", "<R><A x><B/></A></R>"},
      {"<R><A x\n ld=\"0\"><B/></A></R>", "<R><A x><B/></A></R>"},
      {"<R><A x/\n ld=\"0\"><B/></A></R>", "<R><A x/\n ld=\"0\"><B/></A></R>"},
      {"<R><A x=\"1\"\t/></R>", "<R><A x=\"1\"/></R>"},
      // A text in no XML form that is in another one once the mark is gone is brought to the
      // written form, as the next read would, and loses the mark that shows.
      {"<R><A c=\"2\" ld = '0' ld=\"0\"b=\"1\"><B/></A></R>", "<R><A c=\"2\"  b=\"1\"><B/></A></R>"},
      {"<R><A c='2' ld=\"0\"b=\"1\"><B/></A></R>", "<R><A c=\"2\" b=\"1\"><B/></A></R>"},
      // ... unless its start tag would then read as that of an empty element.
      {"<R><G/ ld = '0' ld=\"0\"ld=\"0\"><B/></G/></R>", "<R><G/ ld = '0' ld=\"0\"ld=\"0\"><B/></G/></R>"},
      // No root element: the declaration alone, not "</>" (which would read as an end tag).
      {"", ""},
      {"</x>", ""},
  };
  for (const Case &c : cases) {
    TqvXMLDocument doc;
    LoadText(doc, Declaration + c.input);
    const std::string first = SaveText(doc);
    EXPECT_EQ(first, Declaration + c.written) << c.input;
    LoadText(doc, first);
    EXPECT_EQ(SaveText(doc), first) << c.input;
    // A deferred load writes the same document.
    TqvXMLDocument deferred;
    deferred.LoadStream(std::make_unique<TqvMemoryStream>(Declaration + c.input), true);
    LoadText(doc, SaveText(deferred));
    EXPECT_EQ(SaveText(doc), first) << c.input;
  }
}

TEST(XML, ReaderLeavesTheStreamAfterTheLastConsumedByte) {
  const std::string document = Declaration + "<R><A/></R>";
  TqvMemoryStream stream(document + "TRAILER");
  {
    TqvXMLReader reader(stream);
    reader.ReadDeclaration();
    TqvXMLItem root;
    EXPECT_FALSE(reader.ReadRoot(root, true));
  }
  EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(document.size()));
}

TEST(XML, DeferredLoadWritesTheUnchangedSubtreeBack) {
  TempDir dir;
  const std::string original = Declaration + "\r\n"
                                             "<QV NAME=\"QV\">\r\n"
                                             "  <TABLE NAME=\"T1\" ld=\"0\">\r\n"
                                             "    <ROWS>\r\n"
                                             "      <ROW NAME=\"ID\" weird=\"&amp;\"/>\r\n"
                                             "    </ROWS>\r\n"
                                             "  </TABLE>\r\n"
                                             "  <TABLE NAME=\"T2\" FIELD=\"0\">\r\n"
                                             "    <ROWS/>\r\n"
                                             "  </TABLE>\r\n"
                                             "</QV>\r\n";
  fs::path file = dir / "doc.qv";
  writeFile(file, original);

  TqvXMLDocument doc;
  doc.Formatted = true;
  doc.LoadPath(file.string());
  TqvXMLItem &t1 = doc.Root().Child(0);
  EXPECT_TRUE(t1.Deferred);
  EXPECT_FALSE(t1.Loaded);
  EXPECT_EQ(t1.ChildCount(), 0);
  EXPECT_EQ(t1.Attributes, "NAME=\"T1\" ");
  TqvXMLItem &t2 = doc.Root().Child(1);
  EXPECT_FALSE(t2.Deferred); // FIELD="0" is not the mark
  EXPECT_EQ(t2.Attributes, "NAME=\"T2\" FIELD=\"0\"");
  EXPECT_EQ(t2.ChildCount(), 1);

  doc.SavePath(file.string());
  EXPECT_EQ(readFile(file), original);
  EXPECT_FALSE(fs::exists(dir / "doc.qv.tmp"));
  ASSERT_NE(doc.Source(), nullptr); // reloaded from the new file

  // Edits of a deferred element's own attributes survive the fetch of its subtree.
  doc.Root().Child(0).SetAttribute("NAME", "T9");
  doc.SavePath(file.string());
  std::string expected = original;
  expected.replace(expected.find("T1"), 2, "T9");
  EXPECT_EQ(readFile(file), expected);

  // A full load keeps nothing deferred and drops the mark.
  TqvXMLDocument full;
  full.LoadStream(std::make_unique<TqvFileStream>(file.string(), TqvFileStream::Mode::OpenRead), false);
  EXPECT_EQ(full.Source(), nullptr);
  EXPECT_FALSE(full.Root().Child(0).Deferred);
  EXPECT_EQ(full.Root().Child(0).ChildCount(), 1);
  full.Formatted = true;
  std::string written = SaveText(full);
  EXPECT_EQ(written.find("ld="), std::string::npos);
}

TEST(XML, DeferredMarkFirstIsWrittenAsASeparateAttribute) {
  TempDir dir;
  fs::path file = dir / "doc.qv";
  writeFile(file, Declaration + "<R><T ld=\"0\" NAME=\"x\"><C/></T><E ld=\"0\"><C/></E></R>");
  TqvXMLDocument doc;
  doc.LoadPath(file.string());
  EXPECT_EQ(SaveText(doc), Declaration + "<R><T NAME=\"x\" ld=\"0\"><C/></T><E ld=\"0\"><C/></E></R>");
}

TEST(XML, SavePathLeavesTheOldFileWhenSavingFails) {
  TempDir dir;
  fs::path source = dir / "source.qv";
  fs::path target = dir / "target.qv";
  writeFile(source, Declaration + "<R><T ld=\"0\"><C/></T></R>");
  writeFile(target, "old contents");

  TqvXMLDocument doc;
  doc.LoadPath(source.string());
  // Damage the source in place, so the deferred subtree cannot be fetched any more.
  { std::ofstream(source, std::ios::trunc) << Declaration; }
  EXPECT_THROW(doc.SavePath(target.string()), EqvFormatError);
  EXPECT_EQ(readFile(target), "old contents");
  EXPECT_FALSE(fs::exists(dir / "target.qv.tmp"));

  EXPECT_THROW(doc.SavePath((dir / "no" / "such" / "folder.qv").string()), EqvStreamError);
}

TEST(XML, ChildOwnership) {
  TqvXMLItem a, b;
  TqvXMLItem &x = a.AddChild();
  x.Name = "X";
  x.AddChild().Name = "Y";
  b.AppendChild(x); // moves it with its subtree
  EXPECT_EQ(a.ChildCount(), 0);
  ASSERT_EQ(b.ChildCount(), 1);
  EXPECT_EQ(b.Child(0).Parent(), &b);
  EXPECT_EQ(b.Child(0).Child(0).Name, "Y");
  EXPECT_THROW(b.Child(0).Child(0).AppendChild(b.Child(0)), EqvAssertionError); // a cycle
  b.DeleteChild(0);
  EXPECT_EQ(b.ChildCount(), 0);
}

TEST(XML, AttributeLookupFollowsChangesOfTheText) {
  TqvXMLItem item;
  item.Attributes = "A=\"1\" B=\"2\"";
  EXPECT_EQ(item.GetAttribute("b"), "2");
  item.Attributes = "A=\"1\" C=\"2\""; // same size, other content
  EXPECT_EQ(item.GetAttribute("B"), "");
  EXPECT_EQ(item.GetAttribute("c"), "2");
  item.Attributes[6] = 'D';
  EXPECT_EQ(item.GetAttribute("D"), "2");
  item.SetAttribute("d", "3");
  EXPECT_EQ(item.GetAttribute("D"), "3");
}

// The indexed lookup must agree with the plain search of the text on any input, including
// malformed attribute texts.
TEST(XML, IndexedLookupAgreesWithTheTextSearch) {
  const char alphabet[] = {'A', 'b', 'B', ' ', '=', '"', 'x', '&', '\t', '\n'};
  const std::string names[] = {"A", "a", "b", "AB", "bA", "", "x", "A b", "b=", "AbB", "A\tb", "b\n"};
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (unsigned length = next() % 24; length > 0; --length)
      text += alphabet[next() % sizeof alphabet];
    TqvXMLItem item;
    item.Attributes = text;
    for (const auto &name : names) {
      qvxml::AttributeSpan span;
      std::string expected;
      if (qvxml::FindAttribute(text, name, span))
        expected = XMLUnescape(text.substr(span.valueStart, span.valueEnd - span.valueStart));
      ASSERT_EQ(item.GetAttribute(name), expected) << "text: [" << text << "] name: [" << name << "]";
    }
  }
}

namespace {

// What one read of a document gives: the element tree as text, whether an end was met, and
// where the reader left the stream; or the error text.
struct ReadOutcome {
  std::string error;
  std::string tree;
  bool end = false;
  std::int64_t position = 0;
  bool operator==(const ReadOutcome &) const = default;
};

std::string Describe(const TqvXMLItem &e) {
  std::string text = "<" + e.Name + "|" + e.Attributes + ">";
  for (int i = 0; i < e.ChildCount(); ++i)
    text += Describe(e.Child(i));
  return text + "</>";
}

std::string Describe(const TqvXMLView &view, const TqvXMLView::Element &e) {
  std::string text = "<" + std::string(e.Name) + "|" + std::string(e.Attributes) + ">";
  int count = 0;
  for (int child = e.FirstChild; child >= 0; child = view[child].NextSibling, ++count)
    text += Describe(view, view[child]);
  EXPECT_EQ(count, e.ChildCount);
  return text + "</>";
}

// Reads the document that starts at offset in bytes, as an element tree or as a view.
ReadOutcome ReadDocument(const std::string &bytes, std::size_t offset, bool asView) {
  ReadOutcome outcome;
  TqvMemoryStream stream(bytes);
  stream.Seek(static_cast<std::int64_t>(offset));
  try {
    {
      TqvXMLReader reader(stream);
      reader.ReadDeclaration();
      if (asView) {
        TqvXMLView view;
        outcome.end = reader.ReadRoot(view);
        outcome.tree = Describe(view, view.Root());
      } else {
        TqvXMLItem root;
        outcome.end = reader.ReadRoot(root, true);
        outcome.tree = Describe(root);
      }
    }
    outcome.position = stream.Position();
  } catch (const EqvError &e) {
    outcome.error = e.what();
  }
  return outcome;
}

void ExpectViewReadsAsTree(const std::string &bytes, std::size_t offset = 0) {
  const ReadOutcome tree = ReadDocument(bytes, offset, false);
  const ReadOutcome view = ReadDocument(bytes, offset, true);
  EXPECT_TRUE(view == tree) << "input: [" << bytes.substr(0, 300) << "]\ntree: " << tree.error << tree.tree
                            << "\nview: " << view.error << view.tree;
}

} // namespace

// The view that the definition reader uses must read every input as the element tree does:
// the same elements, names and attribute texts (ld="0" removed), the same errors, and the
// stream left at the same place.
TEST(XML, ViewReadsWhatTheElementTreeReads) {
  const std::string cases[] = {
      Declaration + "<R/>",
      Declaration + "<R a=\"1\"/>trailing<X/>",
      Declaration + "<R a=\"1\" />",
      Declaration + "<R/ x=\"1\">",
      Declaration + "<R  a=\"1\"  ><A/><B x=\"&#60;\" /><!-- c --> text <C></C></r>",
      Declaration + "<R ld=\"0\"><A ld=\"0\" b=\"1\"/><B LD=\"0\"><C/></B><D x=\"1\" ld=\"0\"></D></R>",
      Declaration + "<R a=\"1\"ld=\"0\"><A/></R>",
      Declaration + "<R ld=\"1\" x=\"a ld=\"0\" ld=\"0\"><A/></R>",
      Declaration + "<R><A></B></R>",
      Declaration + "<R><A>",
      Declaration + "</R>",
      Declaration,
      Declaration + "<R><A x=\"1\"",
      Declaration + "<R><A <B/></R>",
      Declaration + "<R><!-- never closed",
      Declaration + "<R><!--->--><A/></R>",
      "<R/>",
      "junk<?xml?><R><A/></R>",
  };
  for (const std::string &bytes : cases)
    ExpectViewReadsAsTree(bytes);

  // A document that starts inside the stream, tags across the reader's block boundaries, and
  // a document larger than its first buffer.
  std::string large = "PREFIX" + Declaration + "<R>";
  for (int i = 0; i < 3000; ++i)
    large += "<A n=\"" + std::to_string(i) + "\" v=\"" + std::string(static_cast<std::size_t>(i % 97), 'v') +
             "\"/>";
  large += "</R>TRAILER";
  ExpectViewReadsAsTree(large, 6);
  ExpectViewReadsAsTree(large.substr(0, large.size() / 2), 6);

  std::string deep = Declaration;
  for (int depth : {TqvXMLReader::MaxDepth, TqvXMLReader::MaxDepth + 1}) {
    std::string nested = deep;
    for (int i = 0; i <= depth; ++i)
      nested += "<a>";
    ExpectViewReadsAsTree(nested);
  }

  // Random token soups.
  const char *const tokens[] = {"<",
                                ">",
                                "/",
                                " ",
                                "\"",
                                "=",
                                "a",
                                "B",
                                "ld",
                                "0",
                                "<!--",
                                "-->",
                                "-",
                                "&#60;",
                                "<a>",
                                "</a>",
                                "<A/>",
                                "<b x=\"1\">",
                                "</B>",
                                " ld=\"0\"",
                                " LD=\"0\"",
                                "text",
                                "\r\n",
                                "<a ld=\"0\">",
                                "<c/ >",
                                "<d y=\"2\" />",
                                "</",
                                "<?xml?>",
                                "<a  x=\"\" >",
                                "'",
                                "\n",
                                "\t",
                                " = '0'"};
  unsigned seed = 4242;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = next() % 8 == 0 ? "" : Declaration;
    for (unsigned length = next() % 40; length > 0; --length)
      bytes += tokens[next() % (sizeof tokens / sizeof tokens[0])];
    ExpectViewReadsAsTree(bytes);
    if (HasFailure())
      return;
  }
}
