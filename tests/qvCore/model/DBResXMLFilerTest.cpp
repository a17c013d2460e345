/*
 * Tests of writing and reading a table definition as XML through TqvDBResXMLFiler: the exact bytes
 * written, round trips of every stored field, how absent or odd attribute text reads, count
 * checks, errors that name the line, progress reports, and saving and loading files. writeTable
 * and readTable run WriteTable and ReadTable over memory streams, and file() builds inputs around
 * chosen TABLE attributes and sections. A second reader built here from the generic element tree
 * and GetAttribute serves as the reference: on randomly damaged files the definition reader must
 * leave the same table, progress calls and error as it does. Malformed text raises EqvFormatError,
 * count mismatches EqvDefinitionError.
 */
#include "qvCore/io/qvStreams.h"
#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/model/qvDefinitionBool.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvProgress.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXML.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// The writer is destroyed in its own block before DataString is taken, so output it finishes on
// destruction is included.
std::string writeTable(const TqvResTableInfo &table) {
  TqvMemoryStream stream;
  {
    TqvXMLWriter writer(stream);
    TqvDBResXMLFiler::WriteTable(writer, table);
  }
  return stream.DataString();
}

// Reads from the start of a memory stream holding the bytes; any error goes to the caller.
void readTable(const std::string &bytes, TqvResTableInfo &table) {
  TqvMemoryStream stream(bytes);
  TqvXMLReader reader(stream);
  TqvDBResXMLFiler::ReadTable(reader, table);
}

// A definition file around the given TABLE attributes and sections.
std::string file(const std::string &tableAttributes, const std::string &sections) {
  // Wraps the TABLE attributes and sections in a declaration, a QV root and an empty HISTORY; the
  // blank after TABLE stays even when the attributes are empty.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<QV NAME=\"QV\">\r\n<TABLE " + tableAttributes + ">" +
         sections + "</TABLE><HISTORY/></QV>\r\n";
}

// A table with every stored field set, text with characters that need escaping.
void fillTable(TqvResTableInfo &table) {
  // Reset first, so the table is valid and named before the fields are set.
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
  // Quotes, angle brackets and an ampersand must be escaped on writing and restored on reading.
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
  // CR LF and a tab must come back as they are.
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
  // Text shaped like a character reference must read back literally, so its ampersand must be
  // escaped when written.
  c.Reserved7 = "r7 &#65; stays";
  TqvResRecordInfo &plain = table.AddColumn();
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

// Records the progress calls made while it lives.
class ProgressRecorder {
public:
  // The hook is a single global, so only one recorder collects at a time, and nested recorders
  // would replace each other.
  ProgressRecorder() {
    ProgressHook = [this](const std::string &message, int percent) { calls.emplace_back(message, percent); };
  }
  std::vector<std::pair<std::string, int>> calls;

private:
  // On destruction the guard clears the hook, so later code reports to nothing.
  TqvScopeGuard<void (*)()> unhook_{[] { ProgressHook = nullptr; }};
};

} // namespace

TEST(DBResXMLFiler, EmptyTableIsWrittenWithEmptySections) {
  TqvResTableInfo table;
  // Even an empty table writes every header attribute in a fixed order, all three sections as
  // empty elements and CR LF line ends.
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
  // Every column attribute is written in this order, even when empty, and a double quote inside a
  // value is written as &#34;.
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
  // These bytes are both what is read and what the final write must equal.
  const std::string first = writeTable(source);

  TqvResTableInfo table;
  readTable(first, table);
  const TqvResTableHeaderInfo &h = table.Header();
  EXPECT_EQ(h.Name, "Orders");
  EXPECT_EQ(h.DisplayName, "订单 Orders");
  EXPECT_EQ(h.ResIndex, 3);
  EXPECT_EQ(h.HeaderSign, "QV File");
  // fillTable never sets VALID, but Reset made it true and that survives the trip.
  EXPECT_TRUE(h.Valid);
  EXPECT_EQ(h.PkName, "PK_Orders");
  EXPECT_EQ(h.Pk, "PK_Orders(OrderId;LineNo)");
  EXPECT_EQ(h.Version, "2.1");
  EXPECT_EQ(h.CreateSign, "alice");
  EXPECT_EQ(h.CreateTime, "2024-01-02 03:04:05");
  EXPECT_EQ(h.LastUpdateSign, "bob");
  EXPECT_EQ(h.LastUpdateTime, "2024/06/07 08:09:10");
  // The loaded counts come from INDEXCOUNT and CONSTRAINTCOUNT, one each here.
  EXPECT_EQ(h.LoadedIndexCount, 1);
  EXPECT_EQ(h.LoadedConstraintCount, 1);

  ASSERT_EQ(table.ColumnCount(), 2);
  const TqvResRecordInfo &c = table.Column(0);
  const TqvResRecordInfo &s = source.Column(0);
  EXPECT_EQ(c.Name, s.Name);
  EXPECT_EQ(c.DisplayName, s.DisplayName);
  EXPECT_EQ(c.IsPk, s.IsPk);
  // INDEX reads back as stored, 7, not as the column's position.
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
  // The second column kept the position AddColumn gave it, 1, which was written and read back.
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

  // Writing what was read reproduces the bytes, so reading loses nothing that writing stores.
  EXPECT_EQ(writeTable(table), first);
}

TEST(DBResXMLFiler, AbsentAttributesTakeTheirDefaults) {
  TqvResTableInfo table;
  // Every element is present and the counts match, but the rows carry no attributes.
  readTable(file("ITEMCOUNT=\"1\" INDEXCOUNT=\"1\" CONSTRAINTCOUNT=\"1\"",
                 "<ROWS><ROW/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS>"
                 "<TABLECONSTRAINTS><TABLECONSTRAINT/></TABLECONSTRAINTS>"),
            table);
  const TqvResTableHeaderInfo &h = table.Header();
  EXPECT_EQ(h.Name, "");
  EXPECT_EQ(h.DisplayName, "");
  // An absent HEADERSIGN reads as empty, not as the sign a new header carries.
  EXPECT_EQ(h.HeaderSign, "");
  EXPECT_EQ(h.ResIndex, 0);
  // Absent booleans take per-field defaults, true for VALID, ALLOWNULL and VISIBLE and false for
  // the rest; absent integers read -1 in rows but 0 for RESINDEX.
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
  // Absent index flags all read false.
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
  // An absent DISPLAYNAME leaves the caption empty instead of copying the name.
  readTable(file("NAME=\"T\" ITEMCOUNT=\"1\"", "<ROWS><ROW NAME=\"ID\"/></ROWS>"), table);
  EXPECT_EQ(table.Header().Name, "T");
  EXPECT_EQ(table.Header().DisplayName, "");
  EXPECT_EQ(table.Column(0).Name, "ID");
  EXPECT_EQ(table.Column(0).DisplayName, "");
}

