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

std::string writeTable(const TqvResTableInfo &table) {
  TqvMemoryStream stream;
  {
    TqvXMLWriter writer(stream);
    TqvDBResXMLFiler::WriteTable(writer, table);
  }
  return stream.DataString();
}

void readTable(const std::string &bytes, TqvResTableInfo &table) {
  TqvMemoryStream stream(bytes);
  TqvXMLReader reader(stream);
  TqvDBResXMLFiler::ReadTable(reader, table);
}

// A definition file around the given TABLE attributes and sections.
std::string file(const std::string &tableAttributes, const std::string &sections) {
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
  ProgressRecorder() {
    ProgressHook = [this](const std::string &message, int percent) { calls.emplace_back(message, percent); };
  }
  std::vector<std::pair<std::string, int>> calls;

private:
  TqvScopeGuard<void (*)()> unhook_{[] { ProgressHook = nullptr; }};
};

} // namespace

TEST(DBResXMLFiler, EmptyTableIsWrittenWithEmptySections) {
  TqvResTableInfo table;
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
  EXPECT_EQ(h.HeaderSign, "QV File");
  EXPECT_TRUE(h.Valid);
  EXPECT_EQ(h.PkName, "PK_Orders");
  EXPECT_EQ(h.Pk, "PK_Orders(OrderId;LineNo)");
  EXPECT_EQ(h.Version, "2.1");
  EXPECT_EQ(h.CreateSign, "alice");
  EXPECT_EQ(h.CreateTime, "2024-01-02 03:04:05");
  EXPECT_EQ(h.LastUpdateSign, "bob");
  EXPECT_EQ(h.LastUpdateTime, "2024/06/07 08:09:10");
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

  EXPECT_EQ(writeTable(table), first);
}

TEST(DBResXMLFiler, AbsentAttributesTakeTheirDefaults) {
  TqvResTableInfo table;
  readTable(file("ITEMCOUNT=\"1\" INDEXCOUNT=\"1\" CONSTRAINTCOUNT=\"1\"",
                 "<ROWS><ROW/></ROWS><TABLEINDEXS><INDEX/></TABLEINDEXS>"
                 "<TABLECONSTRAINTS><TABLECONSTRAINT/></TABLECONSTRAINTS>"),
            table);
  const TqvResTableHeaderInfo &h = table.Header();
  EXPECT_EQ(h.Name, "");
  EXPECT_EQ(h.DisplayName, "");
  EXPECT_EQ(h.HeaderSign, "");
  EXPECT_EQ(h.ResIndex, 0);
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
  EXPECT_EQ(table.Column(0).DisplayName, "");
}

TEST(DBResXMLFiler, BooleanReading) {
  struct Case {
    const char *text;
    bool allowNull; // default true
    bool isPk;      // default false
  };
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
  item.Attributes = "NAME=\"A\"DISPLAYNAME=\"B\" LENGTH=\"3\"";
  EXPECT_EQ(table.Column(0).Name, item.GetAttribute("NAME"));
  EXPECT_EQ(table.Column(0).DisplayName, item.GetAttribute("DISPLAYNAME"));
  EXPECT_EQ(table.Column(0).Length, 3);
}

TEST(DBResXMLFiler, RootNameIsComparedIgnoringCase) {
  TqvResTableInfo table;
  readTable("<?xml version=\"1.0\"?><qv><TABLE NAME=\"T\" ITEMCOUNT=\"1\"><ROWS><ROW "
            "NAME=\"A\"/></ROWS></TABLE></qv>",
            table);
  EXPECT_EQ(table.Header().Name, "T");
  EXPECT_EQ(table.ColumnCount(), 1);

  TqvResTableInfo other;
  other.Reset("Keep");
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
      TqvDBResXMLFiler(table).LoadStream(stream);
      ADD_FAILURE() << "accepted";
    } catch (const EqvFormatError &e) {
      EXPECT_EQ(std::string(e.what()), k.message);
    }
    EXPECT_EQ(table.Header().Name, "Keep");
  }
  TqvResTableInfo table;
  TqvMemoryStream good(declaration + "<QV><TABLE NAME=\"T\"/></QV>");
  TqvDBResXMLFiler(table).LoadStream(good);
  EXPECT_EQ(table.Header().Name, "T");
}

TEST(DBResXMLFiler, MalformedFilesFailWithoutChangingTheTable) {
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
    const std::vector<std::pair<std::string, int>> expected{{"", 0}, {"", 33}, {"", 66}};
    EXPECT_EQ(progress.calls, expected);
  }
  {
    ProgressRecorder progress;
    TqvResTableInfo read;
    readTable(bytes, read);
    const std::vector<std::pair<std::string, int>> expected{{"", 0}, {"", 33}, {"", 66}, {"", 0}, {"", 50}};
    EXPECT_EQ(progress.calls, expected);
  }
}

