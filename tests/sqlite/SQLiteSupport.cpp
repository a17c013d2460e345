/*
 * Helpers behind SQLiteSupport.h. A scratch file yields the connection string, and a builder is
 * pointed at it. Every query goes through the builder's QueryFirstValue and comes back as text,
 * from which the helpers derive a row count, column names or a table's rows flattened into one
 * string. Table and column names pass through the SQLite dialect's quoting, and string values
 * through its literal quoting.
 */
#include "SQLiteSupport.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"
#include "qvDB/engines/SQLite/qvSQLiteDialect.h"

namespace sqlitetest {

// file_ is built from dir_, which works only because dir_ is declared before file_ in the class
// and members initialize in declaration order.
ScratchFile::ScratchFile(const std::string &name) : file_((dir_ / (name + ".db")).string()) {}

std::string ScratchFile::ConnectionString() const {
  return TqvSQLiteConnectionInfo::Instance().BuildConnectionString({}, file_, {}, {});
}

std::unique_ptr<TqvSQLiteMorwen> OpenBuilder(const ScratchFile &file) {
  auto builder = std::make_unique<TqvSQLiteMorwen>();
  builder->SetConnectionString(file.ConnectionString());
  return builder;
}

std::string QueryText(TqvMorwen &builder, const std::string &sql) {
  return builder.QueryFirstValue(sql).value_or("");
}

// QueryText gives an empty string for no row or NULL, so -1 marks a count that did not come back
// rather than an empty table.
long long RowCount(TqvMorwen &builder, const std::string &table) {
  const std::string count =
      QueryText(builder, "SELECT count(*) FROM " + TqvSQLiteInfo::Instance().QuoteName(table));
  return count.empty() ? -1 : std::stoll(count);
}

std::vector<std::string> ColumnNames(TqvMorwen &builder, const std::string &table) {
  const std::string names =
      QueryText(builder, "SELECT group_concat(name, char(10)) FROM (SELECT name FROM pragma_table_info(" +
                             TqvSQLiteInfo::Instance().QuoteLiteral(table) + ") ORDER BY cid)");
  // For a table with no columns group_concat yields NULL, which QueryText turns into "", so this
  // returns no names instead of splitting an empty string.
  return names.empty() ? std::vector<std::string>() : SplitText(names, "\n");
}

std::string RowsText(TqvMorwen &builder, const std::string &table, const std::vector<std::string> &columns) {
  const TqvSQLiteInfo &info = TqvSQLiteInfo::Instance();
  std::string row;
  // For columns A and B (quoted by the dialect) the row expression is ifnull(CAST(A AS TEXT), '~')
  // || '|' || ifnull(CAST(B AS TEXT), '~'); rows are then sorted on it and joined by newlines.
  for (const std::string &column : columns)
    row += (row.empty() ? "" : " || '|' || ") + std::string("ifnull(CAST(") + info.QuoteName(column) +
           " AS TEXT), '~')";
  // With no columns each row becomes '', keeping the SELECT valid.
  if (row.empty())
    row = "''";
  return QueryText(builder, "SELECT group_concat(r, char(10)) FROM (SELECT " + row + " AS r FROM " +
                                info.QuoteName(table) + " ORDER BY 1)");
}

} // namespace sqlitetest
