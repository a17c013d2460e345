#pragma once
// Checks of statements with parameters and of cancelling, run the same way on every engine the
// tests reach (SQLite files, the private MariaDB server). The caller makes the table
//   P (ID INT PRIMARY KEY, NAME <text of 50>, DATA <binary>, AMOUNT DECIMAL(12,4))
// in its engine's words.
#include "qvADO/qvConnection.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvRowCursor.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace stmtchecks {

// Rows go in and out through parameters: NULL, empty text, CJK, binary, decimals, and the
// affected-row counts of UPDATE and DELETE.
inline void ParametersRoundTrip(TqvConnection &c) {
  const TqvBytes bytes = {0, 1, 254, 255, 0};
  EXPECT_EQ(c.ExecuteParams("INSERT INTO P (ID, NAME, DATA, AMOUNT) VALUES (?, ?, ?, ?)",
                            {1, "商品 «one»", bytes, "12345678.1234"}),
            1);
  EXPECT_EQ(c.ExecuteParams("INSERT INTO P (ID, NAME, DATA, AMOUNT) VALUES (?, ?, ?, ?)",
                            {2, "", TqvVariant(), TqvVariant()}),
            1);
  EXPECT_EQ(c.ExecuteParams("INSERT INTO P (ID, NAME) VALUES (?, ?)", {3, TqvVariant()}), 1);
  EXPECT_EQ(c.ExecuteParams("UPDATE P SET AMOUNT = ? WHERE ID >= ?", {"0.5", 2}), 2);
  EXPECT_EQ(c.ExecuteParams("DELETE FROM P WHERE ID = ?", {99}), 0);

  TqvRowCursor cursor(c.shared_from_this(), "SELECT ID, NAME, DATA, AMOUNT FROM P WHERE ID <= ? ORDER BY ID",
                      {2});
  std::vector<TqvVariant> row;
  ASSERT_TRUE(cursor.Fetch(row));
  EXPECT_EQ(row[1].ToString(), "商品 «one»");
  ASSERT_TRUE(row[2].IsBytes());
  EXPECT_EQ(std::get<TqvBytes>(row[2].value()), bytes);
  EXPECT_EQ(row[3].ToString().substr(0, 13), "12345678.1234");
  ASSERT_TRUE(cursor.Fetch(row));
  EXPECT_TRUE(row[1].IsText());
  EXPECT_EQ(row[1].ToString(), ""); // empty, not NULL
  EXPECT_TRUE(row[2].IsNull());
  EXPECT_FALSE(cursor.Fetch(row)); // the parameter held the third row back
}

// A statement that runs long is stopped by Cancel from another thread, promptly, with a clear
// error; the connection works on afterwards.
inline void CancelStopsALongStatement(const TqvConnectionPtr &c, const std::string &longQuery) {
  std::string error;
  bool cancelled = false;
  const auto start = std::chrono::steady_clock::now();
  std::thread worker([&] {
    try {
      c->Execute(longQuery);
    } catch (const EqvStatementCancelled &e) {
      cancelled = true;
      error = e.what();
    } catch (const std::exception &e) {
      error = e.what();
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  c->Cancel();
  worker.join();
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(cancelled) << error;
  EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
  EXPECT_LT(waited, std::chrono::seconds(10)); // the query itself would run far longer
  EXPECT_EQ(c->ExecuteParams("UPDATE P SET NAME = ? WHERE ID = ?", {"after", 1}), 1);
  c->Cancel(); // nothing runs: nothing happens
  EXPECT_EQ(c->ExecuteParams("UPDATE P SET NAME = ? WHERE ID = ?", {"again", 1}), 1);
}

} // namespace stmtchecks
