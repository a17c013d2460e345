// Data packages against the engine's own tools, on one table of 1,000,000 narrow rows
// (id int, qty int, name varchar(40), price decimal(12,2), created datetime, parent int null)
// on the private MariaDB server (bench/package-bench.sh starts one):
//
//   export: ExportData into a package          vs  mysqldump of the table piped through gzip -6
//   import: ImportData of that package          vs  the mariadb client loading the dump
//                                                and LOAD DATA INFILE of the same rows
//
// Every import starts from the same empty table (dropped and created again). After the runs
// the ratios are printed.
#include "qvADO/qvConnection.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvDB/registry/qvDBResControllers.h"

#include "BenchRounds.h"
#include "BenchServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long long kRows = 1'000'000;
const char *const kDatabase = "package_bench";
const char *const kTableDDL =
    "CREATE TABLE `BENCH` (`ID` INT NOT NULL PRIMARY KEY, `QTY` INT NOT NULL, "
    "`NAME` VARCHAR(40) NOT NULL, `PRICE` DECIMAL(12,2) NOT NULL, `CREATED` DATETIME NOT "
    "NULL, `PARENT` INT NULL)";

std::string port() {
  return benchserver::Port("bench/package-bench.sh");
}

std::string connectionString() {
  return benchserver::ConnectionString(kDatabase, "bench/package-bench.sh");
}

std::string client(const char *program) {
  return std::string(program) + " --no-defaults -h127.0.0.1 -P" + port() + " -uroot";
}

// A folder of the run's own, removed with everything in it when the program ends.
const fs::path &workFolder() {
  static const TqvTempFolder folder("morwen-pkgbench-");
  static const fs::path path = folder.Path();
  return path;
}

void shell(const std::string &command) {
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("failed: " + command);
}

TqvConnectionPtr &admin() {
  static TqvConnectionPtr connection = [] {
    auto c = TqvConnection::Create();
    c->Open(benchserver::ConnectionString("", "bench/package-bench.sh"));
    c->Execute(std::string("DROP DATABASE IF EXISTS ") + kDatabase, nullptr, qvado::adExecuteNoRecords);
    c->Execute(std::string("CREATE DATABASE ") + kDatabase + " CHARACTER SET utf8mb4", nullptr,
               qvado::adExecuteNoRecords);
    c->Execute(std::string("USE ") + kDatabase, nullptr, qvado::adExecuteNoRecords);
    c->Execute(kTableDDL, nullptr, qvado::adExecuteNoRecords);
    c->Execute(
        "INSERT INTO `BENCH` SELECT seq, seq * 7 % 100000, CONCAT('name-', seq, '-', REPEAT('x', seq % 20)), "
        "(seq % 100000) / 100 + 0.01, TIMESTAMP '2020-01-01 00:00:00' + INTERVAL seq SECOND, "
        "IF(seq % 10 = 0, NULL, seq % 1000) FROM seq_1_to_" +
            std::to_string(kRows),
        nullptr, qvado::adExecuteNoRecords);
    c->Execute("CREATE TABLE `SOURCE_COPY` LIKE `BENCH`", nullptr, qvado::adExecuteNoRecords);
    c->Execute("INSERT INTO `SOURCE_COPY` SELECT * FROM `BENCH`", nullptr, qvado::adExecuteNoRecords);
    return c;
  }();
  return connection;
}

void emptyTable() {
  admin()->Execute("DROP TABLE IF EXISTS `BENCH`", nullptr, qvado::adExecuteNoRecords);
  admin()->Execute(kTableDDL, nullptr, qvado::adExecuteNoRecords);
}

void checkLoaded() {
  auto rows =
      admin()->Execute("SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', `ID`, `QTY`, `NAME`, `PRICE`, `CREATED`, "
                       "IFNULL(`PARENT`, 'null')))) FROM `BENCH`");
  static std::string expected;
  const std::string got = rows->ValueAt(0, 0).ToString() + "/" + rows->ValueAt(0, 1).ToString();
  if (expected.empty()) {
    auto source = admin()->Execute("SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', `ID`, `QTY`, `NAME`, `PRICE`, "
                                   "`CREATED`, IFNULL(`PARENT`, 'null')))) FROM `SOURCE_COPY`");
    expected = source->ValueAt(0, 0).ToString() + "/" + source->ValueAt(0, 1).ToString();
  }
  if (got != expected)
    throw std::runtime_error("the table holds " + got + ", expected " + expected);
}

