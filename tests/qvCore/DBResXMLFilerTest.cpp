/*
 * Checks how TqvDBResXMLFiler turns a TqvResTableInfo (header, columns, index rows and constraint
 * rows) into XML text in a memory stream, and how it reads such text back. The helpers writeTable
 * and readTable drive the static WriteTable/ReadTable through a TqvXMLWriter or TqvXMLReader, and
 * file() builds input documents by hand so attributes can be left out or malformed. The tests pin
 * the exact written bytes, byte-identical round trips, the defaults for absent attributes, lenient
 * parsing of booleans and integers, count assertions, format errors that leave the table
 * untouched, progress reporting through the global ProgressHook, and file saving and loading.
 */
#include "qvCore/qvDBResXMLFiler.h"
#include "qvCore/qvErrors.h"
#include "qvCore/qvProgress.h"
#include "qvCore/qvStreams.h"
#include "qvCore/qvXML.h"

#include "support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

std::string writeTable(const TqvResTableInfo &table) {
  TqvMemoryStream stream;
  {
    // The writer lives in its own block, so its lifetime ends before DataString is read; any
    // output it completes on destruction is then included.
    TqvXMLWriter writer(stream);
    TqvDBResXMLFiler::WriteTable(writer, table);
  }
  return stream.DataString();
}

void readTable(const std::string &bytes, TqvResTableInfo &table) {
  // Reads into the caller's table rather than a fresh one, so tests can check what a failed or
  // partial read left behind.
  TqvMemoryStream stream(bytes);
  TqvXMLReader reader(stream);
  TqvDBResXMLFiler::ReadTable(reader, table);
}

// A definition file around the given TABLE attributes and sections.
std::string file(const std::string &tableAttributes, const std::string &sections) {
  // The TABLE attributes and section text are pasted in raw, so a test can omit, reorder, repeat
  // or miscase them. The root has only NAME, unlike the written form.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<QV NAME=\"QV\">\r\n<TABLE " + tableAttributes + ">" +
         sections + "</TABLE><HISTORY/></QV>\r\n";
}

// A table with every stored field set, text with characters that need escaping.
void fillTable(TqvResTableInfo &table) {
  table.Reset("Orders");
  TqvResTableHeaderInfo &h = table.Header();
  h.DisplayName = "订单 Orders";
  h.ResIndex = 3;
  h.PkName = "PK_Orders";
  h.Pk = "PK_Orders(OrderId;LineNo)";
  h.Version = "2.1";
  h.CreateSign = "alice";
  h.CreateTime = "2024-01-02 03:04:05";
  h.LastUpdateSign = "bob";
  h.LastUpdateTime = "2024/06/07 08:09:10";

  TqvResRecordInfo &c = table.AddColumn();
  c.SetName("Note");
  // The quote, '<' and '&' must be escaped on writing and restored on reading; the Chinese text
  // checks that UTF-8 passes through unchanged.
  c.DisplayName = "备注 \"quoted\" <b> & more";
  c.IsPk = true;
  c.Index = 7;
  c.TypeName = "nvarchar";
  c.Precision = 0;
  c.Scale = 0;
  c.Length = 200;
  c.AllowNull = false;
  c.Identity = true;
  c.Visible = false;
  c.Valid = false;
  c.Default = "'say \"hi\"'";
  // CR, LF and tab inside an attribute must survive the round trip, so they cannot be written raw,
  // where attribute-value normalization would turn them into blanks.
  c.Remark = "line one\r\nline two\ttab";
  c.OldColumnName = "Memo";
  c.DisplayWidth = 40;
  c.PickList = "a;b;'c;d'";
  c.Source = "src";
  c.SourceItems = "si";
  c.DestItems = "di";
  c.Reserved1 = "r1";
  c.Reserved2 = "r2";
  c.Reserved3 = "r3";
  c.Reserved4 = "r4";
  c.Reserved5 = "r5";
  c.Reserved6 = "r6";
  // The '&' here must itself be escaped when written, so reading returns this literal text and not
  // a decoded character.
  c.Reserved7 = "r7 &#65; stays";
  TqvResRecordInfo &plain = table.AddColumn();
  // Only the name and type are set, leaving the rest of this column at its defaults.
  plain.SetName("Id");
  plain.TypeName = "int";

  TqvResIndexItemInfo &ix = table.AddIndexRow();
  ix.TableName = "Orders";
  ix.IndexName = "IX_Orders";
  ix.PrimaryKey = true;
  ix.Constraint = true;
  ix.Unique = true;
  ix.Clustered = true;
  ix.IndexType = 1;
  ix.AutoUpdate = true;
  ix.NullCollation = 4;
  ix.OrdinalPosition = 2;
  ix.ColumnName = "Note";
  ix.Collation = 2;
  ix.Cardinality = 1000;
  ix.Integrated = true;
  ix.Remark = "idx";
  ix.Valid = false;

  TqvResConstraintItemInfo &fk = table.AddConstraintRow();
  fk.TableName = "Orders";
  fk.PkTableName = "Customers";
  fk.PkColumnName = "Id";
  fk.FkTableName = "Orders";
  fk.FkColumnName = "CustomerId";
  fk.Ordinal = 1;
  fk.UpdateRule = "CASCADE";
  fk.DeleteRule = "NO ACTION";
  fk.PkName = "PK_Customers";
  fk.FkName = "FK_Orders_Customers";
  fk.Deferrability = 3;
  fk.Remark = "fk";
}

