/*
 * Generates repeatable rows for any table definition, writes them as SQL literals, and reads
 * tables back as ordered text for comparison. FillSchema puts referenced tables first, then
 * derives each non-key column's value from its type and row number through columnValue. It then
 * fills the foreign-key columns from rows already generated for the referenced table, kept in a
 * map under upper-case names. Foreign key checks are switched off before the inserts and on again
 * after the last one. TableContents reads each row back ordered by every column and appends the
 * server's checksum, and SchemaContents joins these texts.
 */
#include "PackageSupport.h"

#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

namespace livetest {

namespace {

using Row = std::map<std::string, TqvVariant>; // by upper-case column name

std::string upper(const std::string &text) {
  return UpperCase(text);
}

// At most length characters of text (UTF-8 sequences kept whole).
std::string fit(const std::string &text, int length) {
  // A length of zero or less means no limit; long texts and columns without a length take this
  // path.
  if (length <= 0)
    return text;
  std::size_t at = 0;
  // Each step moves past one lead byte and any continuation bytes (10xxxxxx), so "中文" with length
  // 1 keeps exactly the three bytes of 中.
  for (int chars = 0; at < text.size() && chars < length; ++chars) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
      ++at;
  }
  return text.substr(0, at);
}

// Entry 1 is the empty text; row numbers cycle through all seven entries.
const char *const kTexts[] = {
    "plain",
    "",
    "O'Brien \"quoted\" back\\slash `tick`",
    "中文测试数据，全角标点",
    "tab\there\nnew line\r\n",
    "  spaced  ",
    "Ünïcødé ✓ 𝄞",
};

std::string textValue(int i, bool unique, bool longText, int length) {
  std::string text = kTexts[i % std::size(kTexts)];
  if (longText) {
    std::string body;
    // A long text joins consecutive entries starting at entry i until the body reaches at least
    // 3000 bytes.
    for (int k = 0; body.size() < 3000; ++k)
      body += kTexts[(i + k) % std::size(kTexts)];
    text = body;
  }
  // The row number prefix keeps unique columns distinct: i=2 gives "2-O'Brien ...", and empty text
  // gives just "1" for i=1.
  if (unique)
    text = std::to_string(i) + (text.empty() ? "" : "-" + text);
  return fit(text, length);
}

std::string decimalValue(int i, int precision, int scale) {
  // An unknown precision counts as 18 and a negative scale as 0.
  precision = precision > 0 ? precision : 18;
  scale = scale >= 0 ? scale : 0;
  // At most nine integer digits, so limit is at most 10^9 and i*7919 plus limit stays far inside
  // long long.
  const int whole = std::min(precision - scale, 9);
  long long limit = 1;
  for (int k = 0; k < whole; ++k)
    limit *= 10;
  // Every third row gets the largest whole part. With precision 5 and scale 2, limit is 1000: i=0
  // gives 999, i=1 gives 919 and fraction 70, so "919.70"; i=3 gives (23757+999)%1000 = 756 and
  // fraction 14, so "-756.14".
  long long integer = whole > 0 ? (static_cast<long long>(i) * 7919 + (i % 3 ? 0 : limit - 1)) % limit : 0;
  std::string fraction;
  for (int k = 0; k < scale; ++k)
    fraction += char('0' + (i * 7 + k * 3) % 10);
  std::string text = (i % 4 == 3 ? "-" : "") + std::to_string(integer);
  return scale > 0 ? text + "." + fraction : text;
}

std::string dateTimeValue(int i, bool withFraction) {
  // Rows with i%10 from 0 to 2 take these edge values. Other rows are computed: i=5 gives
  // 2005-06-06 05:35:05.
  static const char *const edges[] = {"1000-01-01 00:00:00", "9999-12-31 23:59:59", "2024-02-29 12:00:00"};
  char text[64];
  if (i % 10 < 3)
    std::snprintf(text, sizeof text, "%s", edges[i % 10]);
  else
    std::snprintf(text, sizeof text, "20%02d-%02d-%02d %02d:%02d:%02d", i % 100, 1 + i % 12, 1 + i % 28,
                  i % 24, (i * 7) % 60, (i * 13) % 60);
  std::string value = text;
  if (withFraction)
    value += "." + std::to_string(100000 + (i * 7919) % 900000);
  return value;
}

TqvBytes binaryValue(int i, int length) {
  TqvBytes bytes;
  // Every fifth row starting at i=1 is empty. With a length, the size is 1 + i%length, capped at
  // length, so i=2 with length 50 gives 3 bytes; without one it is 100 + (i*37)%5000, so i=2 gives
  // 174.
  const int size = i % 5 == 1 ? 0 : (length > 0 ? std::min(length, 1 + i % length) : 100 + i * 37 % 5000);
  for (int k = 0; k < size; ++k)
    bytes.push_back(static_cast<unsigned char>((k * 31 + i) % 256)); // NUL and 0xFF included
  return bytes;
}

// A value for a column that no foreign key fills.
TqvVariant columnValue(const TqvResRecordInfo &column, int i, bool unique) {
  const std::string type = LowerCase(column.TypeName);
  // Nullable, non-unique columns are NULL on rows 3, 10, 17 and so on.
  if (column.AllowNull && !unique && i % 7 == 3)
    return {};
  if (type == "bit")
    return TqvVariant(std::int64_t(i % 2));
  if (type == "tinyint")
    return TqvVariant(std::int64_t(unique ? i + 1 : i % 100));
  if (type == "smallint" || type == "int" || type == "bigint") {
    if (unique || column.Identity)
      return TqvVariant(std::int64_t(i + 1));
    std::int64_t value =
        type == "bigint" ? std::int64_t(i) * 1000003 * 1000003 : std::int64_t(i) * 97 % 30000;
    return TqvVariant(i % 3 == 0 ? -value : value);
  }
  if (type == "numeric" || type == "decimal" || type == "money")
    return TqvVariant(decimalValue(i, column.Precision, column.Scale));
  if (type == "float" || type == "real")
    return TqvVariant(i % 5 == 0 ? 0.1 * i : -1.0 / (i + 3));
  if (type == "datetime" || type == "smalldatetime")
    return TqvVariant(dateTimeValue(i, column.Scale > 0));
  if (type == "date")
    return TqvVariant(dateTimeValue(i, false).substr(0, 10));
  if (type == "time")
    return TqvVariant(dateTimeValue(i, false).substr(11));
  if (type == "image" || type == "varbinary" || type == "binary")
    return TqvVariant(binaryValue(i, type == "image" ? -1 : column.Length));
  const bool longText = type == "text" || type == "ntext";
  // Every other type becomes text, with text and ntext unlimited and the rest cut to the column
  // length.
  return TqvVariant(textValue(i, unique, longText, longText ? -1 : column.Length));
}

std::string literal(const TqvVariant &value) {
  if (value.IsNull())
    return "NULL";
  if (value.IsBytes()) {
    // Bytes become a hex literal X'..', and an empty value gives X''.
    static const char hex[] = "0123456789ABCDEF";
    std::string text = "X'";
    for (unsigned char b : std::get<TqvBytes>(value.value()))
      text += std::string{hex[b >> 4], hex[b & 15]};
    return text + "'";
  }
  if (std::holds_alternative<double>(value.value())) {
    char text[64];
    // %.17g keeps enough digits for the double to read back as the same value.
    std::snprintf(text, sizeof text, "%.17g", std::get<double>(value.value()));
    return text;
  }
  // Values that are neither text nor double are written unquoted, through ToString.
  if (!value.IsText())
    return value.ToString();
  std::string text = "'";
  // Backslashes are doubled as well as quotes, because MySQL reads a backslash in a string literal
  // as an escape by default.
  for (char c : value.ToString()) {
    if (c == '\\')
      text += "\\\\";
    else if (c == '\'')
      text += "''";
    else
      text += c;
  }
  return text + "'";
}

// One foreign key gathered from its constraint rows; nullable stays true only when every
// referencing column exists and allows NULL.
struct ForeignKey {
  std::string refTable;                                     // definition name
  std::vector<std::pair<std::string, std::string>> columns; // referencing, referenced (upper case)
  bool nullable = true;
};

std::vector<ForeignKey> foreignKeys(const TqvResTableInfo &table) {
  // Rows are grouped by upper-case FK name, and order keeps each key in the order it first
  // appears.
  std::map<std::string, std::vector<const TqvResConstraintItemInfo *>> byName;
  std::vector<std::string> order;
  for (int c = 0; c < table.ConstraintCount(); ++c) {
    const auto &row = table.ConstraintRow(c);
    if (!row.Valid)
      continue;
    if (!byName.count(upper(row.FkName)))
      order.push_back(upper(row.FkName));
    byName[upper(row.FkName)].push_back(&row);
  }
  std::vector<ForeignKey> keys;
  for (const std::string &name : order) {
    auto rows = byName[name];
    // A stable sort by Ordinal lines up the column pairs of a composite key, keeping the file
    // order when ordinals tie.
    std::stable_sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return a->Ordinal < b->Ordinal; });
    ForeignKey key;
    // The referenced table is taken from the first row after sorting.
    key.refTable = rows.front()->PkTableName;
    for (const auto *row : rows) {
      key.columns.emplace_back(upper(row->FkColumnName), upper(row->PkColumnName));
      const TqvResRecordInfo *column = table.FindColumn(row->FkColumnName);
      // A referencing column missing from the table makes the key non-nullable.
      key.nullable = key.nullable && column && column->AllowNull;
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

const TqvResTableInfo *findTable(const Schema &schema, const std::string &name) {
  const int found = IndexOfText(
      schema, name, [](const auto &table) -> const std::string & { return table->Header().Name; });
  // Returns nullptr when IndexOfText finds no table of that header name.
  return found >= 0 ? schema[std::size_t(found)].get() : nullptr;
}

} // namespace

void FillSchema(TqvConnection &connection, const Schema &schema, int rowsPerTable) {
  // Referenced tables first (a table referring to itself does not wait for itself).
  std::vector<const TqvResTableInfo *> order;
  std::set<std::string> done;
  // Each pass adds every table whose referenced tables are already done. References to itself, or
  // to tables outside the schema, do not hold a table back.
  while (order.size() < schema.size()) {
    const std::size_t before = order.size();
    for (const auto &table : schema) {
      const std::string name = upper(table->Header().Name);
      if (done.count(name))
        continue;
      bool ready = true;
      for (const ForeignKey &key : foreignKeys(*table))
        ready = ready && (SameText(key.refTable, name) || done.count(upper(key.refTable)) ||
                          !findTable(schema, key.refTable));
      if (ready) {
        order.push_back(table.get());
        done.insert(name);
      }
    }
    // A pass that adds nothing means the remaining tables wait on each other, as A referring to B
    // while B refers to A.
    if (order.size() == before)
      throw std::runtime_error("the test schema has a cycle of references through several tables");
  }

  std::map<std::string, std::vector<Row>> generated;
  // Checks must be off because row i of a self-referencing table names row i+1, which is inserted
  // later in the batch or in a later statement.
  connection.Execute("SET FOREIGN_KEY_CHECKS = 0", nullptr, qvado::adExecuteNoRecords);
  for (const TqvResTableInfo *table : order) {
    const std::string name = upper(table->Header().Name);
    std::set<std::string> unique;
    // Each column of a unique or primary-key index is treated as unique on its own, so even the
    // parts of a composite key get distinct values.
    for (int x = 0; x < table->IndexCount(); ++x)
      if (table->IndexRow(x).Unique || table->IndexRow(x).PrimaryKey)
        unique.insert(upper(table->IndexRow(x).ColumnName));
    const std::vector<ForeignKey> keys = foreignKeys(*table);
    std::set<std::string> keyColumns;
    for (const ForeignKey &key : keys)
      for (const auto &[column, referenced] : key.columns)
        keyColumns.insert(column);

    // Key columns are skipped here and filled below. Invalid columns never enter the row map, so
    // they are left out of the INSERT.
    std::vector<Row> rows(static_cast<std::size_t>(rowsPerTable));
    for (int i = 0; i < rowsPerTable; ++i)
      for (int c = 0; c < table->ColumnCount(); ++c) {
        const TqvResRecordInfo &column = table->Column(c);
        if (column.Valid && !keyColumns.count(upper(column.Name)))
          rows[std::size_t(i)][upper(column.Name)] =
              columnValue(column, i, unique.count(upper(column.Name)) > 0);
      }
    // Foreign keys: the n-th key of the table walks its referenced rows at its own pace, so
    // that combinations of keys (composite primary keys made of keys) stay unique.
    std::size_t stride = 1;
    // Example: if the first key refers to a parent of 3 rows, row i takes parent i%3 and stride
    // becomes 3. A second key over 4 rows then takes (i/3)%4, so the first 12 rows carry 12
    // distinct pairs.
    for (const ForeignKey &key : keys) {
      const bool self = SameText(key.refTable, name);
      const std::vector<Row> &parents = self ? rows : generated[upper(key.refTable)];
      for (int i = 0; i < rowsPerTable; ++i) {
        Row &row = rows[std::size_t(i)];
        // With no parent rows, and on every fifth row (i=4, 9, ...) of a nullable key, all the
        // key's columns are NULL.
        const bool none = parents.empty() || (key.nullable && i % 5 == 4);
        const std::size_t parent = parents.empty() ? 0
                                   : self          ? std::size_t(i + 1) % parents.size()
                                                   : (std::size_t(i) / stride) % parents.size();
        for (const auto &[column, referenced] : key.columns)
          row[column] = none ? TqvVariant() : parents[parent].at(referenced);
      }
      // Self references and empty parents leave stride unchanged.
      if (!self && !parents.empty())
        stride *= parents.size();
    }

    std::string columns;
    // The column list is taken from the first row, so rowsPerTable must be at least 1; std::map
    // keeps the names sorted, so every row lists its values in the same order.
    for (const auto &[column, value] : rows.front())
      columns += (columns.empty() ? "`" : ", `") + column + "`";
    // At most 50 rows go into each INSERT: 120 rows give three statements of 50, 50 and 20 rows.
    for (std::size_t start = 0; start < rows.size(); start += 50) {
      std::string sql = "INSERT INTO `" + name + "` (" + columns + ") VALUES ";
      for (std::size_t r = start; r < std::min(rows.size(), start + 50); ++r) {
        std::string values;
        for (const auto &[column, value] : rows[r])
          values += (values.empty() ? "" : ", ") + literal(value);
        sql += (r == start ? "(" : ", (") + values + ")";
      }
      connection.Execute(sql, nullptr, qvado::adExecuteNoRecords);
    }
    // Stored under the upper-case name, so later tables' keys can look up these rows.
    generated[name] = std::move(rows);
  }
  connection.Execute("SET FOREIGN_KEY_CHECKS = 1", nullptr, qvado::adExecuteNoRecords);
}

std::string TableContents(TqvConnection &connection, const std::string &table) {
  // WHERE 1 = 0 returns no rows; only the field count is needed.
  auto probe = connection.Execute("SELECT * FROM `" + table + "` WHERE 1 = 0");
  std::string order;
  for (int c = 1; c <= probe->FieldCount(); ++c)
    order += (order.empty() ? "" : ", ") + std::to_string(c);
  // ORDER BY 1, 2, ... sorts by every column position, so the same rows always come out in the
  // same order.
  auto rows = connection.Execute("SELECT * FROM `" + table + "` ORDER BY " + order);
  std::string text = table + ": " + std::to_string(rows->RecordCount()) + " rows\n";
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    for (int c = 0; c < rows->FieldCount(); ++c) {
      const TqvVariant &value = rows->Value(c);
      // NULL, quoted text and b'' bytes are written differently, so NULL, an empty text and empty
      // binary data stay distinct; '|' ends each value.
      text += value.IsNull()    ? "<null>"
              : value.IsBytes() ? "b'" + value.ToString() + "'"
                                : "'" + value.ToString() + "'";
      text += '|';
    }
    text += '\n';
  }
  auto checksum = connection.Execute("CHECKSUM TABLE `" + table + "`");
  // The checksum is the second column of the CHECKSUM TABLE result.
  return text + "checksum " + checksum->ValueAt(0, 1).ToString() + "\n";
}

std::string SchemaContents(TqvConnection &connection, const Schema &schema) {
  std::string text;
  for (const auto &table : schema)
    text += TableContents(connection, upper(table->Header().Name));
  return text;
}

} // namespace livetest
