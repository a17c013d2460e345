/*
 * Builds the shared table for the cross-engine package tests: a fixed column list, the one-table
 * schema made from it, hex and text fillers, and the MariaDB row literals. BuildCrossTable builds
 * that schema through a MySQL builder, widens DTM6 by hand and then inserts the literals.
 * PackageController creates a controller by engine name and collects its builder's error reports.
 * AllBytes and LongText also build the expected SQLite values, so they must stay deterministic.
 */
#include "CrossEngineTable.h"

#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/registry/qvDBResControllers.h"

#include <cstdio>
#include <iterator>

namespace livetest {

namespace {

// Each entry is name, type, length, precision and scale, with -1 where no value is given. The
// order must match the literals in CrossRowsForMariaDB, because the inserts use VALUES without a
// column list.
const CrossColumn kColumns[] = {
    {"ID", "int", -1, -1, -1},        {"I8", "tinyint", -1, -1, -1}, {"I16", "smallint", -1, -1, -1},
    {"I32", "int", -1, -1, -1},       {"I64", "bigint", -1, -1, -1}, {"DEC2", "decimal", -1, 12, 2},
    {"DEC4", "decimal", -1, 15, 4},   {"FLT", "float", -1, -1, -1},  {"RL", "real", -1, -1, -1},
    {"BT", "bit", -1, -1, -1},        {"DT", "date", -1, -1, -1},    {"DTM", "datetime", -1, -1, -1},
    {"DTM6", "datetime", -1, -1, 6},  {"CH", "char", 10, -1, -1},    {"VC", "varchar", 60, -1, -1},
    {"NVC", "nvarchar", 40, -1, -1},  {"TXT", "ntext", -1, -1, -1},  {"BIN", "binary", 4, -1, -1},
    {"VB", "varbinary", 256, -1, -1}, {"IMG", "image", -1, -1, -1},
};

} // namespace

std::span<const CrossColumn> CrossColumns() {
  return kColumns;
}

Schema CrossSchema() {
  return OneTableSchema("CrossTypes", kColumns);
}

// Every column is copied as given, -1 values included. The key row always names "ID", so the
// columns passed must contain an "ID" column, and only that column refuses NULL.
Schema OneTableSchema(const std::string &name, std::span<const CrossColumn> columns) {
  auto table = std::make_unique<TqvResTableInfo>();
  table->Reset(name);
  table->Header().Valid = true;
  for (const CrossColumn &spec : columns) {
    TqvResRecordInfo &column = table->AddColumn();
    column.SetName(spec.name);
    column.Valid = true;
    column.TypeName = spec.type;
    column.Length = spec.length;
    column.Precision = spec.precision;
    column.Scale = spec.scale;
    column.AllowNull = std::string(spec.name) != "ID";
  }
  table->AddPrimaryKeyRow(name, "ID").Valid = true;
  Schema schema;
  schema.push_back(std::move(table));
  return schema;
}

std::string AllBytes(int times) {
  std::string hex;
  for (int t = 0; t < times; ++t)
    for (int b = 0; b < 256; ++b) {
      char pair[3];
      // A buffer of 3 holds two hex digits plus the terminator; for example, 10 becomes "0A", so
      // AllBytes(1) yields 512 characters.
      std::snprintf(pair, sizeof pair, "%02X", b);
      hex += pair;
    }
  return hex;
}

std::string LongText() {
  std::string text;
  // 500 pieces of 8 characters each make 4,000 characters, or 7,000 bytes in UTF-8, because each
  // Chinese character takes 3 bytes.
  for (int i = 0; i < 500; ++i)
    text += "长文本 long";
  return text;
}

std::vector<std::string> CrossRowsForMariaDB() {
  const std::string bytes = "X'" + AllBytes(1) + "'", image = "X'" + AllBytes(4) + "'";
  const std::string longer = "X'" + AllBytes(2) + "'"; // after shorter values
  return {
      "1, -128, -32768, -2147483648, -9223372036854775808, -1234567890.12, -12345678901.2345, "
      "0.1, 0.5, 0, '1000-01-01', '1000-01-01 00:00:00', '1000-01-01 00:00:00.000001', 'abc', '', "
      "'中文测试，全角标点', "
      "'line one\\nline two\\r\\n\\ttabbed 中文 𝄞', X'00FF0010', " +
          bytes + ", " + image,
      "2, 127, 32767, 2147483647, 9223372036854775807, 9999999999.99, 99999999999.9999, "
      "-1.5e-300, -3.25, 1, '9999-12-31', '9999-12-31 23:59:59', '9999-12-31 23:59:59.999999', 'z', "
      "'O''Brien \"quoted\" back\\\\slash', "
      "'𝄞 Ünïcødé', '', X'00000000', X'', X''",
      "3, 0, 0, 0, 0, 100.00, -0.0001, 0.3333333333333333, 1e10, 1, '2024-02-29', '2024-02-29 23:59:59', "
      "'2024-02-29 23:59:59.5', '  spaced', '  spaced  ', '', '" +
          LongText() + "', X'FFFFFFFF', X'00', X'00'",
      "4, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
      "NULL, "
      "NULL, NULL",
      "5, 1, -1, 42, 1, 0.01, 0.5000, 1.7976931348623157e308, 1.25, 0, '2000-01-01', '2000-01-01 12:00:01', "
      "NULL, '', NULL, "
      "NULL, "
      "NULL, NULL, NULL, " +
          longer,
  };
}

void BuildCrossTable(const ScratchDatabase &database, bool withRows) {
  {
    TqvMySQLMorwen builder;
    builder.SetConnectionString(database.ConnectionString());
    BuildAll(builder, CrossSchema());
  }
  database.Run("ALTER TABLE `CROSSTYPES` MODIFY `DTM6` DATETIME(6) NULL");
  // Each row is inserted as its own statement, in key order 1 to 5.
  if (withRows)
    for (const std::string &row : CrossRowsForMariaDB())
      database.Run("INSERT INTO `CROSSTYPES` VALUES (" + row + ")");
}

PackageController::PackageController(const char *engine, const std::string &connectionString) {
  RegisterControllerClasses();
  controller = CreateController(engine);
  controller->Builder().SetConnectionString(connectionString);
  // The handler captures this, so moving the object after construction would leave reports going
  // to the old instance. Each report adds a line "source => message".
  controller->Builder().OnError = [this](const std::string &source, const std::string &message) {
    errors += source + " => " + message + "\n";
  };
}

} // namespace livetest