class ProgressRecorder {
public:
  ProgressRecorder() {
    ProgressHook = [this](const std::string &message, int percent) { calls.emplace_back(message, percent); };
  }
  ~ProgressRecorder() { ProgressHook = nullptr; }
  std::vector<std::pair<std::string, int>> calls;
};

} // namespace

TEST(DBResXMLFiler, EmptyTableIsWrittenWithEmptySections) {
  TqvResTableInfo table;
  // A default table is written with VALID="0" and HEADERSIGN="QV File", even though nothing set
  // them. Lines end in CRLF with two-space indentation per level, and empty sections are written
  // self-closed.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<QV NAME=\"QV\" DISPLAYNAME=\"QV DEFINE FILE\" TYPE=\"DB\" VERSION=\"1.0\">\r\n"
      "  <TABLE NAME=\"\" RESINDEX=\"0\" DISPLAYNAME=\"\" HEADERSIGN=\"QV File\" "
      "ITEMCOUNT=\"0\" INDEXCOUNT=\"0\" CONSTRAINTCOUNT=\"0\" VALID=\"0\" PKNAME=\"\" "
      "PK=\"\" VERSION=\"\" CREATESIGN=\"\" CREATETIME=\"\" LASTUPDATETIME=\"\" "
      "LASTUPDATESIGN=\"\">\r\n"
      "    <ROWS/>\r\n"
      "    <TABLEINDEXS/>\r\n"
      "    <TABLECONSTRAINTS/>\r\n"
      "  </TABLE>\r\n"
      "  <HISTORY/>\r\n"
      "</QV>\r\n";
  EXPECT_EQ(writeTable(table), expected);
}

