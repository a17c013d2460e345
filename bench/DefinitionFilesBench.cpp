// Reading and writing a folder of definition files: 1,000 tables of 40 columns, 4 indexes
// and 2 foreign keys each, generated into a temporary folder by our own writer.
//
// Side by side with our reader, pugixml parses the same files (only parses: it builds a DOM
// and fills no model), as a yardstick for what a fast XML parser costs on these files.
//   Read/*    file to filled TqvResTableInfo (ours) or to DOM (pugixml), files read from disk
//   Parse/*   the same from bytes already in memory, which each parser copies once into a
//             buffer of its own (pugixml's load_buffer, our reader's block buffer through a
//             TqvBytesStream over the bytes); OursXMLOnly builds our element tree
//             without filling a table, OursViewOnly the view that ReadTable reads through
//   Build/InMemory  the same tables built from values at hand, without any file: the part of
//             reading that the definition model itself costs
//   Write/*   TqvResTableInfo to bytes in memory, and to files (temporary file, fsync, rename)
#include "qvCore/io/qvStreams.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/xml/qvXML.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTables = 1000;
constexpr int kColumns = 40;

struct Corpus {
  TqvTempFolder work{"morwen-bench-"};
  fs::path folder;
  std::vector<std::string> files;
  std::vector<std::string> bytes;                       // the files' contents
  std::vector<std::unique_ptr<TqvResTableInfo>> tables; // what was written
};

std::unique_ptr<Corpus> corpus;

std::string tableName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Table%04d", i);
  return name;
}

void fillTable(TqvResTableInfo &table, int t) {
  static const char *const types[] = {"int",      "nvarchar", "varchar", "numeric",
                                      "datetime", "bit",      "bigint",  "ntext"};
  const std::string name = tableName(t);
  table.Reset(name);
  TqvResTableHeaderInfo &h = table.Header();
  h.DisplayName = "数据表 " + std::to_string(t) + " Table " + std::to_string(t);
  h.PkName = "PK_" + name;
  h.Pk = h.PkName + "(Id)";
  h.Version = "1.0";
  h.CreateSign = "bench";
  h.CreateTime = "2024-03-18 09:30:00";
  h.LastUpdateSign = "bench";
  h.LastUpdateTime = "2024-03-18 09:30:00";
  for (int c = 0; c < kColumns; ++c) {
    TqvResRecordInfo &col = table.AddColumn();
    col.SetName(c == 0 ? "Id" : c == 1 ? "Code" : "Column" + std::to_string(c));
    col.DisplayName = "字段 " + std::to_string(c) + " Field";
    col.TypeName = c == 0 ? "int" : types[c % 8];
    col.IsPk = c == 0;
    col.Identity = c == 0;
    col.AllowNull = c > 2;
    if (col.TypeName == "nvarchar" || col.TypeName == "varchar")
      col.Length = 50 + c;
    if (col.TypeName == "numeric") {
      col.Precision = 12;
      col.Scale = 2;
    }
    if (c % 5 == 0 && c > 0)
      col.Default = col.TypeName == "nvarchar" || col.TypeName == "varchar" ? "'n/a'" : "0";
    if (c % 3 == 0)
      col.Remark = "说明 remark for column " + std::to_string(c) + " with \"quotes\" & <marks>";
  }
  table.AddPrimaryKeyRow(name, "Id").OrdinalPosition = 1;
  auto addIndex = [&](const std::string &index, const std::string &column, int position, bool unique,
                      int collation) {
    TqvResIndexItemInfo &row = table.AddIndexRow();
    row.TableName = name;
    row.IndexName = index;
    row.ColumnName = column;
    row.OrdinalPosition = position;
    row.Unique = unique;
    row.Constraint = unique;
    row.Collation = collation;
    row.IndexType = 1;
  };
  addIndex("UQ_" + name + "_Code", "Code", 1, true, 1);
  addIndex("IX_" + name + "_A", "Column3", 1, false, 1);
  addIndex("IX_" + name + "_A", "Column4", 2, false, 2);
  addIndex("IX_" + name + "_B", "Column6", 1, false, 2);
  for (int k = 1; k <= 2; ++k) {
    TqvResConstraintItemInfo &fk = table.AddConstraintRow();
    const std::string parent = tableName(t >= k ? t - k : t);
    fk.TableName = name;
    fk.PkTableName = parent;
    fk.PkColumnName = "Id";
    fk.FkTableName = name;
    fk.FkColumnName = "Column" + std::to_string(10 + k);
    fk.Ordinal = 1;
    fk.SetUpdateCascade(false);
    fk.SetDeleteCascade(k == 1);
    fk.PkName = "PK_" + parent;
    fk.FkName = "FK_" + name + "_" + std::to_string(k);
  }
}

