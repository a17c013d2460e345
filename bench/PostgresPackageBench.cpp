// Data packages on PostgreSQL against its own tools, on one table of 1,000,000 narrow rows
// (id int, name varchar(40), qty int, price numeric(10,2), created timestamp) on a private
// server (bench/with-postgres.sh starts one):
//
//   import: ImportData of a package (COPY FROM STDIN over libpq)  vs  psql's \copy FROM a file of the rows
//           and, to tell the load from the package's extraction and checks, the load of the
//           extracted row file alone (ImportTableData)
//   export: ExportData into a package (COPY TO STDOUT over libpq)  vs  pg_dump -Fc of the table
//
// Every import starts from the same empty table (dropped and created again) and is checked
// against the source rows. After the runs the ratios are printed.
//
//   bench/with-postgres.sh PostgresPackageBench [BUILD_DIR] [--rounds=N]
#include "qvADO/qvConnection.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvDB/registry/qvDBResControllers.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr long long kRows = 1'000'000;
const char *const kDatabase = "package_bench";
const char *const kScript = "bench/with-postgres.sh";
const char *const kTableDDL = "CREATE TABLE bench (id int NOT NULL PRIMARY KEY, name varchar(40) NOT NULL, "
                              "qty int NOT NULL, price numeric(10,2) NOT NULL, created timestamp NOT NULL)";

// The server's port (bench/with-postgres.sh names its folder in MORWEN_BENCH_POSTGRES).
std::string port() {
  const char *dir = std::getenv("MORWEN_BENCH_POSTGRES");
  if (!dir || !*dir)
    throw std::runtime_error(std::string("MORWEN_BENCH_POSTGRES is not set: run ") + kScript);
  std::ifstream in(std::string(dir) + "/port");
  std::string value;
  std::getline(in, value);
  return value;
}

std::string connectionString(const std::string &database) {
  return "Provider=PostgreSQL;Server=127.0.0.1;Port=" + port() + ";Database=" + database +
         ";User ID=postgres;Password=;";
}

// The PostgreSQL client programs of the newest installed version (psql, pg_dump).
std::string tool(const char *program) {
  std::string newest;
  for (const auto &entry : fs::directory_iterator("/usr/lib/postgresql"))
    if (fs::exists(entry.path() / "bin" / program) && entry.path().string() > newest)
      newest = entry.path().string();
  const std::string path = newest.empty() ? std::string(program) : newest + "/bin/" + program;
  return path + " -h 127.0.0.1 -p " + port() + " -U postgres";
}

const fs::path &workFolder() {
  static const TqvTempFolder folder("morwen-pgbench-");
  static const fs::path path = folder.Path();
  return path;
}

void shell(const std::string &command) {
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("failed: " + command);
}

std::string packageFile() {
  return (workFolder() / "bench.qdf").string();
}
std::string rowsFile() {
  return (workFolder() / "bench.tsv").string();
}
std::string rowFile() {
  return (workFolder() / "bench.qvr").string();
}
std::string dumpFile() {
  return (workFolder() / "bench.dump").string();
}

void run(TqvConnection &connection, const std::string &sql) {
  connection.Execute(sql, nullptr, qvado::adExecuteNoRecords);
}

TqvConnectionPtr &admin() {
  static TqvConnectionPtr connection = [] {
    auto server = TqvConnection::Create();
    server->Open(connectionString("postgres"));
    run(*server, std::string("DROP DATABASE IF EXISTS ") + kDatabase + " WITH (FORCE)");
    run(*server, std::string("CREATE DATABASE ") + kDatabase + " ENCODING 'UTF8' TEMPLATE template0");
    auto c = TqvConnection::Create();
    c->Open(connectionString(kDatabase));
    run(*c, kTableDDL);
    run(*c, "INSERT INTO bench SELECT g, 'name-' || g || '-' || repeat('x', g % 20), g * 7 % 100000, "
            "(g % 100000) / 100.0 + 0.01, timestamp '2020-01-01 00:00:00' + g * interval '1 second' "
            "FROM generate_series(1, " +
                std::to_string(kRows) + ") g");
    run(*c, "CREATE TABLE source_copy AS SELECT * FROM bench");
    run(*c, "VACUUM ANALYZE bench");
    shell(tool("psql") + " -q -d " + kDatabase + " -c \"\\copy source_copy TO '" + rowsFile() + "'\"");
    return c;
  }();
  return connection;
}

