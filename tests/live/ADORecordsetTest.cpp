// Client-side recordsets over MariaDB: values come back exactly (NULL apart from empty, binary
// bytes, Chinese text, exact decimals, dates), and rows added with AddNew go out as array-bound
// INSERTs inside the caller's transaction.
#include "LiveServer.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"

#include <gtest/gtest.h>

using livetest::ScratchDatabase;

namespace {

// One column of each kind the round trip checks: long text, binary, exact decimal, date and time,
// a one-bit flag, double and unsigned 64-bit.
const char *const createValues =
    "CREATE TABLE vals (id INT NOT NULL PRIMARY KEY, name VARCHAR(40), note MEDIUMTEXT,"
    " data BLOB, amount DECIMAL(20,6), at DATETIME, day DATE, flag BIT(1),"
    " ratio DOUBLE, big BIGINT UNSIGNED, code CHAR(4)) ENGINE=InnoDB";

// Each int is cast to unsigned char, so 0 and 255 land in the buffer as raw bytes.
TqvBytes bytes(std::initializer_list<int> values) {
  TqvBytes out;
  for (int v : values)
    out.push_back(static_cast<unsigned char>(v));
  return out;
}

// COUNT(*) must come back as an int64, or std::get throws.
long long countRows(TqvConnection &c, const std::string &table) {
  return std::get<std::int64_t>(c.Execute("SELECT COUNT(*) FROM " + table)->Value(0).value());
}

} // namespace

TEST(ADORecordset, ValuesSurviveARoundTripExactly) {
  ScratchDatabase db;
  auto c = db.Connect();
  c->Execute(createValues);

  // Includes a character outside the Basic Multilingual Plane, which takes four bytes in UTF-8.
  const std::string chinese = "中文测试：表结构 😀";
  // 70000 characters exceed what a TEXT column holds (65535 bytes), which is why note is
  // MEDIUMTEXT.
  const std::string longText(70000, 'x');
  // 5000 times a two-character word: 10000 characters, 30000 bytes in UTF-8.
  const std::string longChinese = [] {
    std::string s;
    for (int i = 0; i < 5000; ++i)
      s += "数据";
    return s;
  }();
  struct Row {
    int id;
    TqvVariant name, note, data, amount, at, day, flag, ratio, big, code;
  };
  // Rows mix NULL (an empty TqvVariant) with empty non-NULL values such as "" and an empty
  // TqvBytes so the two must stay apart; row 1 holds 18446744073709551615, the largest BIGINT
  // UNSIGNED, as text because it exceeds int64.
  const Row rows[] = {
      {1, chinese, "", bytes({0, 1, 255, 0, 128}), "12345678901234.123456", "2024-02-29 23:59:58",
       "1999-12-31", true, 0.1, std::string("18446744073709551615"), "ab"},
      {2, "", TqvVariant(), TqvBytes(), "-0.000001", TqvVariant(), TqvVariant(), false, TqvVariant(),
       std::int64_t(7), TqvVariant()},
      {3, TqvVariant(), longText, TqvVariant(), TqvVariant(), "2000-01-01 00:00:00", "2000-01-01",
       TqvVariant(), -2.5e300, TqvVariant(), "x"},
      {4, chinese, longChinese, bytes({10, 13, 0}), "0.000000", TqvVariant(), TqvVariant(), TqvVariant(),
       TqvVariant(), TqvVariant(), TqvVariant()},
  };

  TqvRecordset target;
  // WHERE 1=0 gives the column layout with no rows, so the recordset only serves to queue inserts.
  target.Open("SELECT * FROM vals WHERE 1=0", c);
  EXPECT_EQ(target.RecordCount(), 0);
  EXPECT_EQ(target.TableName(), "");
  // The batch is sent inside this transaction, so only the commit below makes the rows permanent.
  c->BeginTrans();
  for (const auto &r : rows) {
    target.AddNew();
    EXPECT_EQ(target.EditMode(), qvado::adEditAdd);
    target.SetValue("id", r.id);
    // Upper-case NAME checks that field names match regardless of case.
    target.SetValue("NAME", r.name);
    target.SetValue("note", r.note);
    target.SetValue("data", r.data);
    target.SetValue("amount", r.amount);
    target.SetValue("at", r.at);
    target.SetValue("day", r.day);
    target.SetValue("flag", r.flag);
    target.SetValue("ratio", r.ratio);
    target.SetValue("big", r.big);
    target.SetValue("code", r.code);
    // Update ends the row's edit but only queues it; nothing reaches the server before
    // UpdateBatch, hence four pending afterwards.
    target.Update();
    EXPECT_EQ(target.EditMode(), qvado::adEditNone);
  }
  EXPECT_EQ(target.PendingCount(), 4);
  target.UpdateBatch();
  c->CommitTrans();
  EXPECT_EQ(target.PendingCount(), 0);

  auto rs = c->Execute("SELECT * FROM vals ORDER BY id");
  ASSERT_EQ(rs->RecordCount(), 4);
  for (const auto &r : rows) {
    ASSERT_FALSE(rs->Eof());
    SCOPED_TRACE(r.id);
    EXPECT_EQ(rs->Value("name"), r.name);
    EXPECT_EQ(rs->Value("note"), r.note);
    EXPECT_EQ(rs->Value("data"), r.data.IsNull() ? TqvVariant() : r.data);
    EXPECT_EQ(rs->Value("amount"), r.amount);
    EXPECT_EQ(rs->Value("at"), r.at);
    EXPECT_EQ(rs->Value("day"), r.day);
    EXPECT_EQ(rs->Value("flag"), r.flag);
    EXPECT_EQ(rs->Value("ratio"), r.ratio);
    EXPECT_EQ(rs->Value("big"), r.big);
    EXPECT_EQ(rs->Value("code"), r.code);
    rs->MoveNext();
  }
  EXPECT_TRUE(rs->Eof());
  // Past the last row, reading a value throws.
  EXPECT_THROW(rs->Value(0), EqvError);
  // DECIMAL maps to adNumeric, BLOB to adLongVarBinary and VARCHAR to the wide adVarWChar.
  EXPECT_EQ(rs->Field(rs->FindField("amount")).Type, qvado::adNumeric);
  EXPECT_EQ(rs->Field(rs->FindField("data")).Type, qvado::adLongVarBinary);
  EXPECT_EQ(rs->Field(rs->FindField("name")).Type, qvado::adVarWChar);
  // An unknown name gives -1 rather than throwing.
  EXPECT_EQ(rs->FindField("missing"), -1);
}

