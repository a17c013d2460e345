// Large tables in a grid and saving edited rows, on a private MariaDB server (bench/rows-bench.sh):
//   first 200 rows of a 1,000,000-row table
//     row source            TqvRowSource: its own connection, the first page
//     cursor                TqvRowCursor over SELECT * (the driver fetches the result first)
//     recordset             TqvRecordset opening the whole table (client side)
//   last row                the row source's last row (its page alone), after the count
//   save 1,000 edited rows  a recordset's UpdateBatch (one transaction, each row checked)
//     vs the mariadb client running the same UPDATE statements from a file in one transaction
// Goals: first 200 rows <= 100 ms; saving <= 2 x the client. The row source's peak cache is
// printed as pages of 200 rows.
#include "BenchRounds.h"
#include "BenchServer.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvRowCursor.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvDB/data/qvRowSource.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr long long kRows = 1'000'000;
constexpr int kEdited = 1000;
const char *const kDatabase = "rows_bench";

std::string port() {
  return benchserver::Port("bench/rows-bench.sh");
}

std::string connectionString() {
  return benchserver::ConnectionString(kDatabase, "bench/rows-bench.sh");
}

TqvConnectionPtr &admin() {
  static TqvConnectionPtr connection = [] {
    auto c = TqvConnection::Create();
    c->Open(
        std::string("DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; UID=root; PWD=; OPTION=3; PORT=") +
        port() + ";");
    c->Execute(std::string("DROP DATABASE IF EXISTS ") + kDatabase);
    c->Execute(std::string("CREATE DATABASE ") + kDatabase + " CHARACTER SET utf8mb4");
    c->Execute(std::string("USE ") + kDatabase);
    c->Execute("CREATE TABLE BIG (ID INT NOT NULL PRIMARY KEY, QTY INT NOT NULL, NAME VARCHAR(40) NOT NULL, "
               "PRICE DECIMAL(12,2) NOT NULL, CREATED DATETIME NOT NULL)");
    c->Execute("INSERT INTO BIG SELECT seq, seq * 7 % 100000, CONCAT('name-', seq), (seq % 100000) / 100, "
               "TIMESTAMP '2020-01-01 00:00:00' + INTERVAL seq SECOND FROM seq_1_to_" +
               std::to_string(kRows));
    c->Execute("CREATE TABLE EDITS (ID INT NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL)");
    c->Execute("INSERT INTO EDITS SELECT seq, CONCAT('edit-', seq) FROM seq_1_to_" + std::to_string(kEdited));
    return c;
  }();
  return connection;
}

template <class Work> void timed(const char *name, Work work) {
  admin();
  const auto start = std::chrono::steady_clock::now();
  work();
  benchrounds::Seconds()[name].push_back(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

std::size_t peakPages = 0;

void BM_RowSourceFirstRows(benchmark::State &state) {
  admin(); // the tables, made once
  for (auto _ : state)
    timed("row source, 200 rows", [] {
      TqvRowSourceOptions options;
      options.Table = "BIG";
      TqvRowSource source(connectionString(), options);
      benchmark::DoNotOptimize(source.WaitRow(199));
    });
}

void BM_CursorFirstRows(benchmark::State &state) {
  admin(); // the tables, made once
  for (auto _ : state)
    timed("cursor, 200 rows", [] {
      auto c = TqvConnection::Create();
      c->Open(connectionString());
      TqvRowCursor cursor(c, "SELECT * FROM BIG");
      std::vector<TqvVariant> row;
      for (int i = 0; i < 200 && cursor.Fetch(row); ++i) {
      }
    });
}

void BM_RecordsetFirstRows(benchmark::State &state) {
  admin(); // the tables, made once
  for (auto _ : state)
    timed("recordset, 200 rows", [] {
      auto c = TqvConnection::Create();
      c->Open(connectionString());
      TqvRecordset rs;
      rs.Open("SELECT * FROM BIG", c);
      benchmark::DoNotOptimize(rs.ValueAt(199, 0));
    });
}

void BM_RowSourceLastRow(benchmark::State &state) {
  admin(); // the tables, made once
  for (auto _ : state) {
    TqvRowSourceOptions options;
    options.Table = "BIG";
    options.CachePages = 8;
    TqvRowSource source(connectionString(), options);
    source.WaitRow(0);
    timed("row source, last row", [&] {
      const long long count = source.Count();
      benchmark::DoNotOptimize(source.WaitRow(count - 1));
    });
    // Forty jumps here and there, then a stretch read in order: the cache stays within its pages.
    for (long long i = 1; i <= 40; ++i)
      source.WaitRow((i * 48271) % kRows);
    for (long long i = 0; i < 4000; ++i)
      source.WaitRow(500000 + i);
    peakPages = std::max(peakPages, source.PeakCachedPages());
  }
}

void BM_RecordsetSave(benchmark::State &state) {
  admin(); // the tables, made once
  static int round = 0;
  for (auto _ : state) {
    auto c = TqvConnection::Create();
    c->Open(connectionString());
    TqvRecordset rs;
    rs.Open("SELECT ID, NAME FROM EDITS ORDER BY ID", c);
    ++round;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      rs.SetValue(1, "saved-" + std::to_string(round) + "-" + rs.Value(0).ToString());
      rs.Update();
    }
    timed("recordset save", [&] { rs.UpdateBatch(); });
  }
}

void BM_ClientSave(benchmark::State &state) {
  admin(); // the tables, made once
  static const TqvTempFolder folder("morwen-rowsbench-");
  static int round = 0;
  for (auto _ : state) {
    const std::string file = folder.Path() + "/updates.sql";
    {
      std::ofstream out(file);
      ++round;
      out << "START TRANSACTION;\n";
      for (int id = 1; id <= kEdited; ++id)
        out << "UPDATE EDITS SET NAME = 'client-" << round << "-" << id << "' WHERE ID = " << id << ";\n";
      out << "COMMIT;\n";
    }
    timed("mariadb < updates", [&] {
      const std::string command =
          "mariadb --no-defaults -h127.0.0.1 -P" + port() + " -uroot " + kDatabase + " < " + file;
      if (std::system(command.c_str()) != 0)
        throw std::runtime_error("failed: " + command);
    });
  }
}

} // namespace

int main(int argc, char **argv) {
  const benchrounds::Benchmark all[] = {
      {"BM_RowSourceFirstRows", BM_RowSourceFirstRows}, {"BM_CursorFirstRows", BM_CursorFirstRows},
      {"BM_RecordsetFirstRows", BM_RecordsetFirstRows}, {"BM_RowSourceLastRow", BM_RowSourceLastRow},
      {"BM_RecordsetSave", BM_RecordsetSave},           {"BM_ClientSave", BM_ClientSave}};
  if (benchrounds::RunRounds("RowsBench", argc, argv, all) != 0)
    return 1;
  auto &s = benchrounds::Seconds();
  std::printf("\nMedians (goals: first 200 rows <= 0.100 s; save <= 2 x the client):\n");
  for (const char *name : {"row source, 200 rows", "cursor, 200 rows", "recordset, 200 rows",
                           "row source, last row", "recordset save", "mariadb < updates"})
    if (s.count(name))
      std::printf("  %-24s %.3f s\n", name, benchrounds::Median(s[name]));
  benchrounds::PrintRatio("row source, 200 rows", "cursor, 200 rows");
  benchrounds::PrintRatio("recordset save", "mariadb < updates");
  std::printf("  row source cache peak: %zu pages of 200 rows (bound 8)\n", peakPages);
  return 0;
}