TEST(DBResXMLFiler, FilerSavesAndLoadsFiles) {
  testsupport::TempDir dir;
  const std::string path = (dir / "Orders.qv").string();
  TqvResTableInfo source;
  fillTable(source);
  TqvDBResXMLFiler(source).SavePath(path);
  EXPECT_EQ(testsupport::readFile(path), writeTable(source));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  TqvResTableInfo table;
  TqvDBResXMLFiler filer(table);
  filer.LoadPath("  " + path + " ");
  EXPECT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(table.Header().Name, "Orders");

  TqvResTableInfo untouched;
  untouched.Reset("U");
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
  int number = 0;
  return TryStrToInt(text, number) ? number : absent;
}

template <typename Row> struct RefField {
  const char *name;
  std::string Row::*text = nullptr;
  std::int32_t Row::*integer = nullptr;
  bool Row::*boolean = nullptr;
  bool absent = false; // booleans; absent integers are -1
};

template <typename Row>
void referenceRow(const TqvXMLItem &e, Row &row, std::initializer_list<RefField<Row>> fields) {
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

template <typename Add, typename Read>
void referenceSection(TqvXMLItem &table, const char *name, int count, Add add, Read read) {
  if (count <= 0)
    return;
  TqvXMLItem &section = table.ChildByName(name);
  qvAssert(section.ChildCount() == count, "qvDBResXMLFiler", "a section does not hold the counted elements");
  for (int i = 0; i < count; ++i) {
    read(section.Child(i), add());
    if (ProgressHook)
      ProgressHook("", i * 100 / count);
  }
}

void referenceReadTable(const std::string &bytes, TqvResTableInfo &table) {
  TqvXMLDocument doc;
  TqvMemoryStream stream(bytes);
  doc.LoadStream(stream);
  if (!SameText(doc.Root().Name, "QV"))
    return;
  TqvXMLItem &t = doc.Root().ChildByName("TABLE");
  TqvResTableHeaderInfo &h = table.Header();
  h.SetName(t.GetAttribute("NAME"));
  h.ResIndex = referenceInt(t.GetAttribute("RESINDEX"), 0);
  h.DisplayName = t.GetAttribute("DISPLAYNAME");
  h.HeaderSign = t.GetAttribute("HEADERSIGN");
  const int items = referenceInt(t.GetAttribute("ITEMCOUNT"), 0);
  const int indexes = referenceInt(t.GetAttribute("INDEXCOUNT"), 0);
  const int constraints = referenceInt(t.GetAttribute("CONSTRAINTCOUNT"), 0);
  h.LoadedIndexCount = indexes;
  h.LoadedConstraintCount = constraints;
  h.Valid = DefinitionBool(t.GetAttribute("VALID"), true);
  h.PkName = t.GetAttribute("PKNAME");
  h.Pk = t.GetAttribute("PK");
  h.Version = t.GetAttribute("VERSION");
  h.CreateSign = t.GetAttribute("CREATESIGN");
  h.CreateTime = t.GetAttribute("CREATETIME");
  h.LastUpdateTime = t.GetAttribute("LASTUPDATETIME");
  h.LastUpdateSign = t.GetAttribute("LASTUPDATESIGN");
  const std::pair<const char *, int> counted[] = {
      {"ITEMCOUNT", items}, {"INDEXCOUNT", indexes}, {"CONSTRAINTCOUNT", constraints}};
  const std::pair<const char *, const char *> sections[] = {
      {"ROWS", "ROW"}, {"TABLEINDEXS", "INDEX"}, {"TABLECONSTRAINTS", "TABLECONSTRAINT"}};
  for (int s = 0; s < 3; ++s) {
    const int section = t.IndexOfChild(sections[s].first);
    const int held = section >= 0 ? t.Child(section).ChildCount() : 0;
    if (held != counted[s].second)
      throw EqvDefinitionError(std::string(counted[s].first) + " is " + std::to_string(counted[s].second) +
                               " but the file holds " + std::to_string(held) + " " + sections[s].second +
                               " elements");
  }

  using C = TqvResRecordInfo;
  using I = TqvResIndexItemInfo;
  using K = TqvResConstraintItemInfo;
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
      outcome = std::string("error: ") + e.what() + "\n";
      // The element tree keeps no lines: the line of a count mismatch is left out of the
      // comparison (CountMismatchesNameTheLineOfTheTable checks it).
      const std::size_t line = outcome.find(" (TABLE at line ");
      if (!reference && line != std::string::npos)
        outcome.erase(line, outcome.find(')', line) + 1 - line);
      // Nor the line of a value whose reference names no character
      // (MalformedHandWrittenFormsAreRefusedNamingTheLine checks it).
      const std::string located = "error: Invalid file format at line ";
      if (!reference && outcome.starts_with(located) && outcome.find(" is not a valid ") != std::string::npos)
        outcome.erase(7, outcome.find(": ", located.size()) + 2 - 7); // after "error: "
    }
    for (const auto &call : progress.calls)
      outcome += call.first + ":" + std::to_string(call.second) + " ";
  }
  const TqvResTableHeaderInfo &h = table.Header();
  outcome += "\ncounts " + std::to_string(h.LoadedIndexCount) + " " +
             std::to_string(h.LoadedConstraintCount) + " caption " + h.DisplayName + "\n";
  for (int i = 0; i < table.ColumnCount(); ++i)
    outcome += table.Column(i).DisplayName + " " + (table.Column(i).IsPk ? "pk" : "-") + "\n";
  return outcome + writeTable(table);
}

} // namespace

