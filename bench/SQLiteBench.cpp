// SQLite through our connection layer (over the SQLite library) against SQLite's own shell
// (sqlite3), on files in a private temporary folder, each measurement beside its peer in the same
// run:
//
//   import:    ImportData of a package of 1,000,000 narrow rows (id, qty, name, price, created)
//              vs  the shell's ".import" of the same rows as CSV, in one transaction, into an
//              identical empty table
//   structure: reading the structure of a 300-table database (20 columns, 3 indexes and 2 foreign
//              keys each) as a synchronisation does (the builder's catalogue snapshot, the table
//              names, each table's structure)  vs  `sqlite3 FILE .schema`
//   build:     `morwen-cli build` of the 300 tables' definition files into a new file
//              vs  the shell running the statements that build printed, into a new file (as
//              printed: each statement its own transaction; and all in one transaction)
//
//   build/bin/SQLiteBench [--rounds=N] [benchmark options...]
//
// morwen-cli is taken from the folder of this program. --rounds=N interleaves N rounds and
// compares medians (the machine may be busy with other work). The ratios are printed at the end.
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"
#include "qvDB/registry/qvDBResControllers.h"

#include "qvCore/io/qvTempFolder.h"

#include "BenchRounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr long long kRows = 1'000'000;
constexpr int kTables = 300;
const char *const kBenchDDL =
    "CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER NOT NULL, NAME VARCHAR(40) NOT NULL, "
    "PRICE DECIMAL(12,2) NOT NULL, CREATED DATETIME NOT NULL);";

fs::path programFolder;

// A folder of the run's own, removed with everything in it when the program ends.
const fs::path &workFolder() {
  static const TqvTempFolder folder("morwen-sqlitebench-");
  static const fs::path path = folder.Path();
  return path;
}

fs::path work(const std::string &name) {
  return workFolder() / name;
}

std::string quoted(const fs::path &path) {
  return "'" + path.string() + "'";
}

void shell(const std::string &command) {
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("failed: " + command);
}

// The first line a shell command prints.
std::string output(const std::string &command) {
  std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe)
    throw std::runtime_error("failed: " + command);
  char line[4096] = {};
  if (!std::fgets(line, sizeof line, pipe.get()))
    return {};
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

void writeFile(const fs::path &file, const std::string &text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

std::string connectionString(const fs::path &file) {
  return "Provider=SQLite;Data Source=" + file.string() + ";";
}

std::unique_ptr<TqvDBResController> controller(const fs::path &file) {
  RegisterControllerClasses();
  auto c = CreateController("SQLite");
  c->Builder().SetConnectionString(connectionString(file));
  return c;
}

// A fresh file holding the empty table.
void emptyBenchTable(const fs::path &file) {
  fs::remove(file);
  shell("sqlite3 " + quoted(file) + " \"" + kBenchDDL + "\"");
}

// What the rows of BENCH add up to: equal sums, equal rows (for this data).
std::string benchSums(const fs::path &file) {
  return output("sqlite3 " + quoted(file) +
                " \"SELECT COUNT(*), SUM(ID), SUM(QTY), SUM(LENGTH(NAME)), TOTAL(PRICE), MIN(CREATED), "
                "MAX(CREATED), SUM(typeof(PRICE) = 'real') FROM BENCH\"");
}

// The source rows, their package and their CSV, made once.
void prepareRows() {
  static bool done = false;
  if (done)
    return;
  const fs::path source = work("source.db");
  emptyBenchTable(source);
  shell("sqlite3 " + quoted(source) +
        " \"WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
        std::to_string(kRows) +
        ") INSERT INTO BENCH SELECT n, n * 7 % 100000, 'name-' || n || '-' || substr('xxxxxxxxxxxxxxxxxxxx', "
        "1, n % 20), printf('%.2f', (n % 100000) / 100.0 + 0.01), datetime('2020-01-01 00:00:00', '+' || n "
        "|| ' seconds') FROM s\"");
  const TqvStringArray names{"BENCH"};
  if (controller(source)->ExportData(work("bench.qdf").string(), &names) != 1)
    throw std::runtime_error("the rows were not exported");
  shell("sqlite3 -csv " + quoted(source) + " \"SELECT * FROM BENCH\" > " + quoted(work("bench.csv")));
  writeFile(work("import.sql"),
            ".mode csv\nBEGIN;\n.import " + work("bench.csv").string() + " BENCH\nCOMMIT;\n");
  done = true;
}

std::string tableName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "T%03d", i);
  return name;
}