TEST(DBResXMLFiler, RowsAreWrittenWithAttributesInOrder) {
  TqvResTableInfo table;
  table.Reset("T");
  TqvResRecordInfo &c = table.AddColumn();
  c.SetName("ID");
  c.Default = "'a\"b'";
  const std::string text = writeTable(table);
  // DISPLAYNAME already equals NAME because SetName fills it. Unset numbers are written as -1. The
  // double quote in Default becomes &#34;, while the single quotes stay raw.
  EXPECT_NE(
      text.find("    <ROWS>\r\n      <ROW VALID=\"1\" NAME=\"ID\" DISPLAYNAME=\"ID\" ISPK=\"0\" INDEX=\"0\" "
                "TYPENAME=\"\" PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"-1\" ALLOWNULL=\"1\" IDENTITY=\"0\" "
                "VISIBLE=\"1\" DEFAULT=\"'a&#34;b'\" REMARK=\"\" OLDCOLUMNNAME=\"\" DISPLAYWIDTH=\"-1\" "
                "PICKLIST=\"\" SOURCE=\"\" SOURCEITEMS=\"\" DESTITEMS=\"\" RESERVED1=\"\" RESERVED2=\"\" "
                "RESERVED3=\"\" RESERVED4=\"\" RESERVED5=\"\" RESERVED6=\"\" RESERVED7=\"\"/>\r\n"
                "    </ROWS>\r\n"),
      std::string::npos)
      << text;
}

TEST(DBResXMLFiler, RoundTripKeepsEveryStoredFieldAndIsByteIdentical) {
  TqvResTableInfo source;
  fillTable(source);
  const std::string first = writeTable(source);

  TqvResTableInfo table;
  readTable(first, table);
  const TqvResTableHeaderInfo &h = table.Header();
  EXPECT_EQ(h.Name, "Orders");
  EXPECT_EQ(h.DisplayName, "订单 Orders");
  EXPECT_EQ(h.ResIndex, 3);
  // HeaderSign and Valid come from what the writer put in the file, not from fillTable, which
  // never set them.
  EXPECT_EQ(h.HeaderSign, "QV File");
  EXPECT_TRUE(h.Valid);
  EXPECT_EQ(h.PkName, "PK_Orders");
  EXPECT_EQ(h.Pk, "PK_Orders(OrderId;LineNo)");
  EXPECT_EQ(h.Version, "2.1");
  EXPECT_EQ(h.CreateSign, "alice");
  EXPECT_EQ(h.CreateTime, "2024-01-02 03:04:05");
  EXPECT_EQ(h.LastUpdateSign, "bob");
  EXPECT_EQ(h.LastUpdateTime, "2024/06/07 08:09:10");
  // The counts read from INDEXCOUNT and CONSTRAINTCOUNT are kept in the header.
  EXPECT_EQ(h.LoadedIndexCount, 1);
  EXPECT_EQ(h.LoadedConstraintCount, 1);

  ASSERT_EQ(table.ColumnCount(), 2);
  const TqvResRecordInfo &c = table.Column(0);
  const TqvResRecordInfo &s = source.Column(0);
  EXPECT_EQ(c.Name, s.Name);
  EXPECT_EQ(c.DisplayName, s.DisplayName);
  EXPECT_EQ(c.IsPk, s.IsPk);
  EXPECT_EQ(c.Index, 7);
  EXPECT_EQ(c.TypeName, s.TypeName);
  EXPECT_EQ(c.Precision, 0);
  EXPECT_EQ(c.Scale, 0);
  EXPECT_EQ(c.Length, 200);
  EXPECT_FALSE(c.AllowNull);
  EXPECT_TRUE(c.Identity);
  EXPECT_FALSE(c.Visible);
  EXPECT_FALSE(c.Valid);
  EXPECT_EQ(c.Default, "'say \"hi\"'");
  EXPECT_EQ(c.Remark, "line one\r\nline two\ttab");
  EXPECT_EQ(c.OldColumnName, "Memo");
  EXPECT_EQ(c.DisplayWidth, 40);
  EXPECT_EQ(c.PickList, s.PickList);
  EXPECT_EQ(c.Source, "src");
  EXPECT_EQ(c.SourceItems, "si");
  EXPECT_EQ(c.DestItems, "di");
  EXPECT_EQ(c.Reserved1, "r1");
  EXPECT_EQ(c.Reserved6, "r6");
  EXPECT_EQ(c.Reserved7, "r7 &#65; stays");
  // The second column's Index was never set in fillTable; after the round trip it reads 1.
  EXPECT_EQ(table.Column(1).Index, 1);

  const TqvResIndexItemInfo &ix = table.IndexRow(0);
  const TqvResIndexItemInfo &sx = source.IndexRow(0);
  EXPECT_EQ(ix.TableName, sx.TableName);
  EXPECT_EQ(ix.IndexName, sx.IndexName);
  EXPECT_TRUE(ix.PrimaryKey && ix.Constraint && ix.Unique && ix.Clustered && ix.AutoUpdate && ix.Integrated);
  EXPECT_EQ(ix.IndexType, 1);
  EXPECT_EQ(ix.NullCollation, 4);
  EXPECT_EQ(ix.OrdinalPosition, 2);
  EXPECT_EQ(ix.ColumnName, "Note");
  EXPECT_EQ(ix.Collation, 2);
  EXPECT_EQ(ix.Cardinality, 1000);
  EXPECT_EQ(ix.Remark, "idx");
  EXPECT_FALSE(ix.Valid);

  const TqvResConstraintItemInfo &fk = table.ConstraintRow(0);
  EXPECT_EQ(fk.TableName, "Orders");
  EXPECT_EQ(fk.PkTableName, "Customers");
  EXPECT_EQ(fk.PkColumnName, "Id");
  EXPECT_EQ(fk.FkTableName, "Orders");
  EXPECT_EQ(fk.FkColumnName, "CustomerId");
  EXPECT_EQ(fk.Ordinal, 1);
  EXPECT_EQ(fk.UpdateRule, "CASCADE");
  EXPECT_EQ(fk.DeleteRule, "NO ACTION");
  EXPECT_EQ(fk.PkName, "PK_Customers");
  EXPECT_EQ(fk.FkName, "FK_Orders_Customers");
  EXPECT_EQ(fk.Deferrability, 3);
  EXPECT_EQ(fk.Remark, "fk");

  // Writing what was read must reproduce the first output exactly, so no field is lost or
  // reformatted.
  EXPECT_EQ(writeTable(table), first);
}