// The wall-clock seconds of every run of each measurement.
std::unique_ptr<TqvDBResController> controller() {
  RegisterControllerClasses();
  auto c = CreateController("MySQL");
  c->Builder().SetConnectionString(connectionString());
  return c;
}

const std::string packageFile() {
  return (workFolder() / "bench.qdf").string();
}
const std::string dumpFile() {
  return (workFolder() / "bench.sql").string();
}
const std::string rowsFile() {
  return (workFolder() / "bench.tsv").string();
}

template <typename Work>
void timed(benchmark::State &state, const char *name, Work work, bool before = false) {
  admin();
  benchrounds::TimeIterations(state, name, work, [=] {
    if (before)
      emptyTable();
  });
  if (before)
    checkLoaded();
  state.counters["rows/s"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PackageExport(benchmark::State &state) {
  timed(state, "package export", [] {
    auto c = controller();
    const TqvStringArray names{"BENCH"};
    if (c->ExportData(packageFile(), &names) != 1)
      throw std::runtime_error("nothing exported");
  });
  state.counters["package MB"] = double(fs::file_size(packageFile())) / 1e6;
}

void BM_MysqldumpGzip(benchmark::State &state) {
  timed(state, "mysqldump | gzip -6",
        [] { shell(client("mysqldump") + " " + kDatabase + " BENCH | gzip -6 > " + dumpFile() + ".gz"); });
  state.counters["dump.gz MB"] = double(fs::file_size(dumpFile() + ".gz")) / 1e6;
  shell("gzip -dc " + dumpFile() + ".gz > " + dumpFile());
}

void BM_PackageImport(benchmark::State &state) {
  timed(
      state, "package import",
      [] {
        auto c = controller();
        if (c->ImportData(packageFile(), nullptr, true) != 1)
          throw std::runtime_error("nothing imported");
      },
      true);
}

void BM_MariadbClientLoad(benchmark::State &state) {
  timed(
      state, "mariadb < dump", [] { shell(client("mariadb") + " " + kDatabase + " < " + dumpFile()); }, true);
}

void BM_LoadDataInfile(benchmark::State &state) {
  static bool written = false;
  if (!written) {
    admin()->Execute("SELECT * FROM `SOURCE_COPY` INTO OUTFILE '" + rowsFile() + "'", nullptr,
                     qvado::adExecuteNoRecords);
    written = true;
  }
  timed(
      state, "LOAD DATA INFILE",
      [] {
        admin()->Execute("LOAD DATA INFILE '" + rowsFile() + "' INTO TABLE `BENCH`", nullptr,
                         qvado::adExecuteNoRecords);
      },
      true);
}

} // namespace

// --rounds=N runs the whole set N times (the machine may be busy with other work: rounds
// interleave the measurements, and the medians are compared).
int main(int argc, char **argv) {
  // Registered round by round, so that the measurements of a round run one after another.
  const benchrounds::Benchmark all[] = {{"BM_PackageExport", BM_PackageExport},
                                        {"BM_MysqldumpGzip", BM_MysqldumpGzip},
                                        {"BM_PackageImport", BM_PackageImport},
                                        {"BM_MariadbClientLoad", BM_MariadbClientLoad},
                                        {"BM_LoadDataInfile", BM_LoadDataInfile}};
  if (benchrounds::RunRounds("PackageBench", argc, argv, all) != 0)
    return 1;
  std::printf(
      "\nRatios (goal: export <= 1 x mysqldump | gzip; import <= 1 x mariadb client, <= 1.5 x LOAD DATA):\n");
  benchrounds::PrintRatio("package export", "mysqldump | gzip -6");
  benchrounds::PrintRatio("package import", "mariadb < dump");
  benchrounds::PrintRatio("package import", "LOAD DATA INFILE");
  return 0;
}