void makeCorpus() {
  corpus = std::make_unique<Corpus>();
  corpus->folder = corpus->work.Path();
  fs::create_directory(corpus->folder / "out");
  for (int t = 0; t < kTables; ++t) {
    auto table = std::make_unique<TqvResTableInfo>();
    fillTable(*table, t);
    const std::string file = (corpus->folder / (tableName(t) + ".qv")).string();
    TqvDBResXMLFiler(*table).SavePath(file);
    corpus->files.push_back(file);
    corpus->bytes.push_back(ReadFileBytes(file));
    corpus->tables.push_back(std::move(table));
  }
}

void dropCorpus() {
  corpus.reset();
}

std::int64_t corpusBytes() {
  std::int64_t total = 0;
  for (const std::string &b : corpus->bytes)
    total += static_cast<std::int64_t>(b.size());
  return total;
}

void finish(benchmark::State &state) {
  state.SetBytesProcessed(state.iterations() * corpusBytes());
  state.counters["files"] = kTables;
}

void Read_Ours(benchmark::State &state) {
  for (auto _ : state) {
    for (const std::string &file : corpus->files) {
      TqvResTableInfo table;
      TqvDBResXMLFiler(table).LoadPath(file);
      benchmark::DoNotOptimize(table.ColumnCount());
    }
  }
  finish(state);
}

void Read_Pugixml(benchmark::State &state) {
  for (auto _ : state) {
    for (const std::string &file : corpus->files) {
      pugi::xml_document doc;
      pugi::xml_parse_result result = doc.load_file(file.c_str());
      benchmark::DoNotOptimize(result.status);
    }
  }
  finish(state);
}

void Parse_Ours(benchmark::State &state) {
  for (auto _ : state) {
    for (const std::string &bytes : corpus->bytes) {
      TqvResTableInfo table;
      TqvBytesStream stream(bytes);
      TqvXMLReader reader(stream);
      TqvDBResXMLFiler::ReadTable(reader, table);
      benchmark::DoNotOptimize(table.ColumnCount());
    }
  }
  finish(state);
}

// Our XML reader alone: the element tree, no table filled.
void Parse_OursXMLOnly(benchmark::State &state) {
  for (auto _ : state) {
    for (const std::string &bytes : corpus->bytes) {
      TqvBytesStream stream(bytes);
      TqvXMLReader reader(stream);
      TqvXMLItem root;
      reader.ReadDeclaration();
      reader.ReadRoot(root, true);
      benchmark::DoNotOptimize(root.ChildCount());
    }
  }
  finish(state);
}

// The view of the elements that the definition reader reads through, no table filled.
void Parse_OursViewOnly(benchmark::State &state) {
  for (auto _ : state) {
    for (const std::string &bytes : corpus->bytes) {
      TqvBytesStream stream(bytes);
      TqvXMLReader reader(stream);
      TqvXMLView view;
      reader.ReadDeclaration();
      reader.ReadRoot(view);
      benchmark::DoNotOptimize(view.Root().ChildCount);
    }
  }
  finish(state);
}

void Parse_Pugixml(benchmark::State &state) {
  for (auto _ : state) {
    for (const std::string &bytes : corpus->bytes) {
      pugi::xml_document doc;
      pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
      benchmark::DoNotOptimize(result.status);
    }
  }
  finish(state);
}