TEST(DBResXMLFiler, AbsentAttributesTakeTheirDefaults) {
  TqvResTableInfo table;
  // Each element in this input is empty, so every value read comes from the reader's own defaults.
  // The counts of 1 make the reader take one child from each section.
  readTable(file("ITEMCOUNT=\"1\" INDEXCOUNT=\"1\" CONSTRAINTCOUNT=\"1\"",
                 "<ROWS><ROW/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS>"
                 "<TABLECONSTRAINTS><TABLECONSTRAINT/></TABLECONSTRAINTS>"),
            table);
  const TqvResTableHeaderInfo &h = table.Header();
  EXPECT_EQ(h.Name, "");
  EXPECT_EQ(h.DisplayName, "");
  EXPECT_EQ(h.HeaderSign, "");
  EXPECT_EQ(h.ResIndex, 0);
  // Valid reads as true when VALID is absent, unlike the "0" a default table writes.
  EXPECT_TRUE(h.Valid);

  ASSERT_EQ(table.ColumnCount(), 1);
  const TqvResRecordInfo &c = table.Column(0);
  EXPECT_TRUE(c.Valid);
  EXPECT_EQ(c.Name, ""); // an absent NAME renames the new column to empty text
  EXPECT_EQ(c.DisplayName, "");
  EXPECT_FALSE(c.IsPk);
  EXPECT_EQ(c.Index, -1);
  EXPECT_EQ(c.Precision, -1);
  EXPECT_EQ(c.Scale, -1);
  EXPECT_EQ(c.Length, -1);
  EXPECT_TRUE(c.AllowNull);
  EXPECT_FALSE(c.Identity);
  EXPECT_TRUE(c.Visible);
  EXPECT_EQ(c.DisplayWidth, -1);

  const TqvResIndexItemInfo &ix = table.IndexRow(0);
  EXPECT_TRUE(ix.Valid);
  EXPECT_FALSE(ix.PrimaryKey || ix.Constraint || ix.Unique || ix.Clustered || ix.AutoUpdate || ix.Integrated);
  EXPECT_EQ(ix.IndexType, -1);
  EXPECT_EQ(ix.NullCollation, -1);
  EXPECT_EQ(ix.OrdinalPosition, -1);
  EXPECT_EQ(ix.Collation, -1);
  EXPECT_EQ(ix.Cardinality, -1);

  const TqvResConstraintItemInfo &fk = table.ConstraintRow(0);
  EXPECT_TRUE(fk.Valid);
  EXPECT_EQ(fk.Ordinal, -1);
  EXPECT_EQ(fk.Deferrability, -1);
  EXPECT_EQ(fk.UpdateRule, "");
}

