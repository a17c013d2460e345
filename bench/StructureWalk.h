#pragma once
// What the structure benchmarks measure on every engine: reading every table's columns, index
// rows and foreign-key rows into definitions, as a synchronisation does, of a generated database
// whose tables have 20 columns, a primary key, a unique key, a two-column index and two foreign
// keys each.
#include "qvCore/model/qvDBInfo.h"
#include "qvDB/builder/qvCustomBuilder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

inline void ReadEveryStructure(TqvCustomBuilder &builder, benchmark::State &state, int tableCount) {
  std::vector<std::string> tables;
  builder.ReadTableNames(tables, true);
  if (tables.size() != size_t(tableCount))
    state.SkipWithError("the generated tables are not all listed");
  size_t rows = 0;
  for (const auto &t : tables) {
    TqvResTableInfo definition;
    builder.ReadStructure(t, definition);
    rows += size_t(definition.ColumnCount() + definition.IndexCount() + definition.ConstraintCount());
  }
  // 20 columns, 1 + 1 + 2 index rows and 2 constraint rows per table
  if (rows != size_t(tableCount) * 26)
    state.SkipWithError(("unexpected row count " + std::to_string(rows)).c_str());
  benchmark::DoNotOptimize(rows);
}

// The walk with the catalogue read once, set-based, for all tables (TqvCatalogSnapshot).
template <class Builder>
void ReadEveryStructureFromSnapshot(benchmark::State &state, const std::string &connectionString,
                                    int tableCount) {
  Builder builder;
  builder.SetConnectionString(connectionString);
  builder.Connect();
  for (auto _ : state) {
    TqvCatalogSnapshot snapshot(builder);
    ReadEveryStructure(builder, state, tableCount);
  }
}

// Only the set-based reading of the catalogue.
template <class Builder>
void LoadCatalogSnapshot(benchmark::State &state, const std::string &connectionString) {
  Builder builder;
  builder.SetConnectionString(connectionString);
  builder.Connect();
  for (auto _ : state)
    TqvCatalogSnapshot snapshot(builder);
}