TEST(ADORecordset, PlainSQLLiteralsReadBackAsTheSameText) {
  ScratchDatabase db;
  auto c = db.Connect();
  c->Execute(createValues);
  // The doubled quote inside the SQL literal stands for one single quote, which is how it reads
  // back.
  c->Execute("INSERT INTO vals (id, name, note) VALUES (1, '中文 ''quoted''', '')");
  auto rs = c->Execute("SELECT name, note, data FROM vals");
  EXPECT_EQ(rs->Value(0), TqvVariant("中文 'quoted'"));
  EXPECT_EQ(rs->Value(1), TqvVariant(""));
  // data was left out of the INSERT and reads as NULL, while note was given '' and stays an empty
  // string.
  EXPECT_TRUE(rs->Value(2).IsNull());
}

TEST(ADORecordset, ArrayBoundInsertsCrossChunksAndFollowTheTransaction) {
  ScratchDatabase db;
  auto c = db.Connect();
  c->Execute("CREATE TABLE many (id INT NOT NULL PRIMARY KEY, label VARCHAR(30) DEFAULT 'dflt', n BIGINT)"
             " ENGINE=InnoDB");
  TqvRecordset rs;
  rs.Open("SELECT * FROM many", c);
  const int count = 2500; // more than one parameter array
  c->BeginTrans();
  // This pass never calls Update; the count check below shows every row, the last one still being
  // edited included, goes out with UpdateBatch.
  for (int i = 0; i < count; ++i) {
    rs.AddNew();
    rs.SetValue("id", i);
    if (i % 3 == 0) // fields never set are left to their default
      rs.SetValue("label", "行" + std::to_string(i));
    // Every fifth row gets NULL in n, the rest i times 10^9, which passes the 32-bit range from i
    // = 3 on (3000000000 > 2147483647).
    rs.SetValue("n", i % 5 == 0 ? TqvVariant() : TqvVariant(std::int64_t(i) * std::int64_t(1000000000)));
  }
  rs.UpdateBatch();
  EXPECT_EQ(countRows(*c, "many"), count);
  // The inserts ran on the caller's transaction, so rolling it back removes all 2500.
  c->RollbackTrans();
  EXPECT_EQ(countRows(*c, "many"), 0);

  c->BeginTrans();
  rs.Close();
  // Reopening gives a fresh recordset for the second pass, which calls Update on every row.
  rs.Open("SELECT * FROM many", c);
  for (int i = 0; i < count; ++i) {
    rs.AddNew();
    rs.SetValue("id", i);
    if (i % 3 == 0)
      rs.SetValue("label", "行" + std::to_string(i));
    rs.SetValue("n", i % 5 == 0 ? TqvVariant() : TqvVariant(std::int64_t(i) * std::int64_t(1000000000)));
    rs.Update();
  }
  rs.UpdateBatch();
  c->CommitTrans();
  // Id 0 is a multiple of 3 and 5, so it has a label and NULL n; id 1 got no label and takes the
  // default dflt; 2499 = 3 × 833 has a label and n = 2499 × 10^9.
  auto check = c->Execute("SELECT id, label, n FROM many WHERE id IN (0, 1, 2499) ORDER BY id");
  ASSERT_EQ(check->RecordCount(), 3);
  EXPECT_EQ(check->Value("label"), TqvVariant("行0"));
  EXPECT_TRUE(check->Value("n").IsNull());
  check->MoveNext();
  EXPECT_EQ(check->Value("label"), TqvVariant("dflt"));
  EXPECT_EQ(check->Value("n"), TqvVariant(std::int64_t(1000000000)));
  check->MoveNext();
  EXPECT_EQ(check->Value("n"), TqvVariant(std::int64_t(2499) * std::int64_t(1000000000)));
}

