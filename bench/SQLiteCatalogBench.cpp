// Reading every schema rowset of a 300-table SQLite database (20 columns, 3 indexes and 2 foreign
// keys per table) through a SQLite connection, beside `sqlite3 FILE .schema` of the same
// file. The database is generated with the sqlite3 program in a private temporary folder.
//
// Prints the ratio of the snapshot (on an open connection, and with opening the connection) to
// the sqlite3 program, which starts a process, opens the file and prints the CREATE texts. The
// snapshot reads the CREATE texts as .schema does; the one read through SQLite's pragmas is
// measured beside it.
#include "qvADO/qvConnection.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvDB/engines/SQLite/qvSQLiteCatalogReader.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr int tableCount = 300;
std::unique_ptr<TqvTempFolder> folder;
std::string file;

std::string connectionString() {
  return "Provider=SQLite;Data Source=" + file + ";";
}

// Table i has an id key, 19 more columns, 3 indexes and keys to the two tables before it.
void generate() {
  folder = std::make_unique<TqvTempFolder>("morwen-sqlite-bench-");
  file = folder->Path() + "/bench.db";
  const std::string script = folder->Path() + "/schema.sql";
  std::ofstream out(script);
  out << "BEGIN;\n";
  for (int t = 0; t < tableCount; ++t) {
    const std::string name = "t" + std::to_string(t);
    out << "CREATE TABLE " << name << " (id INTEGER PRIMARY KEY, code NVARCHAR(20) NOT NULL DEFAULT 'x'";
    for (int c = 2; c < 20; ++c)
      out << ", c" << c << (c % 3 == 0 ? " INT" : c % 3 == 1 ? " DECIMAL(12,2)" : " VARCHAR(50)");
    out << ", CONSTRAINT uq_" << name << " UNIQUE (code)";
    for (int k = 1; k <= 2 && t - k >= 0; ++k)
      out << ", CONSTRAINT fk_" << name << "_" << k << " FOREIGN KEY (c" << (k + 2) << ") REFERENCES t"
          << (t - k);
    out << ");\n";
    out << "CREATE INDEX ix_" << name << "_a ON " << name << " (c3, c4 DESC);\n";
    out << "CREATE INDEX ix_" << name << "_b ON " << name << " (c5);\n";
  }
  out << "COMMIT;\n";
  out.close();
  const std::string command = "sqlite3 '" + file + "' < '" + script + "'";
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("sqlite3 could not make the benchmark database: " + command);
}

void BM_SnapshotOpenConnection(benchmark::State &state) {
  TqvConnection connection;
  connection.Open(connectionString());
  for (auto _ : state) {
    auto cache = TqvSQLiteCatalogReader::Snapshot(connection, "");
    benchmark::DoNotOptimize(cache.get());
  }
}

void BM_SnapshotThroughPragmas(benchmark::State &state) {
  TqvConnection connection;
  connection.Open(connectionString());
  for (auto _ : state) {
    auto cache = TqvSQLiteCatalogReader::SnapshotThroughPragmas(connection, "");
    benchmark::DoNotOptimize(cache.get());
  }
}

void BM_SnapshotWithConnect(benchmark::State &state) {
  for (auto _ : state) {
    TqvConnection connection;
    connection.Open(connectionString());
    auto cache = TqvSQLiteCatalogReader::Snapshot(connection, "");
    benchmark::DoNotOptimize(cache.get());
  }
}

void BM_Sqlite3Schema(benchmark::State &state) {
  const std::string command = "sqlite3 '" + file + "' .schema >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("sqlite3 failed");
}

BENCHMARK(BM_SnapshotOpenConnection)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SnapshotThroughPragmas)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SnapshotWithConnect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Sqlite3Schema)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  try {
    generate();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto find = [&](const std::string &prefix) { return reporter.Time(prefix); };
    const double open = find("BM_SnapshotOpenConnection"), connect = find("BM_SnapshotWithConnect"),
                 pragmas = find("BM_SnapshotThroughPragmas"), schema = find("BM_Sqlite3Schema");
    if (schema > 0)
      std::cout << "\nSnapshot of " << tableCount << " tables / sqlite3 .schema: " << open / schema << " ("
                << open << " ms / " << schema << " ms); with connecting: " << connect / schema
                << "; through the pragmas: " << pragmas / schema << "\n";
  } catch (const std::exception &e) {
    std::cerr << "SQLiteCatalogBench: " << e.what() << "\n";
    benchmark::Shutdown();
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
