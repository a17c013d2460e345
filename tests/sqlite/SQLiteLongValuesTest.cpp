// Values longer than the first piece a column is read in arrive whole, through the SQLite3 ODBC
// driver on a database file in a private temporary folder.
#include "qvADO/qvConnection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace qvado;

TEST(SQLiteLongValues, TextAndBytesOfAnyLengthArriveWhole) {
  testsupport::TempDir dir;
  TqvConnection connection;
  connection.Open("DRIVER={SQLite3};Database=" + (dir / "long.db").string() + ";");
  // Lengths around the first piece (2048 units with its terminator) and far beyond it; a
  // two-byte character falls across the end of a piece.
  for (int length : {0, 1, 2046, 2047, 2048, 2049, 10000}) {
    SCOPED_TRACE(length);
    const std::string n = std::to_string(length);
    auto rs = connection.Execute("SELECT substr(replace(hex(zeroblob(" + n + ")), '00', 'ab'), 1, " + n +
                                 "), zeroblob(" + n + "), replace(hex(zeroblob(" + n + ")), '00', 'é')");
    ASSERT_TRUE(rs);
    const std::string text = rs->ValueAt(0, 0).ToString();
    EXPECT_EQ(text.size(), size_t(length));
    EXPECT_EQ(text.find_first_not_of("ab"), std::string::npos);
    const TqvVariant &bytes = rs->ValueAt(0, 1);
    EXPECT_EQ(bytes.IsBytes() ? std::get<TqvBytes>(bytes.value()).size() : bytes.ToString().size(),
              size_t(length));
    std::string wide;
    for (int i = 0; i < length; ++i)
      wide += "é";
    EXPECT_EQ(rs->ValueAt(0, 2).ToString(), wide);
  }
}
