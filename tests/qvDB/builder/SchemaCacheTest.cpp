// Answering schema requests from rowsets read once.
#include "qvADO/qvSchemaRowset.h"
#include "qvDB/builder/qvSchemaCache.h"

#include <gtest/gtest.h>

using namespace qvado;

namespace {

// Three tables with two columns each, all in catalogue shop. "Orders" and "orders" differ only in
// case, which the case tests depend on.
std::unique_ptr<TqvRecordset> columns() {
  auto rs = NewSchemaRowset(adSchemaColumns);
  TqvSchemaRow row(*rs);
  for (const char *table : {"Orders", "orders", "lines"})
    for (const char *column : {"id", "name"})
      row.Set("TABLE_CATALOG", "shop").Set("TABLE_NAME", table).Set("COLUMN_NAME", column).Append();
  return rs;
}

// Lists "table.column" for each row, in rowset order.
std::vector<std::string> tablesOf(const TqvRecordset &rs) {
  std::vector<std::string> out;
  for (long long r = 0; r < rs.RecordCount(); ++r)
    out.push_back(rs.ValueAt(r, rs.FindField("TABLE_NAME")).ToString() + "." +
                  rs.ValueAt(r, rs.FindField("COLUMN_NAME")).ToString());
  return out;
}

} // namespace

TEST(SchemaCache, FiltersByRestrictionsLikeTheProvider) {
  // The second argument true makes matching case-sensitive, so "ORDERS" below matches nothing.
  // Restrictions are positional: catalogue, schema, table, column.
  TqvSchemaCache cache("shop", true);
  cache.Put(adSchemaColumns, columns());
  EXPECT_EQ(tablesOf(*cache.Filter(adSchemaColumns, {TqvVariant(), TqvVariant(), "orders"})),
            (std::vector<std::string>{"orders.id", "orders.name"}));
  EXPECT_EQ(tablesOf(*cache.Filter(adSchemaColumns, {"shop", TqvVariant(), "lines", "name"})),
            (std::vector<std::string>{"lines.name"}));
  EXPECT_EQ(cache.Filter(adSchemaColumns, {TqvVariant(), TqvVariant(), "ORDERS"})->RecordCount(), 0);
  // An empty restriction list returns all six rows.
  EXPECT_EQ(cache.Filter(adSchemaColumns, {})->RecordCount(), 6);
  // Another database, or a rowset never read, is not the cache's to answer.
  EXPECT_EQ(cache.Filter(adSchemaColumns, {"other", TqvVariant(), "lines"}), nullptr);
  EXPECT_EQ(cache.Filter(adSchemaIndexes, {}), nullptr);
  // The fields are the rowset's.
  auto rows = cache.Filter(adSchemaColumns, {TqvVariant(), TqvVariant(), "lines"});
  EXPECT_EQ(rows->FieldCount(), NewSchemaRowset(adSchemaColumns)->FieldCount());
}

TEST(SchemaCache, IgnoresCaseUnlessTheEngineTellsNamesApart) {
  // Without the flag, case is ignored: catalogue SHOP matches shop, and both Orders and orders
  // match.
  TqvSchemaCache cache("SHOP");
  cache.Put(adSchemaColumns, columns());
  EXPECT_EQ(tablesOf(*cache.Filter(adSchemaColumns, {"shop", TqvVariant(), "ORDERS", "ID"})),
            (std::vector<std::string>{"Orders.id", "orders.id"}));
}
