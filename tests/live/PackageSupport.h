#pragma once
// Rows for the data-package tests: tables of any definition filled with generated rows of
// every awkward kind (NULLs, empty texts, quotes and backslashes, Chinese text, line breaks,
// binary data with NUL bytes, decimals at their limits, dates and times), and the means to
// compare what two databases hold.
#include "SchemaSupport.h"

#include "qvADO/qvConnection.h"

#include <string>

namespace livetest {

// Fills every table of the schema (built on the connection's database under the names builds
// use: upper case) with rowsPerTable rows. Foreign keys refer to existing rows; a table that
// refers to itself has each row refer to the next one, so that rows come before the rows
// they refer to. Unique columns stay unique. Rows are written as SQL literals, not through
// the data-access layer's parameters, so that a fault there cannot hide in both directions.
void FillSchema(TqvConnection &connection, const Schema &schema, int rowsPerTable);

// Every row of a table as one text per row, ordered by every column, each value written
// with its kind (so NULL, empty text and empty binary differ); then the server's CHECKSUM.
std::string TableContents(TqvConnection &connection, const std::string &table);

// TableContents of every table of the schema, joined; a mismatch names the table.
std::string SchemaContents(TqvConnection &connection, const Schema &schema);

} // namespace livetest