TEST(DBResXMLFiler, BooleanReading) {
  struct Case {
    const char *text;
    bool allowNull; // default true
    bool isPk;      // default false
  };
  // Each text is read both as ISPK, default false, and ALLOWNULL, default true, so a case shows
  // whether it decoded: yes, no, empty and T give each field its default. Numbers decode by value,
  // so 2, -1 and 1.5 are true and 0.0 false; a leading blank is accepted and $ starts a
  // hexadecimal number.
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
  // An optional sign and $ for hexadecimal ($1F is 31) are accepted; fractions, trailing
  // characters and values outside 32 bits fall back to the default, -1 for LENGTH and 0 for
  // RESINDEX.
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
      // Ten characters that overflow 32 bits on the way (undefined behaviour once, seen by UBSan).
      {"3333333333", -1, 0},
      {"999999999x", -1, 0},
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
  // Names match ignoring letter case and in any order, on the TABLE tag as well as on rows.
  readTable(file("itemcount=\"2\" name=\"t\"",
                 "<ROWS><ROW length=\"5\" name=\"B\" VALID=\"0\" displayname=\"Bee\"/>"
                 "<ROW NAME=\"A\" name=\"Z\" LENGTH=\"1\"/></ROWS>"),
            table);
  EXPECT_EQ(table.Header().Name, "t");
  ASSERT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.Column(0).Name, "B");
  EXPECT_EQ(table.Column(0).DisplayName, "Bee");
  EXPECT_EQ(table.Column(0).Length, 5);
  EXPECT_FALSE(table.Column(0).Valid);
  EXPECT_EQ(table.Column(1).Name, "A"); // the first of two names equal but for the letter case wins
  EXPECT_EQ(table.Column(1).Length, 1);
}

// Without a blank before it, DISPLAYNAME is not an attribute of its own: the generic element
// reads the text as it stands, the definition reader refuses it.
TEST(DBResXMLFiler, AttributeTextOfOtherShapesIsRefusedWhereTheXMLItemReadsItAsItStands) {
  TqvResTableInfo table;
  // The definition reader refuses a value followed by another name with no blank between.
  EXPECT_THROW(
      readTable(file("ITEMCOUNT=\"1\"", "<ROWS><ROW NAME=\"A\"DISPLAYNAME=\"B\" LENGTH=\"3\"/></ROWS>"),
                table),
      EqvFormatError);
  TqvXMLItem item;
  item.Attributes = "NAME=\"A\"DISPLAYNAME=\"B\" LENGTH=\"3\"";
  EXPECT_EQ(item.GetAttribute("NAME"), "A");
  // The generic item finds NAME and LENGTH but not the DISPLAYNAME that follows the quote
  // directly.
  EXPECT_EQ(item.GetAttribute("DISPLAYNAME"), "");
  EXPECT_EQ(item.GetAttribute("LENGTH"), "3");
}

TEST(DBResXMLFiler, RootNameIsComparedIgnoringCase) {
  TqvResTableInfo table;
  // A lower-case qv root is accepted.
  readTable("<?xml version=\"1.0\"?><qv><TABLE NAME=\"T\" ITEMCOUNT=\"1\"><ROWS><ROW "
            "NAME=\"A\"/></ROWS></TABLE></qv>",
            table);
  EXPECT_EQ(table.Header().Name, "T");
  EXPECT_EQ(table.ColumnCount(), 1);

  TqvResTableInfo other;
  other.Reset("Keep");
  // ReadTable accepts another root without error and leaves the table as it was; LoadStream,
  // tested below, refuses it.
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
  // Each case gives counts in the TABLE attributes and rows in sections; the last three numbers
  // are the rows the table holds afterwards, 0 for every refused file.
  const Case cases[] = {
      {"more rows than ITEMCOUNT", "NAME=\"T\" ITEMCOUNT=\"2\"",
       "<ROWS><ROW NAME=\"A\"/><ROW NAME=\"B\"/><ROW NAME=\"C\"/></ROWS>", true, 0, 0, 0},
      {"fewer rows than ITEMCOUNT", "NAME=\"T\" ITEMCOUNT=\"2\"", "<ROWS><ROW NAME=\"A\"/></ROWS>", true, 0,
       0, 0},
      {"missing section", "NAME=\"T\" ITEMCOUNT=\"1\"", "", true, 0, 0, 0},
      // Every count is checked before any row is read: a refused file adds no rows.
      {"index count wrong after columns", "NAME=\"T\" ITEMCOUNT=\"1\" INDEXCOUNT=\"2\"",
       "<ROWS><ROW NAME=\"A\"/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS>", true, 0, 0, 0},
      {"constraint count wrong", "NAME=\"T\" ITEMCOUNT=\"1\" INDEXCOUNT=\"1\" CONSTRAINTCOUNT=\"1\"",
       "<ROWS><ROW NAME=\"A\"/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS><TABLECONSTRAINTS/>", true, 0, 0, 0},
      // A lost count never reads as a table without rows (a build would drop them).
      {"rows without count", "NAME=\"T\"", "<ROWS><ROW NAME=\"A\"/></ROWS>", true, 0, 0, 0},
      {"rows with count 0", "NAME=\"T\" ITEMCOUNT=\"0\"", "<ROWS><ROW NAME=\"A\"/></ROWS>", true, 0, 0, 0},
      {"indexes without count", "NAME=\"T\" ITEMCOUNT=\"1\"",
       "<ROWS><ROW NAME=\"A\"/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS>", true, 0, 0, 0},
      {"negative count, no rows", "NAME=\"T\" ITEMCOUNT=\"-1\"", "", true, 0, 0, 0},
      {"no counts, no rows", "NAME=\"T\"", "<ROWS/><TABLEINDEXS/>", false, 0, 0, 0},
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
      } catch (const EqvDefinitionError &e) {
        // The message states the count and how many elements the file holds.
        EXPECT_NE(std::string(e.what()).find(" but the file holds "), std::string::npos) << e.what();
      }
    } else {
      readTable(bytes, table);
    }
    EXPECT_EQ(table.Header().Name, "T"); // the header is read before the sections
    EXPECT_EQ(table.ColumnCount(), k.columns);
    EXPECT_EQ(table.IndexCount(), k.indexes);
    EXPECT_EQ(table.ConstraintCount(), k.constraints);
  }
}