TEST(DBResXMLFiler, RowWithoutDisplayNameReadsAnEmptyCaption) {
  TqvResTableInfo table;
  readTable(file("NAME=\"T\" ITEMCOUNT=\"1\"", "<ROWS><ROW NAME=\"ID\"/></ROWS>"), table);
  EXPECT_EQ(table.Header().Name, "T");
  EXPECT_EQ(table.Header().DisplayName, "");
  EXPECT_EQ(table.Column(0).Name, "ID");
  // Reading does not fill DisplayName from NAME the way SetName does, so a missing DISPLAYNAME
  // gives an empty caption.
  EXPECT_EQ(table.Column(0).DisplayName, "");
}

TEST(DBResXMLFiler, BooleanReading) {
  struct Case {
    const char *text;
    bool allowNull; // default true
    bool isPk;      // default false
  };
  // Numeric text, including a leading blank, a decimal point or a "$" hex prefix, is true when
  // nonzero. True and false are accepted in any letter case. Any other text, "yes" or "T" for
  // example, leaves the default, so AllowNull stays true and IsPk stays false.
  const Case cases[] = {
      {"1", true, true},       {"0", false, false},   {"2", true, true},    {"-1", true, true},
      {"True", true, true},    {"true", true, true},  {"TRUE", true, true}, {"False", false, false},
      {"fAlSe", false, false}, {"yes", true, false},  {"no", true, false},  {"", true, false},
      {"1.5", true, true},     {"0.0", false, false}, {"$10", true, true},  {"$0", false, false},
      {" 1", true, true},      {"T", true, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.text);
    TqvResTableInfo table;
    const std::string v = k.text;
    readTable(
        file("ITEMCOUNT=\"1\"", "<ROWS><ROW NAME=\"C\" ISPK=\"" + v + "\" ALLOWNULL=\"" + v + "\"/></ROWS>"),
        table);
    EXPECT_EQ(table.Column(0).AllowNull, k.allowNull);
    EXPECT_EQ(table.Column(0).IsPk, k.isPk);
  }
}

TEST(DBResXMLFiler, IntegerReading) {
  struct Case {
    const char *text;
    int length;   // default -1
    int resIndex; // default 0
  };
  // The whole text must be a 32-bit integer with an optional sign or a "$" hex prefix, so "$1F"
  // gives 31. A decimal, trailing letters or a value past the int range fall back to the default:
  // -1 for Length, 0 for ResIndex.
  const Case cases[] = {
      {"12", 12, 12},
      {"-3", -3, -3},
      {"+7", 7, 7},
      {"$1F", 31, 31},
      {"abc", -1, 0},
      {"", -1, 0},
      {"1.5", -1, 0},
      {"99999999999", -1, 0},
      {"2147483647", 2147483647, 2147483647},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"12x", -1, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.text);
    TqvResTableInfo table;
    const std::string v = k.text;
    readTable(file("RESINDEX=\"" + v + "\" ITEMCOUNT=\"1\"", "<ROWS><ROW LENGTH=\"" + v + "\"/></ROWS>"),
              table);
    EXPECT_EQ(table.Column(0).Length, k.length);
    EXPECT_EQ(table.Header().ResIndex, k.resIndex);
  }
}