// The floor of reading: the same tables built in memory from values already at hand, the way
// a reader builds them (new rows, the name through the rename rule, every stored field).
void Build_InMemory(benchmark::State &state) {
  for (auto _ : state) {
    for (const auto &source : corpus->tables) {
      TqvResTableInfo table;
      const TqvResTableHeaderInfo &from = source->Header();
      TqvResTableHeaderInfo &h = table.Header();
      h.SetName(from.Name);
      h.ResIndex = from.ResIndex;
      h.DisplayName = from.DisplayName;
      h.HeaderSign = from.HeaderSign;
      h.LoadedIndexCount = source->IndexCount();
      h.LoadedConstraintCount = source->ConstraintCount();
      h.Valid = from.Valid;
      h.PkName = from.PkName;
      h.Pk = from.Pk;
      h.Version = from.Version;
      h.CreateSign = from.CreateSign;
      h.CreateTime = from.CreateTime;
      h.LastUpdateTime = from.LastUpdateTime;
      h.LastUpdateSign = from.LastUpdateSign;
      table.Columns().Reserve(source->ColumnCount());
      for (int i = 0; i < source->ColumnCount(); ++i) {
        const TqvResRecordInfo &c = source->Column(i);
        TqvResRecordInfo &r = table.AddColumn();
        r.Valid = c.Valid;
        r.SetName(c.Name);
        r.DisplayName = c.DisplayName;
        r.IsPk = c.IsPk;
        r.Index = c.Index;
        r.TypeName = c.TypeName;
        r.Precision = c.Precision;
        r.Scale = c.Scale;
        r.Length = c.Length;
        r.AllowNull = c.AllowNull;
        r.Identity = c.Identity;
        r.Visible = c.Visible;
        r.Default = c.Default;
        r.Remark = c.Remark;
        r.OldColumnName = c.OldColumnName;
        r.DisplayWidth = c.DisplayWidth;
        r.PickList = c.PickList;
        r.Source = c.Source;
        r.SourceItems = c.SourceItems;
        r.DestItems = c.DestItems;
        r.Reserved1 = c.Reserved1;
        r.Reserved2 = c.Reserved2;
        r.Reserved3 = c.Reserved3;
        r.Reserved4 = c.Reserved4;
        r.Reserved5 = c.Reserved5;
        r.Reserved6 = c.Reserved6;
        r.Reserved7 = c.Reserved7;
      }
      table.Indexes().Reserve(source->IndexCount());
      for (int i = 0; i < source->IndexCount(); ++i)
        table.AddIndexRow().Assign(source->IndexRow(i), true, false);
      table.Constraints().Reserve(source->ConstraintCount());
      for (int i = 0; i < source->ConstraintCount(); ++i)
        table.AddConstraintRow().Assign(source->ConstraintRow(i), true, false);
      benchmark::DoNotOptimize(table.ColumnCount());
    }
  }
  finish(state);
}

void Write_OursToMemory(benchmark::State &state) {
  for (auto _ : state) {
    for (const auto &table : corpus->tables) {
      TqvMemoryStream stream;
      {
        TqvXMLWriter writer(stream);
        TqvDBResXMLFiler::WriteTable(writer, *table);
      }
      benchmark::DoNotOptimize(stream.Size());
    }
  }
  finish(state);
}

void Write_OursToFiles(benchmark::State &state) {
  const fs::path out = corpus->folder / "out";
  for (auto _ : state) {
    for (const auto &table : corpus->tables)
      TqvDBResXMLFiler(*table).SavePath((out / (table->Header().Name + ".qv")).string());
  }
  finish(state);
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  makeCorpus();
  benchmark::RegisterBenchmark("Read/Ours", Read_Ours)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Read/Pugixml", Read_Pugixml)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Parse/Ours", Parse_Ours)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Parse/OursXMLOnly", Parse_OursXMLOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Parse/OursViewOnly", Parse_OursViewOnly)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Parse/Pugixml", Parse_Pugixml)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Build/InMemory", Build_InMemory)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Write/OursToMemory", Write_OursToMemory)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Write/OursToFiles", Write_OursToFiles)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  dropCorpus();
  return 0;
}
