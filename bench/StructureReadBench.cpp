// Reading the whole structure of a 300-table MariaDB database (20 columns, 3 indexes and 2 foreign
// keys per table) into definitions, beside `mysqldump --no-data` of the same database.
//
// The benchmark starts a private server with scripts/test-mariadb.sh (or uses the one in the folder
// named by MORWEN_TEST_MARIADB), generates the database, runs, and prints the ratio of the
// structure read to mysqldump. Goal: a ratio of 1 or less.
#include "qvADO/qvConnection.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"

#include "RatioReporter.h"
#include "StructureWalk.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int tableCount = 300;
const std::string database = "structure_bench";

fs::path sourceFolder() {
  return fs::path(__FILE__).parent_path().parent_path();
}

struct Server {
  fs::path folder;
  bool ours = false;
  int port = 0;

  void start() {
    if (const char *dir = std::getenv("MORWEN_TEST_MARIADB"); dir && *dir) {
      folder = dir;
    } else {
      folder = fs::temp_directory_path() / ("morwen-bench-" + std::to_string(getpid()));
      std::string command =
          (sourceFolder() / "scripts/test-mariadb.sh").string() + " start " + folder.string() + " >/dev/null";
      if (std::system(command.c_str()) != 0)
        throw std::runtime_error("the private MariaDB server did not start");
      ours = true;
    }
    std::ifstream in(folder / "port");
    in >> port;
    if (!port)
      throw std::runtime_error("no server port in " + folder.string());
  }

  void stop() {
    if (!ours)
      return;
    std::string command = (sourceFolder() / "scripts/test-mariadb.sh").string() + " stop " + folder.string();
    std::system(command.c_str());
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  std::string connectionString(const std::string &db) const {
    return "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=" + db +
           "; UID=root; PWD=; OPTION=3;PORT=" + std::to_string(port) + ";";
  }
};

Server server;

std::string tableName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "t%03d", i);
  return name;
}

// 20 columns, a primary key, a unique and a composite index, and two foreign keys (which also
// give MariaDB's implicit foreign-key indexes to leave out).
std::string createTable(int i) {
  std::string t = tableName(i);
  std::string sql =
      "CREATE TABLE " + t +
      " (id INT NOT NULL AUTO_INCREMENT, ref1 INT NULL, ref2 INT NULL,"
      " code VARCHAR(20) NOT NULL, name VARCHAR(100) DEFAULT 'none', note TEXT,"
      " amount DECIMAL(12,2) NOT NULL DEFAULT 0.00, qty SMALLINT DEFAULT 1, created DATETIME,"
      " day DATE, flag CHAR(1) NOT NULL DEFAULT 'N', ratio DOUBLE, big BIGINT, data BLOB,"
      " c15 VARCHAR(50), c16 INT, c17 VARCHAR(200), c18 DECIMAL(18,4), c19 CHAR(10), c20 TINYINT,"
      " PRIMARY KEY (id), UNIQUE KEY uq_" +
      t +
      "_code (code),"
      " KEY ix_" +
      t +
      "_day (day DESC, amount),"
      " CONSTRAINT fk_" +
      t + "_ref1 FOREIGN KEY (ref1) REFERENCES " + tableName((i + 1) % tableCount) +
      " (id) ON DELETE CASCADE,"
      " CONSTRAINT fk_" +
      t + "_ref2 FOREIGN KEY (ref2) REFERENCES " + tableName((i + 7) % tableCount) + " (id)) ENGINE=InnoDB";
  return sql;
}

void generate() {
  auto admin = TqvConnection::Create();
  admin->Open(server.connectionString(""));
  admin->Execute("DROP DATABASE IF EXISTS " + database);
  admin->Execute("CREATE DATABASE " + database + " CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
  admin->Execute("USE " + database);
  admin->Execute("SET FOREIGN_KEY_CHECKS = 0"); // tables reference tables made after them
  for (int i = 0; i < tableCount; ++i)
    admin->Execute(createTable(i));
}

void BM_ReadStructureSnapshot(benchmark::State &state) {
  ReadEveryStructureFromSnapshot<TqvMySQLMorwen>(state, server.connectionString(database), tableCount);
}

// Only the set-based reading of the catalogue (the five information_schema queries).
void BM_CatalogSnapshotLoad(benchmark::State &state) {
  LoadCatalogSnapshot<TqvMySQLMorwen>(state, server.connectionString(database));
}

void BM_ReadStructurePerTable(benchmark::State &state) {
  TqvMySQLMorwen builder;
  builder.SetConnectionString(server.connectionString(database));
  builder.Connect();
  for (auto _ : state)
    ReadEveryStructure(builder, state, tableCount);
}

// The same reads through the ODBC driver's own catalogue (what a builder without the engine's
// catalogue would do): one schema-wide scan per foreign-key call.
// MySQL's builder reading every schema rowset through the ODBC driver's catalogue instead of the
// engine's own.
class ODBCCatalogueBuilder : public TqvMySQLMorwen {
protected:
  std::unique_ptr<TqvRecordset> ReadSchema(int schema, const std::vector<TqvVariant> &restrictions) override {
    return TqvCustomBuilder::ReadSchema(schema, restrictions);
  }
};

void BM_ReadStructureODBCCatalogue(benchmark::State &state) {
  ODBCCatalogueBuilder builder;
  builder.SetConnectionString(server.connectionString(database));
  builder.Connect();
  for (auto _ : state) {
    std::vector<std::string> tables;
    builder.ReadTableNames(tables, true);
    for (const auto &t : tables) {
      TqvResTableInfo definition;
      builder.ReadStructure(t, definition);
      benchmark::DoNotOptimize(definition.ColumnCount());
    }
  }
}

void BM_MysqldumpNoData(benchmark::State &state) {
  const std::string command = "mysqldump --no-defaults -h127.0.0.1 -P" + std::to_string(server.port) +
                              " -uroot --no-data --skip-comments " + database + " >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0)
      state.SkipWithError("mysqldump failed");
}

BENCHMARK(BM_ReadStructureSnapshot)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_CatalogSnapshotLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ReadStructurePerTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadStructureODBCCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MysqldumpNoData)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Remembers each benchmark's time per iteration for the ratio printed at the end.

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  int status = 0;
  try {
    server.start();
    generate();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto find = [&](const std::string &prefix) { return reporter.Time(prefix); };
    double snapshot = find("BM_ReadStructureSnapshot"), dump = find("BM_MysqldumpNoData");
    if (snapshot > 0 && dump > 0)
      std::cout << "\nStructure read of " << tableCount
                << " tables / mysqldump --no-data: " << snapshot / dump << " (" << snapshot << " ms / "
                << dump << " ms)\n";
  } catch (const std::exception &e) {
    std::cerr << "StructureReadBench: " << e.what() << "\n";
    status = 1;
  }
  server.stop();
  benchmark::Shutdown();
  return status;
}