TEST(DBResXMLFiler, CountMismatchesNameTheLineOfTheTable) {
  TqvResTableInfo table;
  try {
    readTable("<?xml version=\"1.0\"?>\r\n<QV>\r\n\r\n  <TABLE NAME=\"T\" ITEMCOUNT=\"2\">\r\n<ROWS><ROW "
              "NAME=\"A\"/></ROWS></TABLE></QV>",
              table);
    ADD_FAILURE() << "no error";
  } catch (const EqvDefinitionError &e) {
    EXPECT_STREQ(e.what(), "ITEMCOUNT is 2 but the file holds 1 ROW elements (TABLE at line 4)");
  }
}

// Read as a definition file (the filer's own reading), a file must hold a QV root with a TABLE
// element: anything else is refused naming the line and what was expected.
TEST(DBResXMLFiler, ADefinitionFileMustHoldATable) {
  struct Case {
    std::string bytes, message;
  };
  const std::string declaration = "<?xml version=\"1.0\"?>\r\n";
  const Case cases[] = {
      {declaration,
       "Invalid file format at line 2: expected the root element '<QV>', found the end of the file"},
      {declaration + "\r\n<QX><TABLE NAME=\"T\"/></QX>",
       "Invalid file format at line 3: expected the root element '<QV>', found '<QX>'"},
      {declaration + "</QV>",
       "Invalid file format at line 2: expected the root element '<QV>', found '</QV>'"},
      {declaration + "<QV>\r\n<HISTORY/></QV>",
       "Invalid file format at line 2: expected a '<TABLE>' element in '<QV>', found none"},
      {declaration + "<QV>\r\n<TABLE NAME=\"T\">\r\n<ROWS/>\r\n",
       "Invalid file format at line 5: expected '</TABLE>', found the end of the file"},
      {declaration + "<QV>\r\n<TABLE NAME=\"T\"/>",
       "Invalid file format at line 3: expected '</QV>', found the end of the file"},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.bytes);
    TqvResTableInfo table;
    table.Reset("Keep");
    TqvMemoryStream stream(k.bytes);
    try {
      // LoadStream requires a QV root holding a TABLE, where ReadTable alone accepts other roots.
      TqvDBResXMLFiler(table).LoadStream(stream);
      ADD_FAILURE() << "accepted";
    } catch (const EqvFormatError &e) {
      EXPECT_EQ(std::string(e.what()), k.message);
    }
    // Each refused file leaves the table's name as it was.
    EXPECT_EQ(table.Header().Name, "Keep");
  }
  TqvResTableInfo table;
  TqvMemoryStream good(declaration + "<QV><TABLE NAME=\"T\"/></QV>");
  // A QV root holding a TABLE with no sections loads.
  TqvDBResXMLFiler(table).LoadStream(good);
  EXPECT_EQ(table.Header().Name, "T");
}

TEST(DBResXMLFiler, MalformedFilesFailWithoutChangingTheTable) {
  // No declaration, a closing tag unlike its opening, and an end inside a tag are each refused.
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
    // The refused read added no column.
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
    // Writing reports once per column before writing it, as index times 100 over the count, so
    // three columns give 0, 33 and 66; the index rows report nothing.
    const std::vector<std::pair<std::string, int>> expected{{"", 0}, {"", 33}, {"", 66}};
    EXPECT_EQ(progress.calls, expected);
  }
  {
    ProgressRecorder progress;
    TqvResTableInfo read;
    readTable(bytes, read);
    // Reading reports per row of each section: 0, 33 and 66 for three columns, then 0 and 50 for
    // the two index rows.
    const std::vector<std::pair<std::string, int>> expected{{"", 0}, {"", 33}, {"", 66}, {"", 0}, {"", 50}};
    EXPECT_EQ(progress.calls, expected);
  }
}

TEST(DBResXMLFiler, FilerSavesAndLoadsFiles) {
  testsupport::TempDir dir;
  const std::string path = (dir / "Orders.qv").string();
  TqvResTableInfo source;
  fillTable(source);
  // SavePath writes the bytes WriteTable gives and leaves no .tmp file beside the target.
  TqvDBResXMLFiler(source).SavePath(path);
  EXPECT_EQ(testsupport::readFile(path), writeTable(source));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  TqvResTableInfo table;
  TqvDBResXMLFiler filer(table);
  // Blanks around the path are trimmed before opening.
  filer.LoadPath("  " + path + " ");
  EXPECT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.Header().Name, "Orders");

  TqvResTableInfo untouched;
  untouched.Reset("U");
  // A file that does not exist and a blank path are both passed over without error, leaving the
  // table as it was.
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
  // Lengths 0 to 20 with one special character at each place, or none at all, 231 values; the
  // character cycles with the place, so place 6 gets the double quote.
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
    // DEFAULT sits in the middle of the attribute text and RESERVED7 comes last, so every value is
    // tried in both places.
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
  // Writing the read table reproduces the bytes, so each escape decoded to the text it came from.
  EXPECT_EQ(writeTable(table), bytes);
}

TEST(DBResXMLFiler, MissingTableElementReadsAsOneWithoutAttributes) {
  TqvResTableInfo table;
  table.Reset("Old");
  // Header fields set beforehand, so the result shows that reading overwrites them.
  table.Header().HeaderSign = "QV File";
  table.Header().Valid = false;
  // With no TABLE element the header reads as from a TABLE without attributes: name, caption and
  // sign empty, valid, and no columns.
  readTable("<?xml version=\"1.0\"?>\r\n<QV><HISTORY/></QV>", table);
  EXPECT_EQ(table.Header().Name, "");
  EXPECT_EQ(table.Header().DisplayName, "");
  EXPECT_EQ(table.Header().HeaderSign, "");
  EXPECT_TRUE(table.Header().Valid);
  EXPECT_EQ(table.ColumnCount(), 0);
}