TEST(DBResXMLFiler, AttributesInAnyOrderAndLetterCaseAreFound) {
  TqvResTableInfo table;
  // Attribute names match in any letter case and order. Of two NAME attributes on the second row,
  // the first is used, and VALID="0" on the first row is honoured.
  readTable(file("itemcount=\"2\" name=\"t\"",
                 "<ROWS><ROW length=\"5\" name=\"B\" VALID=\"0\" displayname=\"Bee\"/>"
                 "<ROW NAME=\"A\" NAME=\"Z\" LENGTH=\"1\"/></ROWS>"),
            table);
  EXPECT_EQ(table.Header().Name, "t");
  ASSERT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.Column(0).Name, "B");
  EXPECT_EQ(table.Column(0).DisplayName, "Bee");
  EXPECT_EQ(table.Column(0).Length, 5);
  EXPECT_FALSE(table.Column(0).Valid);
  EXPECT_EQ(table.Column(1).Name, "A"); // the first of two equal names wins
  EXPECT_EQ(table.Column(1).Length, 1);
}

TEST(DBResXMLFiler, AttributeTextOfOtherShapesReadsAsTheXMLItemReadsIt) {
  // Without a blank before it, DISPLAYNAME is not an attribute of its own.
  TqvResTableInfo table;
  readTable(file("ITEMCOUNT=\"1\"", "<ROWS><ROW NAME=\"A\"DISPLAYNAME=\"B\" LENGTH=\"3\"/></ROWS>"), table);
  TqvXMLItem item;
  // The expected values come from TqvXMLItem itself, so the filer must split attributes exactly as
  // the item does, whatever that yields for the run-together text.
  item.Attributes = "NAME=\"A\"DISPLAYNAME=\"B\" LENGTH=\"3\"";
  EXPECT_EQ(table.Column(0).Name, item.GetAttribute("NAME"));
  EXPECT_EQ(table.Column(0).DisplayName, item.GetAttribute("DISPLAYNAME"));
  EXPECT_EQ(table.Column(0).Length, 3);
}

TEST(DBResXMLFiler, RootNameIsComparedIgnoringCase) {
  TqvResTableInfo table;
  // The root "qv" matches "QV" despite its case.
  readTable("<?xml version=\"1.0\"?><qv><TABLE NAME=\"T\" ITEMCOUNT=\"1\"><ROWS><ROW "
            "NAME=\"A\"/></ROWS></TABLE></qv>",
            table);
  EXPECT_EQ(table.Header().Name, "T");
  EXPECT_EQ(table.ColumnCount(), 1);

  TqvResTableInfo other;
  other.Reset("Keep");
  // A root with another name is neither an error nor read: the table keeps its old name and has no
  // columns.
  EXPECT_NO_THROW(readTable("<?xml version=\"1.0\"?><QX><TABLE NAME=\"T\" ITEMCOUNT=\"1\"><ROWS><ROW "
                            "NAME=\"A\"/></ROWS></TABLE></QX>",
                            other));
  EXPECT_EQ(other.Header().Name, "Keep");
  EXPECT_EQ(other.ColumnCount(), 0);
}