// One column of a definition file.
std::string columnRow(int index, const char *name, const char *type, int length, int precision, int scale,
                      bool nullable, bool key, const char *defaultValue) {
  std::ostringstream row;
  row << "      <ROW VALID=\"1\" NAME=\"" << name << "\" DISPLAYNAME=\"\" ISPK=\"" << key << "\" INDEX=\""
      << index << "\" TYPENAME=\"" << type << "\" PRECISION=\"" << precision << "\" SCALE=\"" << scale
      << "\" LENGTH=\"" << length << "\" ALLOWNULL=\"" << nullable
      << "\" IDENTITY=\"0\" VISIBLE=\"1\" DEFAULT=\"" << defaultValue
      << "\" REMARK=\"\" OLDCOLUMNNAME=\"\" DISPLAYWIDTH=\"-1\" PICKLIST=\"\" SOURCE=\"\" SOURCEITEMS=\"\" "
         "DESTITEMS=\"\" RESERVED1=\"\" RESERVED2=\"\" RESERVED3=\"\" RESERVED4=\"\" RESERVED5=\"\" "
         "RESERVED6=\"\" RESERVED7=\"\"/>\n";
  return row.str();
}

std::string indexRow(const std::string &table, const std::string &name, bool primary, bool unique,
                     int ordinal, const char *column, bool descending) {
  std::ostringstream row;
  row << "      <INDEX VALID=\"1\" TABLENAME=\"" << table << "\" INDEXNAME=\"" << name << "\" PRIMARYKEY=\""
      << primary << "\" CONSTRAINT=\"" << primary << "\" UNIQUE=\"" << unique << "\" CLUSTERED=\"" << primary
      << "\" INDEXTYPE=\"1\" AUTOUPDATE=\"0\" NULLCOLLATION=\"-1\" ORDINALPOSITION=\"" << ordinal
      << "\" COLUMNNAME=\"" << column << "\" COLLATION=\"" << (descending ? 2 : 1)
      << "\" CARDINALITY=\"-1\" INTEGRATED=\"" << primary << "\" REMARK=\"\"/>\n";
  return row.str();
}

std::string keyRow(const std::string &table, const std::string &name, const char *column,
                   const std::string &refTable, const char *deleteRule) {
  return "      <TABLECONSTRAINT VALID=\"1\" TABLENAME=\"" + table + "\" PKTABLENAME=\"" + refTable +
         "\" PKCOLUMNNAME=\"ID\" FKTABLENAME=\"" + table + "\" FKCOLUMNNAME=\"" + column +
         "\" ORDINAL=\"1\" UPDATERULE=\"NO ACTION\" DELETERULE=\"" + deleteRule + "\" PKNAME=\"PK_" +
         refTable + "\" FKNAME=\"" + name + "\" DEFERRABILITY=\"-1\" REMARK=\"\"/>\n";
}

