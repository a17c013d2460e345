#pragma once
// The table of the cross-engine package tests: one column of every common type, and rows that
// hold each type's edge values (limits, NULLs, empty texts and bytes, quotes and backslashes,
// Chinese and 4-byte characters, long texts and binary values, fractions of seconds), made on
// the private MariaDB server. The tests carry it through other engines and back.
#include "LiveServer.h"
#include "SchemaSupport.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/controller/qvDBResController.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace livetest {

struct CrossColumn {
  const char *name, *type;
  int length, precision, scale;
};

// The columns, the key ("ID") first.
std::span<const CrossColumn> CrossColumns();

// The definition of the table "CrossTypes" with those columns.
Schema CrossSchema();

// The definition of one table of these columns, keyed by its "ID" column, every other column
// allowing NULL.
Schema OneTableSchema(const std::string &name, std::span<const CrossColumn> columns);

// Every byte value in order, times times over, as upper-case hex digits.
std::string AllBytes(int times);

// A text of 4,000 characters, Chinese among them: longer than any bound buffer of a column.
std::string LongText();

// The rows as MariaDB literals, in column order, keys 1 to 5.
std::vector<std::string> CrossRowsForMariaDB();

// Builds the table on a MariaDB database (with DTM6 widened to DATETIME(6) by hand: builds make
// no fractional seconds on MariaDB); with rows, fills it with CrossRowsForMariaDB.
void BuildCrossTable(const ScratchDatabase &database, bool withRows);

// A database resource controller of an engine on a connection, collecting the errors its
// builder reports.
struct PackageController {
  PackageController(const char *engine, const std::string &connectionString);
  TqvDBResController *operator->() { return controller.get(); }
  std::unique_ptr<TqvDBResController> controller;
  std::string errors;
};

} // namespace livetest