TEST(ADORecordset, AFailingBatchReportsTheServerErrorAndKeepsItsRows) {
  ScratchDatabase db;
  auto c = db.Connect();
  c->Execute("CREATE TABLE k (id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB");
  TqvRecordset rs;
  rs.Open("SELECT * FROM k", c);
  c->BeginTrans();
  // The second 2 breaks the primary key, so the server rejects the batch.
  for (int id : {1, 2, 2}) {
    rs.AddNew();
    rs.SetValue(0, id);
  }
  try {
    rs.UpdateBatch();
    FAIL() << "duplicate key accepted";
  } catch (const EqvDatabaseError &e) {
    EXPECT_NE(std::string(e.what()).find("Duplicate"), std::string::npos) << e.what();
  }
  // Rolling back leaves the queue alone: all three rows stay pending until CancelBatch.
  c->RollbackTrans();
  EXPECT_EQ(rs.PendingCount(), 3);
  rs.CancelBatch();
  EXPECT_EQ(rs.PendingCount(), 0);
  // CancelBatch also drops the added rows, leaving the recordset as empty as when opened.
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(countRows(*c, "k"), 0);
}

TEST(ADORecordset, CancelUpdateDropsTheRowBeingAdded) {
  ScratchDatabase db;
  auto c = db.Connect();
  c->Execute("CREATE TABLE k (id INT NOT NULL PRIMARY KEY)");
  c->Execute("INSERT INTO k VALUES (1), (2)");
  TqvRecordset rs;
  rs.Open("SELECT * FROM k ORDER BY id", c);
  // The cursor sits on id 2 before AddNew, so CancelUpdate must bring it back there.
  rs.MoveNext();
  rs.AddNew();
  rs.SetValue("id", 3);
  // The row being added already counts in RecordCount before it is saved.
  EXPECT_EQ(rs.RecordCount(), 3);
  rs.CancelUpdate();
  EXPECT_EQ(rs.EditMode(), qvado::adEditNone);
  EXPECT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Value("id"), TqvVariant(2));
  rs.SetValue("id", 5); // a row read: its edit begins, and CancelUpdate undoes it
  EXPECT_EQ(rs.EditMode(), qvado::adEditInProgress);
  rs.CancelUpdate();
  // The value read, 2, comes back in place of the 5 that was set.
  EXPECT_EQ(rs.Value("id"), TqvVariant(2));
  EXPECT_EQ(rs.EditMode(), qvado::adEditNone);
  rs.UpdateBatch(); // nothing pending: nothing sent
  EXPECT_EQ(countRows(*c, "k"), 2);
}