// A definition file of 20 columns, a primary key, a unique and a two-column index, and two
// foreign keys (to the next table and to the table seven further on).
std::string definition(int i) {
  const std::string t = tableName(i);
  struct Column {
    const char *name, *type;
    int length, precision, scale;
    bool nullable;
    const char *defaultValue;
  };
  const Column columns[] = {
      {"ID", "int", -1, -1, -1, false, ""},
      {"REF1", "int", -1, -1, -1, true, ""},
      {"REF2", "int", -1, -1, -1, true, ""},
      {"CODE", "varchar", 20, -1, -1, false, ""},
      {"NAME", "nvarchar", 100, -1, -1, true, "none"},
      {"NOTE", "ntext", -1, -1, -1, true, ""},
      {"AMOUNT", "decimal", -1, 12, 2, false, "0"},
      {"QTY", "smallint", -1, -1, -1, true, "1"},
      {"CREATED", "datetime", -1, -1, -1, true, ""},
      {"DAY", "date", -1, -1, -1, true, ""},
      {"FLAG", "char", 1, -1, -1, false, "N"},
      {"RATIO", "float", -1, -1, -1, true, ""},
      {"BIG", "bigint", -1, -1, -1, true, ""},
      {"DATA", "image", -1, -1, -1, true, ""},
      {"C15", "varchar", 50, -1, -1, true, ""},
      {"C16", "int", -1, -1, -1, true, ""},
      {"C17", "nvarchar", 200, -1, -1, true, ""},
      {"C18", "decimal", -1, 18, 4, true, ""},
      {"C19", "char", 10, -1, -1, true, ""},
      {"C20", "tinyint", -1, -1, -1, true, ""},
  };
  std::string rows;
  int index = 0;
  for (const Column &c : columns) {
    rows += columnRow(index, c.name, c.type, c.length, c.precision, c.scale, c.nullable, index == 0,
                      c.defaultValue);
    ++index;
  }
  const std::string indexes = indexRow(t, "PK_" + t, true, true, 1, "ID", false) +
                              indexRow(t, "UQ_" + t + "_CODE", false, true, 1, "CODE", false) +
                              indexRow(t, "IX_" + t + "_DAY", false, false, 1, "DAY", true) +
                              indexRow(t, "IX_" + t + "_DAY", false, false, 2, "AMOUNT", false);
  const std::string keys = keyRow(t, "FK_" + t + "_REF1", "REF1", tableName((i + 1) % kTables), "CASCADE") +
                           keyRow(t, "FK_" + t + "_REF2", "REF2", tableName((i + 7) % kTables), "NO ACTION");
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<QV NAME=\"QV\" DISPLAYNAME=\"QV DEFINE FILE\" TYPE=\"DB\" VERSION=\"1.0\">\n"
         "  <TABLE NAME=\"" +
         t + "\" RESINDEX=\"" + std::to_string(i) +
         "\" DISPLAYNAME=\"\" HEADERSIGN=\"QV File\" ITEMCOUNT=\"20\" INDEXCOUNT=\"4\" CONSTRAINTCOUNT=\"2\" "
         "VALID=\"1\" PKNAME=\"PK_" +
         t + "\" PK=\"PK_" + t +
         "(ID)\" VERSION=\"1.0\" CREATESIGN=\"morwen\" CREATETIME=\"2024-03-18 09:30:00\" "
         "LASTUPDATETIME=\"2024-03-18 09:30:00\" LASTUPDATESIGN=\"morwen\">\n"
         "    <ROWS>\n" +
         rows + "    </ROWS>\n    <TABLEINDEXS>\n" + indexes +
         "    </TABLEINDEXS>\n    <TABLECONSTRAINTS>\n" + keys +
         "    </TABLECONSTRAINTS>\n  </TABLE>\n  <HISTORY/>\n</QV>\n";
}

std::string cli() {
  return quoted(programFolder / "morwen-cli");
}

std::string buildCommand(const fs::path &file, const fs::path &script) {
  return cli() + " build --folder " + quoted(work("definitions")) + " --engine SQLite --database " +
         quoted(file) + " > " + quoted(script) + " 2> " + quoted(work("build.err"));
}

// The definition folder, a database built from it (the structure to read) and the statements
// that build ran, made once.
void prepareTables() {
  static bool done = false;
  if (done)
    return;
  fs::create_directories(work("definitions"));
  for (int i = 0; i < kTables; ++i)
    writeFile(work("definitions") / (tableName(i) + ".qv"), definition(i));
  fs::remove(work("structure.db"));
  shell(buildCommand(work("structure.db"), work("build.sql")));
  // The same statements in one transaction: what the build's own transactions (one per table
  // and pass, each synced to disk) cost.
  std::ifstream in(work("build.sql"), std::ios::binary);
  std::ostringstream script;
  script << "BEGIN;\n" << in.rdbuf() << "COMMIT;\n";
  writeFile(work("build-one-transaction.sql"), script.str());
  done = true;
}

void nothing() {}

void checkImported(const fs::path &file) {
  const std::string got = benchSums(file), expected = benchSums(work("source.db"));
  if (got != expected)
    throw std::runtime_error(file.string() + " holds " + got + ", expected " + expected);
}