// The definition reader takes fast paths for files as they are written; any other text must
// read exactly as the plain reading of the element tree reads it. Files as written and
// randomly damaged copies of them, compared with the reference above.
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
      c.DisplayName = std::string(static_cast<std::size_t>(i * 9), 'd') + "&<>\"";
      c.TypeName = "int";
      c.Length = i * 1000 - 1;
    }
    table.AddPrimaryKeyRow("Second", "C0");
    originals.push_back(writeTable(table));
  }
  for (const std::string &bytes : originals)
    ASSERT_EQ(readOutcome(bytes, false), readOutcome(bytes, true));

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
  unsigned seed = 777;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 6000; ++round) {
    std::string bytes = originals[next() % originals.size()];
    for (unsigned edits = 1 + next() % 4; edits > 0; --edits) {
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
    ASSERT_EQ(readOutcome(bytes, false), readOutcome(bytes, true)) << "input:\n" << bytes;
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
       "<ROWS><ROW NAME=\"A&#38;B\" DEFAULT=\"&#x26;&#X\" REMARK=\"&#x4E2D;&#25991;\"/></ROWS>", "A&B",
       "&&#X", "中文", -1},
      {"entities in single quotes", "<ROWS><ROW NAME='A&amp;B' DEFAULT='&apos;x&apos;'/></ROWS>", "A&B",
       "'x'", "", -1},
      {"CJK text as it stands", "<ROWS><ROW NAME=\"名称\" REMARK=\"备注 & more\"/></ROWS>", "名称", "",
       "备注 & more", -1},
      {"CDATA where text is allowed",
       "<ROWS><![CDATA[ <ROW NAME=\"X\"/> ]] > ]]><ROW NAME=\"A\" LENGTH=\"5\"/><![CDATA[]]></ROWS>", "A", "",
       "", 5},
      {"comments between rows", "<ROWS><!-- <ROW NAME=\"X\"/> --><ROW NAME=\"A\"/></ROWS>", "A", "", "", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TqvResTableInfo table;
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
    TqvMemoryStream stream(c.rows.starts_with("<?xml") ? c.rows : file("NAME=\"T\" ITEMCOUNT=\"1\"", c.rows));
    try {
      TqvDBResXMLFiler(table).LoadStream(stream);
      ADD_FAILURE() << "accepted";
    } catch (const EqvFormatError &e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// A value is decoded once on every load and escaped once on every save: it keeps its text over
// any number of cycles, and the files stay byte for byte alike.
TEST(DBResXMLFiler, ValuesKeepTheirTextOverLoadAndSaveCycles) {
  const std::string values[] = {"A&B", "&amp;",        "&lt;&gt;", "&#38;", "&#x26;",  "\"quoted\" 'single'",
                                "<a>", "中文 & 表 <>", "a\r\nb",   "&",     "&&amp;;", "&apos;&quot;"};
  TqvResTableInfo table;
  table.Reset("T&amp;");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    TqvResRecordInfo &c = table.AddColumn();
    c.SetName("C" + std::to_string(i));
    c.Default = values[i];
    c.Remark = values[i];
    c.DisplayName = values[i];
  }
  std::string bytes = writeTable(table);
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    TqvResTableInfo loaded;
    readTable(bytes, loaded);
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
  const std::string handWritten =
      file("NAME='T' ITEMCOUNT='1'",
           "<ROWS><ROW NAME=\"A\" DEFAULT=\"A&amp;B\" REMARK='&lt;b&gt; &quot;中&quot;'/></ROWS>");
  TqvResTableInfo first;
  readTable(handWritten, first);
  EXPECT_EQ(first.Column(0).Default, "A&B");
  EXPECT_EQ(first.Column(0).Remark, "<b> \"中\"");
  const std::string firstSave = writeTable(first);
  TqvResTableInfo second;
  readTable(firstSave, second);
  EXPECT_EQ(second.Column(0).Default, "A&B");
  EXPECT_EQ(second.Column(0).Remark, "<b> \"中\"");
  EXPECT_EQ(writeTable(second), firstSave);
}
