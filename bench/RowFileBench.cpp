// Row file and cabinet throughput on a narrow table of 1,000,000 rows:
// (id int8, qty int4, name varchar(40), price numeric as text, created timestamp as text,
// parent int4 nullable). Writes and reads the row file, then packs it into an MSZIP
// cabinet and extracts it again, as a data package export and import do.
#include "cabinet/TSTCabReader.h"
#include "cabinet/TSTCabWriter.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvDB/data/qvRowFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kRows = 1'000'000;

// A folder of the run's own, removed with everything in it when the program ends.
const fs::path &workFolder() {
  static const TqvTempFolder folder("morwen-bench-");
  static const fs::path path = folder.Path();
  return path;
}

fs::path rowFile() {
  return workFolder() / (std::string("ORDERS") + qvRowFileExtension);
}
fs::path cabinetFile() {
  return workFolder() / "package.qdf";
}

// Every value follows from i alone; for i = 123456 the row is 123456, 456, "customer 123456 of the
// sample table", "23456.56", "2024-01-05 00:36:36" and a null parent, since 123456 is a multiple
// of 3.
std::vector<TqvVariant> makeRow(std::int64_t i) {
  // The longest name, for i = 999999, is 35 characters, well within the 48 of its buffer.
  char name[48], price[32], created[32];
  std::snprintf(name, sizeof name, "customer %lld of the sample table", static_cast<long long>(i));
  std::snprintf(price, sizeof price, "%lld.%02lld", static_cast<long long>(i % 100000),
                static_cast<long long>(i % 100));
  std::snprintf(created, sizeof created, "2024-%02lld-%02lld %02lld:%02lld:%02lld",
                static_cast<long long>(i % 12 + 1), static_cast<long long>(i % 28 + 1),
                static_cast<long long>(i % 24), static_cast<long long>(i % 60),
                static_cast<long long>(i % 60));
  return {i,
          int(i % 1000),
          std::string(name),
          std::string(price),
          std::string(created),
          i % 3 == 0 ? TqvVariant() : TqvVariant(int(i / 3))};
}

void writeRowFile() {
  // The rows written below follow this order of six columns, one value per column.
  TqvRowFileWriter writer(rowFile().string(), {{"ID", 20, 8, 19, 0, false},
                                               {"QTY", 3, 4, 10, 0, true},
                                               {"NAME", 129, 40, 0, 0, true},
                                               {"PRICE", 131, 12, 10, 2, true},
                                               {"CREATED", 135, 16, 19, 0, true},
                                               {"PARENT", 3, 4, 10, 0, true}});
  for (std::int64_t i = 0; i < kRows; ++i)
    writer.WriteRow(makeRow(i));
  // The read and pack benchmarks use the file as this leaves it.
  writer.Commit();
}

void BM_RowFileWrite(benchmark::State &state) {
  for (auto _ : state)
    writeRowFile();
  state.counters["rows"] = double(kRows);
  state.counters["file_MB"] = double(fs::file_size(rowFile())) / 1e6;
}

void BM_RowFileRead(benchmark::State &state) {
  // When this benchmark runs without the write benchmark before it, it writes the row file itself,
  // so it never reads a missing file.
  if (!fs::exists(rowFile()))
    writeRowFile();
  std::int64_t rows = 0;
  for (auto _ : state) {
    TqvRowFileReader reader(rowFile().string());
    std::vector<TqvVariant> row;
    // The count starts again at each pass, so the check after the loop sees one full read of the
    // file.
    rows = 0;
    while (reader.ReadRow(row))
      ++rows;
    // The last row read is kept from being optimised away with the loop.
    benchmark::DoNotOptimize(row);
  }
  // Fewer or more rows than were written mark the run as failed.
  if (rows != kRows)
    state.SkipWithError("row count differs");
  state.counters["rows"] = double(rows);
}

void BM_CabinetPack(benchmark::State &state) {
  if (!fs::exists(rowFile()))
    writeRowFile();
  for (auto _ : state) {
    TSTCabWriter writer;
    writer.Open(cabinetFile().string());
    // The file is stored under its bare name, which is the name looked for after extraction.
    writer.AddFile(rowFile().string(), rowFile().filename().string());
    writer.Close(true);
  }
  state.counters["cabinet_MB"] = double(fs::file_size(cabinetFile())) / 1e6;
}

void BM_CabinetExtract(benchmark::State &state) {
  if (!fs::exists(cabinetFile()))
    BM_CabinetPack(state);
  for (auto _ : state) {
    TSTCabReader reader;
    // Extraction goes into a subfolder, so the row file the cabinet was packed from is not written
    // over.
    reader.Extract(cabinetFile().string(), (workFolder() / "temp").string());
  }
  state.counters["extracted_MB"] = double(fs::file_size(workFolder() / "temp" / rowFile().filename())) / 1e6;
}

} // namespace

// Each benchmark runs one iteration, in the order registered here, and reports milliseconds.
BENCHMARK(BM_RowFileWrite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RowFileRead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CabinetPack)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CabinetExtract)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