TEST(DBResXMLFiler, CountChecks) {
  struct Case {
    const char *name;
    std::string tableAttributes;
    std::string sections;
    bool fails;
    int columns, indexes, constraints; // rows in the table afterwards
  };
  // A mismatch between a count attribute and a section's children throws EqvAssertionError. The
  // sections are read in order (rows, indexes, constraints), and each section's rows are added
  // only after its count checks out. A failure in a later section therefore keeps the earlier
  // sections: one column stays when the index count is wrong. A missing count reads as zero, so
  // children are ignored, and child tag names are not compared.
  const Case cases[] = {
      {"more rows than ITEMCOUNT", "NAME=\"T\" ITEMCOUNT=\"2\"",
       "<ROWS><ROW NAME=\"A\"/><ROW NAME=\"B\"/><ROW NAME=\"C\"/></ROWS>", true, 0, 0, 0},
      {"fewer rows than ITEMCOUNT", "NAME=\"T\" ITEMCOUNT=\"2\"", "<ROWS><ROW NAME=\"A\"/></ROWS>", true, 0,
       0, 0},
      {"missing section", "NAME=\"T\" ITEMCOUNT=\"1\"", "", true, 0, 0, 0},
      {"index count wrong after columns", "NAME=\"T\" ITEMCOUNT=\"1\" INDEXCOUNT=\"2\"",
       "<ROWS><ROW NAME=\"A\"/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS>", true, 1, 0, 0},
      {"constraint count wrong", "NAME=\"T\" ITEMCOUNT=\"1\" INDEXCOUNT=\"1\" CONSTRAINTCOUNT=\"1\"",
       "<ROWS><ROW NAME=\"A\"/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS><TABLECONSTRAINTS/>", true, 1, 1, 0},
      {"children of a section without count are ignored", "NAME=\"T\"",
       "<ROWS><ROW NAME=\"A\"/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS>", false, 0, 0, 0},
      {"tags of section children are not compared", "NAME=\"T\" ITEMCOUNT=\"2\"",
       "<ROWS><ROW NAME=\"A\"/><OTHER NAME=\"B\"/></ROWS>", false, 2, 0, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    TqvResTableInfo table;
    const std::string bytes = file(k.tableAttributes, k.sections);
    if (k.fails) {
      try {
        readTable(bytes, table);
        ADD_FAILURE() << "no error";
      } catch (const EqvAssertionError &e) {
        EXPECT_NE(std::string(e.what()).find("Assertion failure"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("Sources/qvCore/qvDBInfo"), std::string::npos);
      }
    } else {
      readTable(bytes, table);
    }
    // The header name is set even when a section fails afterwards.
    EXPECT_EQ(table.Header().Name, "T"); // the header is read before the sections
    EXPECT_EQ(table.ColumnCount(), k.columns);
    EXPECT_EQ(table.IndexCount(), k.indexes);
    EXPECT_EQ(table.ConstraintCount(), k.constraints);
  }
}

TEST(DBResXMLFiler, MalformedFilesFailWithoutChangingTheTable) {
  // A missing declaration, an end tag that does not match, and input ending inside a tag each give
  // EqvFormatError. The table keeps its name and has no columns, so the error comes before
  // anything is changed.
  const std::string cases[] = {
      "<QV><TABLE NAME=\"T\"/></QV>", // no declaration
      "<?xml version=\"1.0\"?><QV><TABLE NAME=\"T\" ITEMCOUNT=\"1\"><ROWS><ROW "
      "NAME=\"A\"/></ROWS></TABLE></QX>",
      "<?xml version=\"1.0\"?><QV><TABLE NAME=\"T\"", // end inside a tag
  };
  for (const std::string &bytes : cases) {
    SCOPED_TRACE(bytes);
    TqvResTableInfo table;
    table.Reset("Keep");
    EXPECT_THROW(readTable(bytes, table), EqvFormatError);
    EXPECT_EQ(table.Header().Name, "Keep");
    EXPECT_EQ(table.ColumnCount(), 0);
  }
}

TEST(DBResXMLFiler, ProgressIsReportedPerColumnWhenWritingAndPerRowWhenReading) {
  TqvResTableInfo table;
  table.Reset("T");
  for (int i = 0; i < 3; ++i)
    table.AddColumn();
  table.AddIndexRow();
  table.AddIndexRow();
  std::string bytes;
  {
    ProgressRecorder progress;
    bytes = writeTable(table);
    // Writing reports once per column with percent index*100/count in integer steps: 0, 33 and 66
    // for three columns. Index rows are not reported.
    const std::vector<std::pair<std::string, int>> expected{{"", 0}, {"", 33}, {"", 66}};
    EXPECT_EQ(progress.calls, expected);
  }
  {
    ProgressRecorder progress;
    TqvResTableInfo read;
    readTable(bytes, read);
    // Reading reports per row of each section: three columns (0, 33, 66), then two index rows (0,
    // 50). The constraint section has no rows and reports nothing.
    const std::vector<std::pair<std::string, int>> expected{{"", 0}, {"", 33}, {"", 66}, {"", 0}, {"", 50}};
    EXPECT_EQ(progress.calls, expected);
  }
}

TEST(DBResXMLFiler, FilerSavesAndLoadsFiles) {
  testsupport::TempDir dir;
  const std::string path = (dir / "Orders.qv").string();
  TqvResTableInfo source;
  fillTable(source);
  // The saved file must hold exactly what writeTable produces, and the ".tmp" file written on the
  // way must be gone.
  TqvDBResXMLFiler(source).SavePath(path);
  EXPECT_EQ(testsupport::readFile(path), writeTable(source));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  TqvResTableInfo table;
  TqvDBResXMLFiler filer(table);
  // Blanks around the path are trimmed before loading.
  filer.LoadPath("  " + path + " ");
  EXPECT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.Header().Name, "Orders");

  TqvResTableInfo untouched;
  untouched.Reset("U");
  // A missing file or a blank path loads nothing and throws nothing, leaving the table as it was.
  TqvDBResXMLFiler(untouched).LoadPath((dir / "missing.qv").string());
  TqvDBResXMLFiler(untouched).LoadPath("   ");
  EXPECT_EQ(untouched.Header().Name, "U");
}

TEST(DBResXMLFiler, ValuesOfEveryLengthAndEscapePositionRoundTrip) {
  // Values are scanned eight bytes at a time; every length and every place of a character
  // that needs escaping, in the middle of the attribute text and at its very end.
  TqvResTableInfo source;
  source.Reset("T");
  std::vector<std::string> values;
  // Lengths 0 to 20, with the special character placed at each position; at == length gives a
  // value with none, so there are 231 values in all. The index at % 5 cycles through the five
  // characters that need escaping.
  for (std::size_t length = 0; length <= 20; ++length)
    for (std::size_t at = 0; at <= length; ++at) {
      std::string v(length, 'x');
      if (at < length)
        v[at] = "&\"<>\n"[at % 5];
      values.push_back(v);
    }
  for (const std::string &v : values) {
    TqvResRecordInfo &c = source.AddColumn();
    c.SetName("C");
    c.Default = v;
    // Default sits mid-row and Reserved7 is the row's last attribute, so both the middle and the
    // very end of the attribute text are covered.
    c.Reserved7 = v;
  }
  const std::string bytes = writeTable(source);
  TqvResTableInfo table;
  readTable(bytes, table);
  ASSERT_EQ(table.ColumnCount(), static_cast<int>(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(table.Column(static_cast<int>(i)).Default, values[i]);
    EXPECT_EQ(table.Column(static_cast<int>(i)).Reserved7, values[i]);
  }
  EXPECT_EQ(writeTable(table), bytes);
}

TEST(DBResXMLFiler, MissingTableElementReadsAsOneWithoutAttributes) {
  TqvResTableInfo table;
  table.Reset("Old");
  table.Header().HeaderSign = "QV File";
  table.Header().Valid = false;
  // A document without a TABLE element is read as an empty TABLE. The header falls back to its
  // defaults (empty name and HeaderSign, Valid true), replacing the old values, and no columns are
  // added.
  readTable("<?xml version=\"1.0\"?>\r\n<QV><HISTORY/></QV>", table);
  EXPECT_EQ(table.Header().Name, "");
  EXPECT_EQ(table.Header().DisplayName, "");
  EXPECT_EQ(table.Header().HeaderSign, "");
  EXPECT_TRUE(table.Header().Valid);
  EXPECT_EQ(table.ColumnCount(), 0);
}
