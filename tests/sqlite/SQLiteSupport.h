#pragma once
// What the live SQLite tests share: a database file in a private temporary folder, a table
// builder opened on it, and the rows of a table as text, to tell that a change kept them.
#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace sqlitetest {

// A database file (not yet made) in a folder of its own, removed with it.
class ScratchFile {
public:
  explicit ScratchFile(const std::string &name = "test");
  const std::string &Path() const { return file_; }
  // The stored form: "Provider=SQLite;Data Source=FILE;".
  std::string ConnectionString() const;

private:
  testsupport::TempDir dir_;
  std::string file_;
};

// A table builder whose connection names the file; it connects on first use.
std::unique_ptr<TqvSQLiteMorwen> OpenBuilder(const ScratchFile &file);

// The first field of the first row as text; empty for no row or NULL.
std::string QueryText(TqvMorwen &builder, const std::string &sql);
long long RowCount(TqvMorwen &builder, const std::string &table);

// The names of the table's columns, in their order.
std::vector<std::string> ColumnNames(TqvMorwen &builder, const std::string &table);

// The table's rows over the columns, each value as text (NULL as "~"), the rows sorted: equal
// texts mean equal rows, whatever order and storage class a rebuild gave them.
std::string RowsText(TqvMorwen &builder, const std::string &table, const std::vector<std::string> &columns);

} // namespace sqlitetest
