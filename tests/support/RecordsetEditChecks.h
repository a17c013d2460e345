#pragma once
// Checks of changing rows through a recordset, run the same way on every engine the tests reach.
// The caller makes, in its engine's words:
//   E (ID <integer identity primary key>, NAME <text of 50>, DATA <binary>, AMOUNT DECIMAL(12,2))
//     holding rows 1 'one', 2 'two', 3 'three' (DATA and AMOUNT NULL)
//   F (E_ID INT, NOTE <text of 50>) without any key, holding (1, 'f')
// and gives a second connection to check what the first one saved.
#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/text/qvSysUtils.h"
#include "support/RowsText.h"

#include <gtest/gtest.h>

namespace editchecks {

inline std::string Rows(TqvConnection &c, const std::string &sql) {
  return testsupport::RowsText(c.Execute(sql).get());
}

inline void MoveTo(TqvRecordset &rs, const std::string &field, const std::string &value) {
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    if (rs.Value(field).ToString() == value)
      return;
  FAIL() << "no row with " << field << " = " << value;
}

// Edit, delete and insert through a recordset of the whole table, in one save; NULL, empty
// text, CJK, binary and decimals round-trip; the new row's identity comes back.
inline void EditInsertDelete(const TqvConnectionPtr &c, TqvConnection &check) {
  TqvRecordset rs;
  rs.Open("SELECT ID, NAME, DATA, AMOUNT FROM E ORDER BY ID", c);
  std::string why;
  ASSERT_TRUE(rs.CanChangeRows(&why)) << why;
  EXPECT_TRUE(rs.Field(0).KeyColumn);
  EXPECT_FALSE(rs.Field(1).KeyColumn);
  EXPECT_TRUE(rs.Field(0).AutoIncrement);
  MoveTo(rs, "ID", "1");
  rs.SetValue("NAME", "第一 «one»");
  rs.SetValue("DATA", TqvBytes{0, 7, 255});
  rs.SetValue("AMOUNT", "1234567890.25");
  rs.Update();
  EXPECT_EQ(rs.OriginalValue(1).ToString(), "one");
  MoveTo(rs, "ID", "2");
  rs.SetValue("NAME", "");
  rs.Update();
  MoveTo(rs, "ID", "3");
  rs.Delete();
  // A row being added and deleted at once is just dropped; the row before it stays.
  rs.AddNew();
  rs.SetValue("NAME", "dropped");
  rs.Delete();
  EXPECT_EQ(rs.RecordCount(), 2);
  rs.AddNew();
  rs.SetValue("NAME", "新");
  rs.Update();
  EXPECT_EQ(rs.PendingCount(), 4);
  rs.UpdateBatch();
  EXPECT_EQ(rs.PendingCount(), 0);
  rs.MoveLast();
  EXPECT_FALSE(rs.Value("ID").IsNull()); // read back
  const std::string newId = rs.Value("ID").ToString();
  EXPECT_EQ(Rows(check, "SELECT ID, NAME, AMOUNT FROM E ORDER BY ID"),
            "1|第一 «one»|1234567890.25\n2||\n" + newId + "|新|\n");
  EXPECT_EQ(Rows(check, "SELECT COUNT(*) FROM E WHERE AMOUNT IS NULL"), "2\n");
  EXPECT_EQ(Rows(check, "SELECT COUNT(*) FROM E WHERE NAME = '' AND ID = 2"), "1\n"); // empty, not NULL
  auto data = check.Execute("SELECT DATA FROM E WHERE ID = 1");
  EXPECT_EQ(std::get<TqvBytes>(data->ValueAt(0, 0).value()), (TqvBytes{0, 7, 255}));
}

// A query of one table with aliases changes that table.
inline void AliasedQuery(const TqvConnectionPtr &c, TqvConnection &check) {
  TqvRecordset rs;
  rs.Open("SELECT t.NAME AS N, t.ID AS K FROM E t WHERE t.ID >= 2 ORDER BY t.ID", c);
  std::string why;
  ASSERT_TRUE(rs.CanChangeRows(&why)) << why;
  MoveTo(rs, "K", "2");
  rs.SetValue("N", "zwei");
  rs.Update();
  rs.UpdateBatch();
  EXPECT_EQ(Rows(check, "SELECT NAME FROM E WHERE ID = 2"), "zwei\n");
}

// Rows of a join, and of a table without a key, cannot be changed, and say why.
inline void ReadOnlyResults(const TqvConnectionPtr &c) {
  TqvRecordset join;
  join.Open("SELECT E.ID, E.NAME, F.NOTE FROM E JOIN F ON F.E_ID = E.ID", c);
  std::string why;
  EXPECT_FALSE(join.CanChangeRows(&why));
  EXPECT_NE(why.find("several tables"), std::string::npos) << why;
  join.MoveFirst();
  EXPECT_THROW(join.SetValue(1, "x"), EqvError);
  EXPECT_THROW(join.Delete(), EqvError);

  TqvRecordset keyless;
  keyless.Open("SELECT E_ID, NOTE FROM F", c);
  EXPECT_FALSE(keyless.CanChangeRows(&why));
  EXPECT_NE(why.find("neither a primary key nor a unique key"), std::string::npos) << why;
  keyless.MoveFirst();
  EXPECT_THROW(keyless.SetValue(1, "x"), EqvError);
}

// A row another session changed since it was read makes the whole save fail: the change to
// another row in the same save is not applied either, and the changes stay to be cancelled.
inline void ConflictAppliesNothing(const TqvConnectionPtr &c, TqvConnection &other) {
  TqvRecordset rs;
  rs.Open("SELECT ID, NAME FROM E ORDER BY ID", c);
  MoveTo(rs, "ID", "1");
  rs.SetValue("NAME", "mine");
  rs.Update();
  MoveTo(rs, "ID", "2");
  rs.SetValue("NAME", "mine too");
  rs.Update();
  EXPECT_EQ(other.ExecuteParams("UPDATE E SET NAME = ? WHERE ID = ?", {"theirs", 2}), 1);
  try {
    rs.UpdateBatch();
    FAIL() << "no conflict";
  } catch (const EqvRowConflict &e) {
    // The row as the server names its table and key (PostgreSQL: in lower case).
    EXPECT_NE(FindText(e.what(), "ID=2"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("nothing of this save was applied"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Rows(other, "SELECT NAME FROM E WHERE ID IN (1, 2) ORDER BY ID"), "one\ntheirs\n");
  EXPECT_EQ(rs.PendingCount(), 2);
  rs.CancelBatch();
  MoveTo(rs, "ID", "1");
  EXPECT_EQ(rs.Value("NAME").ToString(), "one");
  // A row deleted meanwhile is a conflict too.
  TqvRecordset again;
  again.Open("SELECT ID, NAME FROM E ORDER BY ID", c);
  MoveTo(again, "ID", "3");
  again.Delete();
  EXPECT_EQ(other.ExecuteParams("DELETE FROM E WHERE ID = ?", {3}), 1);
  EXPECT_THROW(again.UpdateBatch(), EqvRowConflict);
}

} // namespace editchecks
