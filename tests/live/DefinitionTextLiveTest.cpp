// Text in a definition file reaches the database as the file means it: defaults written with
// entities or character references, in any quoting XML allows, are built decoded.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

TEST(DefinitionTextLive, EntitiesInDefaultsReachTheDatabaseDecoded) {
  ScratchDatabase db("deftext");
  testsupport::TempDir dir;
  const auto folder = dir / "defs";
  std::filesystem::create_directories(folder);
  // Written by hand: single quotes, attributes on several lines, entities and references.
  testsupport::writeFile(
      folder / "Marks.qv",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<QV NAME=\"QV\" DISPLAYNAME=\"QV DEFINE FILE\" TYPE=\"DB\" VERSION=\"1.0\">\r\n"
      "  <TABLE NAME='Marks' ITEMCOUNT='3' INDEXCOUNT='0' CONSTRAINTCOUNT='0'>\r\n"
      "    <ROWS>\r\n"
      "      <ROW NAME=\"Id\" TYPENAME=\"int\" ALLOWNULL=\"0\" INDEX=\"0\"/>\r\n"
      "      <ROW NAME=\"Code\" TYPENAME=\"varchar\" LENGTH=\"20\" INDEX=\"1\"\r\n"
      "           DEFAULT=\"'A&amp;B'\" REMARK=\"x &amp; y &lt;z&gt;\"/>\r\n"
      "      <ROW NAME = 'Label' TYPENAME = 'nvarchar' LENGTH = '20' INDEX = '2'\r\n"
      "           DEFAULT = '&apos;&#x4E2D;&#38;&quot;&apos;' REMARK = '&#20013;&amp;'/>\r\n"
      "    </ROWS>\r\n"
      "    <TABLEINDEXS/>\r\n"
      "    <TABLECONSTRAINTS/>\r\n"
      "  </TABLE>\r\n"
      "  <HISTORY/>\r\n"
      "</QV>\r\n");
  const auto build = runCli({"build", "--folder", folder.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err << build.out;

  auto connection = db.Connect();
  auto columns = connection->Execute(
      "SELECT GROUP_CONCAT(CONCAT_WS('|', COLUMN_NAME, COLUMN_DEFAULT) ORDER BY "
      "ORDINAL_POSITION SEPARATOR '\\n') FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
      "UPPER(TABLE_NAME) = 'MARKS'");
  EXPECT_EQ(columns->Value(0).ToString(), "Id\nCode|'A&B'\nLabel|'中&\"'");

  // A row inserted without values takes the defaults as written.
  const std::string table =
      connection->Execute("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()")
          ->Value(0)
          .ToString();
  connection->Execute("INSERT INTO `" + table + "` (Id) VALUES (1)");
  auto row = connection->Execute("SELECT Code, Label FROM `" + table + "`");
  EXPECT_EQ(row->Value(0).ToString(), "A&B");
  EXPECT_EQ(row->Value(1).ToString(), "中&\"");
}