namespace {

// ---- a plain reference reader: the element tree and GetAttribute, field by field ----

int referenceInt(const std::string &text, int absent) {
  // TryStrToInt decides what counts as an integer; any failure gives the absent value.
  int number = 0;
  return TryStrToInt(text, number) ? number : absent;
}

// One attribute of a row: its name and a member pointer to one text, integer or boolean field;
// NAME sets none of them and goes through SetName.
template <typename Row> struct RefField {
  const char *name;
  std::string Row::*text = nullptr;
  std::int32_t Row::*integer = nullptr;
  bool Row::*boolean = nullptr;
  bool absent = false; // booleans; absent integers are -1
};

// An element whose attributes are not a list of XML attributes is refused; the tree keeps no
// lines, so the refusal names none.
void referenceCheck(const TqvXMLItem &e) {
  try {
    XMLCheckAttributes(e.Attributes);
  } catch (const EqvError &error) {
    throw EqvFormatError(std::string("Invalid file format: ") + error.what());
  }
}

// Reads an element with read(), then checks it; a value that fails to decode gives way to the
// first fault of the text.
template <typename Read> void referenceReadChecked(const TqvXMLItem &e, Read read) {
  try {
    read();
  } catch (const EqvFormatError &) {
    throw;
  } catch (const EqvError &error) {
    referenceCheck(e);
    throw EqvFormatError(std::string("Invalid file format: ") + error.what());
  }
  // A successful read still refuses attribute text that is not XML, even in attributes it never
  // read.
  referenceCheck(e);
}

// Checks every element below and with e in document order, but the table and the rows of its
// sections, which are checked as they are read.
void referenceCheckOthers(const TqvXMLItem &e, bool inSection, const TqvXMLItem &table,
                          const std::vector<const TqvXMLItem *> &sections) {
  // The table and the rows of its sections are left to referenceReadChecked, which checks them in
  // reading order.
  if (!inSection && &e != &table)
    referenceCheck(e);
  // Children of a section are its rows and are skipped, but their own children are checked, since
  // the section flag reaches only one level down.
  const bool section = std::find(sections.begin(), sections.end(), &e) != sections.end();
  for (int i = 0; i < e.ChildCount(); ++i)
    referenceCheckOthers(e.Child(i), section, table, sections);
}

template <typename Row>
void referenceFields(const TqvXMLItem &e, Row &row, std::initializer_list<RefField<Row>> fields) {
  for (const RefField<Row> &f : fields) {
    const std::string value = e.GetAttribute(f.name);
    if (std::string_view(f.name) == "NAME")
      row.SetName(value);
    else if (f.text)
      row.*f.text = value;
    else if (f.integer)
      row.*f.integer = referenceInt(value, -1);
    else
      row.*f.boolean = DefinitionBool(value, f.absent);
  }
}

template <typename Row>
void referenceRow(const TqvXMLItem &e, Row &row, std::initializer_list<RefField<Row>> fields) {
  referenceReadChecked(e, [&] { referenceFields(e, row, fields); });
}

template <typename Add, typename Read>
void referenceSection(TqvXMLItem &table, const char *name, int count, Add add, Read read) {
  // A zero or negative count reads no section, so the section may then be absent.
  if (count <= 0)
    return;
  TqvXMLItem &section = table.ChildByName(name);
  // The counts were compared before any section is read, so the section holds exactly count
  // elements here.
  qvAssert(section.ChildCount() == count, "qvDBResXMLFiler", "a section does not hold the counted elements");
  for (int i = 0; i < count; ++i) {
    read(section.Child(i), add());
    // Progress after each row as i*100/count, so three rows give 0, 33 and 66.
    if (ProgressHook)
      ProgressHook("", i * 100 / count);
  }
}

void referenceHeader(const TqvXMLItem &t, TqvResTableHeaderInfo &h, int &items, int &indexes,
                     int &constraints) {
  h.SetName(t.GetAttribute("NAME"));
  h.ResIndex = referenceInt(t.GetAttribute("RESINDEX"), 0);
  h.DisplayName = t.GetAttribute("DISPLAYNAME");
  h.HeaderSign = t.GetAttribute("HEADERSIGN");
  // Absent counts read 0, unlike the -1 of row integers.
  items = referenceInt(t.GetAttribute("ITEMCOUNT"), 0);
  indexes = referenceInt(t.GetAttribute("INDEXCOUNT"), 0);
  constraints = referenceInt(t.GetAttribute("CONSTRAINTCOUNT"), 0);
  h.LoadedIndexCount = indexes;
  h.LoadedConstraintCount = constraints;
  // VALID is true when absent.
  h.Valid = DefinitionBool(t.GetAttribute("VALID"), true);
  h.PkName = t.GetAttribute("PKNAME");
  h.Pk = t.GetAttribute("PK");
  h.Version = t.GetAttribute("VERSION");
  h.CreateSign = t.GetAttribute("CREATESIGN");
  h.CreateTime = t.GetAttribute("CREATETIME");
  h.LastUpdateTime = t.GetAttribute("LASTUPDATETIME");
  h.LastUpdateSign = t.GetAttribute("LASTUPDATESIGN");
}

void referenceReadTable(const std::string &bytes, TqvResTableInfo &table) {
  TqvXMLDocument doc;
  TqvMemoryStream stream(bytes);
  doc.LoadStream(stream);
  // A root other than QV, in any letter case, leaves the table unread.
  if (!SameText(doc.Root().Name, "QV"))
    return;
  TqvXMLItem &t = doc.Root().ChildByName("TABLE");
  std::vector<const TqvXMLItem *> rowSections;
  for (const char *name : {"ROWS", "TABLEINDEXS", "TABLECONSTRAINTS"})
    if (const int at = t.IndexOfChild(name); at >= 0)
      rowSections.push_back(&t.Child(at));
  // Elements outside the table and its rows are checked whole before anything is read, so such an
  // error stops the read before the table changes.
  referenceCheckOthers(doc.Root(), false, t, rowSections);
  TqvResTableHeaderInfo &h = table.Header();
  int items = 0, indexes = 0, constraints = 0;
  // The header is read before the counts are compared, so a refused count still leaves the header
  // read, as CountChecks expects.
  referenceReadChecked(t, [&] { referenceHeader(t, h, items, indexes, constraints); });
  const std::pair<const char *, int> counted[] = {
      {"ITEMCOUNT", items}, {"INDEXCOUNT", indexes}, {"CONSTRAINTCOUNT", constraints}};
  const std::pair<const char *, const char *> sections[] = {
      {"ROWS", "ROW"}, {"TABLEINDEXS", "INDEX"}, {"TABLECONSTRAINTS", "TABLECONSTRAINT"}};
  // All three counts are compared before any row is added, so a mismatch adds no rows; this
  // message names no line.
  for (int s = 0; s < 3; ++s) {
    const int section = t.IndexOfChild(sections[s].first);
    // An absent section holds 0 elements, so it is refused only when its count is not 0.
    const int held = section >= 0 ? t.Child(section).ChildCount() : 0;
    if (held != counted[s].second)
      throw EqvDefinitionError(std::string(counted[s].first) + " is " + std::to_string(counted[s].second) +
                               " but the file holds " + std::to_string(held) + " " + sections[s].second +
                               " elements");
  }

  using C = TqvResRecordInfo;
  using I = TqvResIndexItemInfo;
  using K = TqvResConstraintItemInfo;
  // Rows are added one at a time and filled in place, so an error part way leaves the rows added
  // before it.
  referenceSection(
      t, "ROWS", items, [&]() -> C & { return table.AddColumn(); },
      [](const TqvXMLItem &e, C &c) {
        referenceRow<C>(e, c,
                        {{"VALID", nullptr, nullptr, &C::Valid, true},
                         {"NAME"},
                         {"DISPLAYNAME", &C::DisplayName},
                         {"ISPK", nullptr, nullptr, &C::IsPk, false},
                         {"INDEX", nullptr, &C::Index},
                         {"TYPENAME", &C::TypeName},
                         {"PRECISION", nullptr, &C::Precision},
                         {"SCALE", nullptr, &C::Scale},
                         {"LENGTH", nullptr, &C::Length},
                         {"ALLOWNULL", nullptr, nullptr, &C::AllowNull, true},
                         {"IDENTITY", nullptr, nullptr, &C::Identity, false},
                         {"VISIBLE", nullptr, nullptr, &C::Visible, true},
                         {"DEFAULT", &C::Default},
                         {"REMARK", &C::Remark},
                         {"OLDCOLUMNNAME", &C::OldColumnName},
                         {"DISPLAYWIDTH", nullptr, &C::DisplayWidth},
                         {"PICKLIST", &C::PickList},
                         {"SOURCE", &C::Source},
                         {"SOURCEITEMS", &C::SourceItems},
                         {"DESTITEMS", &C::DestItems},
                         {"RESERVED1", &C::Reserved1},
                         {"RESERVED2", &C::Reserved2},
                         {"RESERVED3", &C::Reserved3},
                         {"RESERVED4", &C::Reserved4},
                         {"RESERVED5", &C::Reserved5},
                         {"RESERVED6", &C::Reserved6},
                         {"RESERVED7", &C::Reserved7}});
      });
  // Index and constraint sections take their counts from the header, which holds the same values
  // as the local counts.
  referenceSection(
      t, "TABLEINDEXS", h.LoadedIndexCount, [&]() -> I & { return table.AddIndexRow(); },
      [](const TqvXMLItem &e, I &r) {
        referenceRow<I>(e, r,
                        {{"VALID", nullptr, nullptr, &I::Valid, true},
                         {"TABLENAME", &I::TableName},
                         {"INDEXNAME", &I::IndexName},
                         {"PRIMARYKEY", nullptr, nullptr, &I::PrimaryKey},
                         {"CONSTRAINT", nullptr, nullptr, &I::Constraint},
                         {"UNIQUE", nullptr, nullptr, &I::Unique},
                         {"CLUSTERED", nullptr, nullptr, &I::Clustered},
                         {"INDEXTYPE", nullptr, &I::IndexType},
                         {"AUTOUPDATE", nullptr, nullptr, &I::AutoUpdate},
                         {"NULLCOLLATION", nullptr, &I::NullCollation},
                         {"ORDINALPOSITION", nullptr, &I::OrdinalPosition},
                         {"COLUMNNAME", &I::ColumnName},
                         {"COLLATION", nullptr, &I::Collation},
                         {"CARDINALITY", nullptr, &I::Cardinality},
                         {"INTEGRATED", nullptr, nullptr, &I::Integrated},
                         {"REMARK", &I::Remark}});
      });
  referenceSection(
      t, "TABLECONSTRAINTS", h.LoadedConstraintCount, [&]() -> K & { return table.AddConstraintRow(); },
      [](const TqvXMLItem &e, K &r) {
        referenceRow<K>(e, r,
                        {{"VALID", nullptr, nullptr, &K::Valid, true},
                         {"TABLENAME", &K::TableName},
                         {"PKTABLENAME", &K::PkTableName},
                         {"PKCOLUMNNAME", &K::PkColumnName},
                         {"FKTABLENAME", &K::FkTableName},
                         {"FKCOLUMNNAME", &K::FkColumnName},
                         {"ORDINAL", nullptr, &K::Ordinal},
                         {"UPDATERULE", &K::UpdateRule},
                         {"DELETERULE", &K::DeleteRule},
                         {"PKNAME", &K::PkName},
                         {"FKNAME", &K::FkName},
                         {"DEFERRABILITY", nullptr, &K::Deferrability},
                         {"REMARK", &K::Remark}});
      });
}

// Everything a read leaves behind: the table as written (every stored field), the fields
// that are not written, the progress calls and the error.
std::string readOutcome(const std::string &bytes, bool reference) {
  // The table starts named and with a column, so the outcome shows what a read replaces and what
  // it keeps.
  TqvResTableInfo table;
  table.Reset("Before");
  table.AddColumn().SetName("Kept");
  std::string outcome;
  {
    ProgressRecorder progress;
    try {
      if (reference)
        referenceReadTable(bytes, table);
      else
        readTable(bytes, table);
    } catch (const EqvError &e) {
      // The error text opens the outcome, so both readers must fail the same way.
      outcome = std::string("error: ") + e.what() + "\n";
      // The element tree keeps no lines: the line of a count mismatch is left out of the
      // comparison (CountMismatchesNameTheLineOfTheTable checks it).
      const std::size_t line = outcome.find(" (TABLE at line ");
      if (!reference && line != std::string::npos)
        outcome.erase(line, outcome.find(')', line) + 1 - line);
    }
    for (const auto &call : progress.calls)
      outcome += call.first + ":" + std::to_string(call.second) + " ";
  }
  const TqvResTableHeaderInfo &h = table.Header();
  // The loaded counts, the table caption and each column's caption and key flag are listed ahead
  // of the written table.
  outcome += "\ncounts " + std::to_string(h.LoadedIndexCount) + " " +
             std::to_string(h.LoadedConstraintCount) + " caption " + h.DisplayName + "\n";
  for (int i = 0; i < table.ColumnCount(); ++i)
    outcome += table.Column(i).DisplayName + " " + (table.Column(i).IsPk ? "pk" : "-") + "\n";
  // The written table covers every stored field, so two outcomes match only if both reads left the
  // same table.
  return outcome + writeTable(table);
}

// The reader's outcome compared with the reference's. Where the reference refuses an element,
// it names no line (the tree keeps none), and the line the reader names is left out
// (MalformedHandWrittenFormsAreRefusedNamingTheLine and
// AttributesThatAreNotXMLAreRefusedNamingTheLine check the lines).
void expectReadingAsTheReference(const std::string &bytes) {
  // Both reads start from identical tables, so any difference comes from the reading.
  const std::string reference = readOutcome(bytes, true);
  std::string outcome = readOutcome(bytes, false);
  const std::string located = "error: Invalid file format at line ",
                    unlocated = "error: Invalid file format: ";
  if (reference.starts_with(unlocated) && outcome.starts_with(located))
    outcome.replace(0, outcome.find(": ", located.size()) + 2, unlocated);
  // ASSERT ends the comparison at the first difference, which the loop below detects through
  // HasFatalFailure.
  ASSERT_EQ(outcome, reference) << "input:\n" << bytes;
}

} // namespace