// Every load starts from the same empty table, after a checkpoint: the WAL the runs before
// wrote is not flushed in the middle of the next one.
void emptyTable() {
  run(*admin(), "DROP TABLE IF EXISTS bench");
  run(*admin(), kTableDDL);
  run(*admin(), "CHECKPOINT");
}

std::string summary(const char *table) {
  auto rows =
      admin()->Execute(std::string("SELECT count(*), sum(hashtext(t::text)::bigint) FROM ") + table + " t");
  return rows->ValueAt(0, 0).ToString() + "/" + rows->ValueAt(0, 1).ToString();
}

void checkLoaded() {
  static const std::string expected = summary("source_copy");
  const std::string got = summary("bench");
  if (got != expected)
    throw std::runtime_error("the table holds " + got + ", expected " + expected);
}

std::unique_ptr<TqvDBResController> controller() {
  RegisterControllerClasses();
  auto c = CreateController("PostgreSQL");
  c->Builder().SetConnectionString(connectionString(kDatabase));
  return c;
}

template <typename Work> void timed(benchmark::State &state, const char *name, Work work, bool load = false) {
  admin();
  benchrounds::TimeIterations(state, name, work, [=] {
    if (load)
      emptyTable();
  });
  if (load)
    checkLoaded();
  state.counters["rows/s"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PackageExport(benchmark::State &state) {
  timed(state, "package export", [] {
    const TqvStringArray names{"bench"};
    if (controller()->ExportData(packageFile(), &names) != 1)
      throw std::runtime_error("nothing exported");
  });
  state.counters["package MB"] = double(fs::file_size(packageFile())) / 1e6;
}

void BM_PgDumpCustom(benchmark::State &state) {
  timed(state, "pg_dump -Fc",
        [] { shell(tool("pg_dump") + " -Fc -t bench -f " + dumpFile() + " " + kDatabase); });
  state.counters["dump MB"] = double(fs::file_size(dumpFile())) / 1e6;
}

void BM_PackageImport(benchmark::State &state) {
  timed(
      state, "package import",
      [] {
        if (controller()->ImportData(packageFile(), nullptr, true) != 1)
          throw std::runtime_error("nothing imported");
      },
      true);
}

void BM_RowFileLoad(benchmark::State &state) {
  static const bool written = [] {
    run(*admin(), "ALTER TABLE bench RENAME TO bench_kept");
    run(*admin(), "ALTER TABLE source_copy RENAME TO bench");
    const bool exported = controller()->Builder().ExportTableData(rowFile(), "bench");
    run(*admin(), "ALTER TABLE bench RENAME TO source_copy");
    run(*admin(), "ALTER TABLE bench_kept RENAME TO bench");
    return exported;
  }();
  if (!written)
    throw std::runtime_error("no row file written");
  timed(
      state, "row file load",
      [] {
        if (!controller()->Builder().ImportTableData(rowFile(), "bench", true))
          throw std::runtime_error("nothing loaded");
      },
      true);
}

void BM_PsqlCopyFrom(benchmark::State &state) {
  timed(
      state, "psql \\copy FROM",
      [] { shell(tool("psql") + " -q -d " + kDatabase + " -c \"\\copy bench FROM '" + rowsFile() + "'\""); },
      true);
}

} // namespace

// --rounds=N runs the whole set N times (the machine may be busy with other work: rounds
// interleave the measurements, and the medians are compared).
int main(int argc, char **argv) {
  const benchrounds::Benchmark all[] = {{"BM_PackageExport", BM_PackageExport},
                                        {"BM_PgDumpCustom", BM_PgDumpCustom},
                                        {"BM_PackageImport", BM_PackageImport},
                                        {"BM_RowFileLoad", BM_RowFileLoad},
                                        {"BM_PsqlCopyFrom", BM_PsqlCopyFrom}};
  if (benchrounds::RunRounds("PostgresPackageBench", argc, argv, all) != 0)
    return 1;
  std::printf("\nRatios (goal: import <= 1 x psql \\copy FROM; export <= 1 x pg_dump -Fc):\n");
  benchrounds::PrintRatio("package import", "psql \\copy FROM");
  benchrounds::PrintRatio("row file load", "psql \\copy FROM");
  benchrounds::PrintRatio("package export", "pg_dump -Fc");
  return 0;
}