void BM_PackageImport(benchmark::State &state) {
  prepareRows();
  const fs::path file = work("imported.db");
  benchrounds::TimeIterations(
      state, "package import",
      [&] {
        if (controller(file)->ImportData(work("bench.qdf").string(), nullptr, true) != 1)
          throw std::runtime_error("nothing imported");
      },
      [&] { emptyBenchTable(file); });
  checkImported(file);
  state.counters["rows/s"] =
      benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ShellImportCSV(benchmark::State &state) {
  prepareRows();
  const fs::path file = work("shell-imported.db");
  benchrounds::TimeIterations(
      state, "sqlite3 .import",
      [&] { shell("sqlite3 " + quoted(file) + " < " + quoted(work("import.sql"))); },
      [&] { emptyBenchTable(file); });
  checkImported(file);
}

// Every table's columns, index rows and foreign-key rows, as a synchronisation reads them.
void BM_ReadStructure(benchmark::State &state) {
  prepareTables();
  TqvSQLiteMorwen builder;
  builder.SetConnectionString(connectionString(work("structure.db")));
  builder.Connect();
  std::size_t rows = 0;
  benchrounds::TimeIterations(
      state, "structure read",
      [&] {
        TqvCatalogSnapshot snapshot(builder);
        std::vector<std::string> tables;
        builder.ReadTableNames(tables, true);
        rows = 0;
        for (const std::string &table : tables) {
          TqvResTableInfo definition;
          builder.ReadStructure(table, definition);
          rows +=
              std::size_t(definition.ColumnCount() + definition.IndexCount() + definition.ConstraintCount());
        }
        if (tables.size() != std::size_t(kTables))
          throw std::runtime_error("the tables are not all listed: " + std::to_string(tables.size()));
      },
      nothing);
  // 20 columns, 1 + 1 + 2 index rows and 2 key rows per table when everything is read
  state.counters["rows read"] = double(rows);
  if (rows != std::size_t(kTables) * 26)
    state.counters["rows expected"] = double(kTables * 26);
}

void BM_ShellSchema(benchmark::State &state) {
  prepareTables();
  benchrounds::TimeIterations(
      state, "sqlite3 .schema",
      [] { shell("sqlite3 " + quoted(work("structure.db")) + " .schema > /dev/null"); }, nothing);
}

void BM_Build(benchmark::State &state) {
  prepareTables();
  const fs::path file = work("built.db");
  benchrounds::TimeIterations(
      state, "build", [&] { shell(buildCommand(file, work("build-again.sql"))); }, [&] { fs::remove(file); });
}

void BM_ShellBuildScript(benchmark::State &state) {
  prepareTables();
  const fs::path file = work("shell-built.db");
  benchrounds::TimeIterations(
      state, "sqlite3 < build script",
      [&] { shell("sqlite3 -bail " + quoted(file) + " < " + quoted(work("build.sql"))); },
      [&] { fs::remove(file); });
}

void BM_ShellBuildScriptOneTransaction(benchmark::State &state) {
  prepareTables();
  const fs::path file = work("shell-built-once.db");
  benchrounds::TimeIterations(
      state, "sqlite3 < script, 1 transaction",
      [&] { shell("sqlite3 -bail " + quoted(file) + " < " + quoted(work("build-one-transaction.sql"))); },
      [&] { fs::remove(file); });
}

} // namespace

int main(int argc, char **argv) {
  programFolder = fs::absolute(fs::path(argv[0])).parent_path();
  const benchrounds::Benchmark all[] = {
      {"BM_PackageImport", BM_PackageImport},
      {"BM_ShellImportCSV", BM_ShellImportCSV},
      {"BM_ReadStructure", BM_ReadStructure},
      {"BM_ShellSchema", BM_ShellSchema},
      {"BM_Build", BM_Build},
      {"BM_ShellBuildScript", BM_ShellBuildScript},
      {"BM_ShellBuildScriptOneTransaction", BM_ShellBuildScriptOneTransaction}};
  if (benchrounds::RunRounds("SQLiteBench", argc, argv, all) != 0)
    return 1;
  std::printf("\nRatios (goal: import <= 1 x the shell's .import):\n");
  benchrounds::PrintRatio("package import", "sqlite3 .import");
  benchrounds::PrintRatio("structure read", "sqlite3 .schema");
  benchrounds::PrintRatio("build", "sqlite3 < build script");
  benchrounds::PrintRatio("build", "sqlite3 < script, 1 transaction");
  return 0;
}