// The definition reader takes fast paths for files as they are written; any other text must
// read exactly as the plain reading of the element tree reads it, and be refused where the
// reference, which checks the attributes of every element whole, refuses it. Files as written
// and randomly damaged copies of them, compared with the reference above.
TEST(DBResXMLFiler, ReadingAgreesWithThePlainTreeReading) {
  std::vector<std::string> originals;
  {
    TqvResTableInfo table;
    fillTable(table);
    originals.push_back(writeTable(table));
    table.Reset("Second");
    for (int i = 0; i < 3; ++i) {
      TqvResRecordInfo &c = table.AddColumn();
      c.SetName("C" + std::to_string(i));
      // Captions of 0, 9 and 18 letters followed by characters that need escaping, so the escapes
      // fall at different offsets in the value.
      c.DisplayName = std::string(static_cast<std::size_t>(i * 9), 'd') + "&<>\"";
      c.TypeName = "int";
      // Lengths -1, 999 and 1999.
      c.Length = i * 1000 - 1;
    }
    table.AddPrimaryKeyRow("Second", "C0");
    originals.push_back(writeTable(table));
  }
  for (const std::string &bytes : originals) {
    // Files as written must read without error before being compared.
    ASSERT_FALSE(readOutcome(bytes, false).starts_with("error:"));
    expectReadingAsTheReference(bytes);
  }

  // Tokens that bend the syntax: quotes, references, booleans and numbers in odd forms, extra or
  // repeated attributes, stray elements, a comment and a line break.
  const char *const insertions[] = {" ",
                                    "\"",
                                    "=",
                                    "&",
                                    "&#34;",
                                    "&quot;",
                                    "&#x;",
                                    "$",
                                    "-",
                                    "True",
                                    "fALSE",
                                    "1.5",
                                    " ld=\"0\"",
                                    " NAME=\"Z\"",
                                    " valid=\"0\"",
                                    " ISPK=\"yes\"",
                                    "<ROW NAME=\"N\"/>",
                                    "</ROW>",
                                    "<INDEX/>",
                                    "<!-- c -->",
                                    "\r\n",
                                    "/",
                                    ">",
                                    "<",
                                    "9",
                                    "0"};
  // A fixed seed and a linear congruential step give the same 6000 damaged files on every run; the
  // shift drops the low bits.
  unsigned seed = 777;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 6000; ++round) {
    // Each round damages a copy of one of the originals.
    std::string bytes = originals[next() % originals.size()];
    // One to four edits per file.
    for (unsigned edits = 1 + next() % 4; edits > 0; --edits) {
      // bytes is never empty here: an emptied file is replaced with '<' below.
      const std::size_t at = next() % bytes.size();
      switch (next() % 5) {
      case 0: // insert a token
        bytes.insert(at, insertions[next() % (sizeof insertions / sizeof insertions[0])]);
        break;
      case 1: // delete a few bytes
        bytes.erase(at, 1 + next() % 3);
        break;
      case 2: // change the letter case
        if (std::isalpha(static_cast<unsigned char>(bytes[at])))
          bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        break;
      case 3: { // move an attribute-sized piece elsewhere
        // The piece is cut to what remains after at, then put back anywhere in what is left, the
        // end included.
        const std::size_t length = std::min<std::size_t>(1 + next() % 24, bytes.size() - at);
        const std::string piece = bytes.substr(at, length);
        bytes.erase(at, length);
        bytes.insert(next() % (bytes.size() + 1), piece);
        break;
      }
      default: // replace a byte
        bytes[at] = " \"=&<>/#;0aZ"[next() % 12];
      }
      if (bytes.empty())
        bytes = "<";
    }
    expectReadingAsTheReference(bytes);
    // Stops after the first mismatch rather than reporting many rounds.
    if (HasFatalFailure())
      return;
  }
}

