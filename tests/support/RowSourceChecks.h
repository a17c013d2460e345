#pragma once
// Checks of reading a table a page at a time (TqvRowSource), the same on every engine the tests
// reach. The caller makes R (ID INT PRIMARY KEY, NAME <text of 50>) holding the rows
// ID 1..2500, NAME 'n<ID>' except ID 7, whose NAME is 'a%_b!'.
#include "qvADO/qvConnection.h"
#include "qvCore/text/qvErrors.h"
#include "qvDB/data/qvRowSource.h"

#include <chrono>
#include <gtest/gtest.h>

namespace rowsourcechecks {

constexpr long long kRows = 2500;

inline long long id(const TqvRowSource::Row &row) {
  return std::stoll(row[0].ToString());
}

// The first page at once, the count, the last row without the ones before, every row in order
// with no more pages held than allowed, and a row past the end refused.
inline void PagesInOrderWithinTheCache(const std::string &connectionString) {
  TqvRowSourceOptions options;
  options.Table = "R";
  options.PageRows = 100;
  options.CachePages = 4;
  TqvRowSource source(connectionString, options);
  EXPECT_EQ(id(source.WaitRow(0)), 1);
  ASSERT_EQ(source.Fields().size(), 2u);
  EXPECT_EQ(source.Count(), kRows);
  EXPECT_EQ(id(source.WaitRow(kRows - 1)), kRows);
  for (long long i = 0; i < kRows; ++i)
    ASSERT_EQ(id(source.WaitRow(i)), i + 1) << i;
  EXPECT_LE(source.PeakCachedPages(), 4u);
  EXPECT_THROW(source.WaitRow(kRows), EqvListError);
  EXPECT_EQ(source.Error(), "");
}

// The server sorts and filters: descending by ID; the rows whose NAME holds "%_" taken
// literally (only ID 7), and whose NAME holds "n24" (n24, n240..n249, n2400..n2499).
inline void SortedAndFilteredByTheServer(const std::string &connectionString) {
  TqvRowSourceOptions descending;
  descending.Table = "R";
  descending.OrderColumn = "ID";
  descending.Descending = true;
  TqvRowSource source(connectionString, descending);
  EXPECT_EQ(id(source.WaitRow(0)), kRows);
  EXPECT_EQ(id(source.WaitRow(kRows - 1)), 1);

  TqvRowSourceOptions literal;
  literal.Table = "R";
  literal.FilterColumn = "NAME";
  literal.FilterText = "%_";
  TqvRowSource filtered(connectionString, literal);
  EXPECT_EQ(filtered.Count(), 1);
  EXPECT_EQ(id(filtered.WaitRow(0)), 7);

  literal.FilterText = "n24";
  TqvRowSource some(connectionString, literal);
  EXPECT_EQ(some.Count(), 111);
}

// Reading goes on its own connection: the caller's connection works meanwhile, and dropping
// the source while it counts returns promptly.
inline void ReadsBesideTheCallersConnection(const std::string &connectionString, TqvConnection &mine) {
  const auto start = std::chrono::steady_clock::now();
  {
    TqvRowSourceOptions options;
    options.Table = "R";
    TqvRowSource source(connectionString, options);
    const auto q = [&](const char *name) { return mine.QuoteIdentifier(name); };
    EXPECT_EQ(mine.ExecuteParams("UPDATE " + q("R") + " SET " + q("NAME") + " = ? WHERE " + q("ID") + " = ?",
                                 {"mine", 1}),
              1);
    EXPECT_EQ(source.WaitRow(0)[1].ToString().empty(), false);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace rowsourcechecks