// Files written by a person or another XML tool: every form XML allows reads as XML reads it.
TEST(DBResXMLFiler, HandWrittenFormsReadAsXMLReadsThem) {
  struct Case {
    const char *what;
    std::string rows; // the ROWS section of a table with one column
    std::string name, defaultValue, remark;
    int length;
  };
  // Each case is the ROWS section of a table with one column and the name, default, remark and
  // length it must give; length is -1 where LENGTH is absent.
  const Case cases[] = {
      {"single quotes", "<ROWS><ROW NAME='A' DEFAULT='say \"hi\"' LENGTH='5'/></ROWS>", "A", "say \"hi\"", "",
       5},
      {"mixed quotes", "<ROWS><ROW NAME=\"A\" DEFAULT='it\"s' REMARK=\"it's\" LENGTH=\"5\"/></ROWS>", "A",
       "it\"s", "it's", 5},
      {"blanks around =", "<ROWS><ROW NAME = \"A\" DEFAULT= \"d\"  LENGTH =\"5\"/></ROWS>", "A", "d", "", 5},
      {"attributes on several lines",
       "<ROWS>\r\n  <ROW\r\n    NAME=\"A\"\r\n    DEFAULT=\"d\"\n\tLENGTH=\"5\"\r\n  />\r\n</ROWS>", "A", "d",
       "", 5},
      {"line breaks in a value (a tab stays)", "<ROWS><ROW NAME=\"A\" REMARK=\"a\tb\r\nc\nd\"/></ROWS>", "A",
       "", "a\tb c d", -1},
      {"predefined entities",
       "<ROWS><ROW NAME=\"A&amp;B\" DEFAULT=\"&lt;&gt;&quot;&apos;&amp;\" LENGTH=\"5\"/></ROWS>", "A&B",
       "<>\"'&", "", 5},
      {"character references",
       "<ROWS><ROW NAME=\"A&#38;B\" DEFAULT=\"&#x26;&#38;#X\" REMARK=\"&#x4E2D;&#25991;\"/></ROWS>", "A&B",
       "&&#X", "中文", -1},
      {"entities in single quotes", "<ROWS><ROW NAME='A&amp;B' DEFAULT='&apos;x&apos;'/></ROWS>", "A&B",
       "'x'", "", -1},
      {"CJK text as it stands", "<ROWS><ROW NAME=\"名称\" REMARK=\"备注 &amp; more\"/></ROWS>", "名称", "",
       "备注 & more", -1},
      {"CJK attribute names", "<ROWS><ROW NAME=\"A\" 名称=\"x\" REMARK=\"r\"/></ROWS>", "A", "", "r", -1},
      {"letter case tells names apart", "<ROWS><ROW NAME=\"A\" name=\"b\" REMARK=\"r\"/></ROWS>", "A", "",
       "r", -1},
      {"an empty value and blanks before '/>'", "<ROWS><ROW NAME=\"A\" DEFAULT=\"\"   /></ROWS>", "A", "", "",
       -1},
      {"'>' written as a reference", "<ROWS><ROW NAME=\"A\" DEFAULT=\"a&gt;b\"/></ROWS>", "A", "a>b", "", -1},
      {"CDATA where text is allowed",
       "<ROWS><![CDATA[ <ROW NAME=\"X\"/> ]] > ]]><ROW NAME=\"A\" LENGTH=\"5\"/><![CDATA[]]></ROWS>", "A", "",
       "", 5},
      {"comments between rows", "<ROWS><!-- <ROW NAME=\"X\"/> --><ROW NAME=\"A\"/></ROWS>", "A", "", "", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TqvResTableInfo table;
    // The TABLE tag itself uses single quotes, an entity, and blanks around '=' after a line
    // break.
    readTable(file("NAME='T&amp;1'\r\n ITEMCOUNT = '1'", c.rows), table);
    EXPECT_EQ(table.Header().Name, "T&1");
    ASSERT_EQ(table.ColumnCount(), 1);
    EXPECT_EQ(table.Column(0).Name, c.name);
    EXPECT_EQ(table.Column(0).Default, c.defaultValue);
    EXPECT_EQ(table.Column(0).Remark, c.remark);
    EXPECT_EQ(table.Column(0).Length, c.length);
  }
}

// What a definition file cannot mean is refused naming the line and what was expected.
TEST(DBResXMLFiler, MalformedHandWrittenFormsAreRefusedNamingTheLine) {
  struct Case {
    std::string rows, message;
  };
  const Case cases[] = {
      {"<ROWS>\r\n<ROW NAME=\"A\" DEFAULT=\"&#xZZ;\"/></ROWS>",
       "Invalid file format at line 4: 'xZZ' is not a valid integer value"},
      {"<ROWS>\r\n<ROW NAME=\"A\" DEFAULT=\"&#X41;\"/></ROWS>",
       "Invalid file format at line 4: 'X41' is not a valid integer value"},
      {"<ROWS>\r\n\r\n<ROW NAME=\"A\" DEFAULT=\"&#0;\"/></ROWS>",
       "Invalid file format at line 5: '&#0;' is not a valid character reference"},
      {"<ROWS><![CDATA[ x ]>\r\n</ROWS>",
       "Invalid file format at line 5: expected ']]>' to end the CDATA section, found the end of the file"},
      {"<?xml version=\"1.0\"?>\r\n<QV>\r\n<TABLE NAME=\"T&#xD800;\"/></QV>",
       "Invalid file format at line 3: '&#xD800;' is not a valid character reference"},
      {"<ROWS><ROW NAME=\"A\" DEFAULT=\"1<2\"/></ROWS>",
       "Invalid file format at line 3: expected '>' to end the tag, found '<'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rows);
    TqvResTableInfo table;
    // Cases that start with a declaration are whole files; the rest become the ROWS of a table
    // with one column.
    TqvMemoryStream stream(c.rows.starts_with("<?xml") ? c.rows : file("NAME=\"T\" ITEMCOUNT=\"1\"", c.rows));
    try {
      TqvDBResXMLFiler(table).LoadStream(stream);
      ADD_FAILURE() << "accepted";
    } catch (const EqvFormatError &e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// An element whose attribute text is not a list of XML attributes is refused, naming the line
// where its tag starts and what was expected, whether or not the reader reads the attribute.
TEST(DBResXMLFiler, AttributesThatAreNotXMLAreRefusedNamingTheLine) {
  struct Case {
    std::string table, rows, message;
  };
  const std::string table = "NAME=\"T\" ITEMCOUNT=\"1\"";
  const std::string at4 = "Invalid file format at line 4: ";
  const Case cases[] = {
      {table, "<ROWS>\r\n<ROW NAME=\"A\"DEFAULT=\"x\"/></ROWS>",
       at4 + "expected a blank between attributes, found 'DEFAULT=\"x\"' right after the value of 'NAME'"},
      {table, "<ROWS>\r\n<ROW NAME='A'REMARK='r'/></ROWS>",
       at4 + "expected a blank between attributes, found 'REMARK='r'' right after the value of 'NAME'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" DEFAULT=\"x/></ROWS>",
       at4 + "expected '\"' to close the value of the attribute 'DEFAULT' before the '>' that ends the tag"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" DEFAULT=\"a>b\"></ROW></ROWS>",
       at4 + "expected '\"' to close the value of the attribute 'DEFAULT' before the '>' that ends the tag"},
      {table, "<ROWS>\r\n<ROW NAME='A/></ROWS>",
       at4 + "expected \"'\" to close the value of the attribute 'NAME' before the '>' that ends the tag"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" ISPK DEFAULT=\"x\"/></ROWS>",
       at4 + "expected '=' and a quoted value after the attribute 'ISPK', found 'DEFAULT=\"x\"'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" ISPK/></ROWS>",
       at4 + "expected '=' and a quoted value after the attribute 'ISPK', found the end of the tag"},
      {table, "<ROWS>\r\n<ROW NAME=A LENGTH=\"5\"/></ROWS>",
       at4 + "expected a quoted value for the attribute 'NAME', found 'A LENGTH=\"5\"'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" LENGTH=/></ROWS>",
       at4 + "expected a quoted value for the attribute 'LENGTH', found the end of the tag"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" NAME=\"B\"/></ROWS>",
       at4 + "expected each attribute once, found the attribute 'NAME' twice"},
      {table, "<ROWS>\r\n<ROW\r\n  NAME='A'\r\n  REMARK = 'r'\r\n  REMARK='s'/></ROWS>",
       at4 + "expected each attribute once, found the attribute 'REMARK' twice"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" DEFAULT=\"1<2\"/></ROWS>",
       at4 + "expected '>' to end the tag, found '<'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" REMARK=\"a & b\"/></ROWS>",
       at4 +
           "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the value of "
           "the attribute 'REMARK', found '& b'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" DEFAULT='&#X'/></ROWS>",
       at4 +
           "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the value of "
           "the attribute 'DEFAULT', found '&#X'"},
      // A reference is closed in its own value.
      {table, "<ROWS>\r\n<ROW NAME=\"A\" DEFAULT=\"&#38\" REMARK=\";\"/></ROWS>",
       at4 +
           "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the value of "
           "the attribute 'DEFAULT', found '&#38'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" DEFAULT=\"&amp\" REMARK=\";\"/></ROWS>",
       at4 +
           "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the value of "
           "the attribute 'DEFAULT', found '&amp'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" DEFAULT=\"&nbsp;\"/></ROWS>",
       at4 +
           "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the value of "
           "the attribute 'DEFAULT', found '&nbsp;'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" UNREAD=\"&#0;\"/></ROWS>",
       at4 + "'&#0;' is not a valid character reference"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" =\"x\"/></ROWS>",
       at4 + "expected an attribute name, found '=\"x\"'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\" / LENGTH=\"5\"/></ROWS>",
       at4 + "expected an attribute name, found '/ LENGTH=\"5\"'"},
      // The first fault of the text, before a value the reader reads first fails to decode.
      {table, "<ROWS>\r\n<ROW REMARK=\"&\" NAME=\"&#0;\"/></ROWS>",
       at4 +
           "expected a character reference or one of &amp; &lt; &gt; &quot; &apos; after '&' in the value of "
           "the attribute 'REMARK', found '&'"},
      // Elements the reader reads no attribute of, and the table element itself.
      {table, "<ROWS>\r\n<ROW NAME=\"A\">\r\n<NOTE TEXT=x/></ROW></ROWS>",
       "Invalid file format at line 5: expected a quoted value for the attribute 'TEXT', found 'x'"},
      {table, "<ROWS>\r\n<ROW NAME=\"A\"/></ROWS>\r\n<TABLEINDEXS X='1' X='2'/>",
       "Invalid file format at line 5: expected each attribute once, found the attribute 'X' twice"},
      {"NAME=\"T\"ITEMCOUNT=\"0\"", "",
       "Invalid file format at line 3: expected a blank between attributes, found 'ITEMCOUNT=\"0\"' right "
       "after "
       "the value of 'NAME'"},
      {"", "<?xml version=\"1.0\"?>\r\n<QV NAME=\"QV\" TYPE=\"DB>\r\n<TABLE NAME=\"T\"/></QV>",
       "Invalid file format at line 2: expected '\"' to close the value of the attribute 'TYPE' before the "
       "'>' "
       "that ends the tag"},
      {"", "<?xml version=\"1.0\"?>\r\n<QV>\r\n<TABLE NAME=\"T\"/>\r\n\r\n<HISTORY WHO=\"a&b\"/></QV>",
       "Invalid file format at line 5: expected a character reference or one of &amp; &lt; &gt; &quot; "
       "&apos; "
       "after '&' in the value of the attribute 'WHO', found '&b'"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rows.empty() ? c.table : c.rows);
    TqvResTableInfo read;
    // Cases that start with a declaration are whole files; the rest go into file().
    TqvMemoryStream stream(c.rows.starts_with("<?xml") ? c.rows : file(c.table, c.rows));
    try {
      TqvDBResXMLFiler(read).LoadStream(stream);
      ADD_FAILURE() << "accepted";
    } catch (const EqvFormatError &e) {
      // The message must match whole, line and wording.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A value is decoded once on every load and escaped once on every save: it keeps its text over
// any number of cycles, and the files stay byte for byte alike.
TEST(DBResXMLFiler, ValuesKeepTheirTextOverLoadAndSaveCycles) {
  // Values shaped like entities or references must come back literally, so every ampersand is
  // escaped on each save and decoded exactly once on each load.
  const std::string values[] = {"A&B", "&amp;",        "&lt;&gt;", "&#38;", "&#x26;",  "\"quoted\" 'single'",
                                "<a>", "中文 & 表 <>", "a\r\nb",   "&",     "&&amp;;", "&apos;&quot;"};
  TqvResTableInfo table;
  // The table name itself is shaped like an entity.
  table.Reset("T&amp;");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    TqvResRecordInfo &c = table.AddColumn();
    c.SetName("C" + std::to_string(i));
    c.Default = values[i];
    c.Remark = values[i];
    c.DisplayName = values[i];
  }
  std::string bytes = writeTable(table);
  // Three cycles; each save must equal the bytes just loaded.
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    TqvResTableInfo loaded;
    readTable(bytes, loaded);
    // The name keeps its literal &amp; over every cycle.
    EXPECT_EQ(loaded.Header().Name, "T&amp;");
    ASSERT_EQ(loaded.ColumnCount(), static_cast<int>(std::size(values)));
    for (std::size_t i = 0; i < std::size(values); ++i) {
      EXPECT_EQ(loaded.Column(static_cast<int>(i)).Default, values[i]);
      EXPECT_EQ(loaded.Column(static_cast<int>(i)).Remark, values[i]);
      EXPECT_EQ(loaded.Column(static_cast<int>(i)).DisplayName, values[i]);
    }
    const std::string saved = writeTable(loaded);
    EXPECT_EQ(saved, bytes);
    bytes = saved;
  }
}

// A file written by hand with named entities reads decoded; saved and loaded again it holds the
// same text, and the second save writes the bytes of the first.
TEST(DBResXMLFiler, HandWrittenEntitiesAreDecodedOnceAndSavesSettle) {
  // Named entities in double and single quotes, as a person or another tool may write them.
  const std::string handWritten =
      file("NAME='T' ITEMCOUNT='1'",
           "<ROWS><ROW NAME=\"A\" DEFAULT=\"A&amp;B\" REMARK='&lt;b&gt; &quot;中&quot;'/></ROWS>");
  TqvResTableInfo first;
  readTable(handWritten, first);
  EXPECT_EQ(first.Column(0).Default, "A&B");
  EXPECT_EQ(first.Column(0).Remark, "<b> \"中\"");
  // The first save uses the writer's own escapes, which can differ from the hand-written ones, so
  // bytes are compared from the second save on.
  const std::string firstSave = writeTable(first);
  TqvResTableInfo second;
  readTable(firstSave, second);
  EXPECT_EQ(second.Column(0).Default, "A&B");
  EXPECT_EQ(second.Column(0).Remark, "<b> \"中\"");
  // The second save equals the first, so the text settles after one cycle.
  EXPECT_EQ(writeTable(second), firstSave);
}
