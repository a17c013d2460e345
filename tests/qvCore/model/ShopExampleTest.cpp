// The sample definition folder examples/shop: every file reads, writes back unchanged, and
// its foreign keys refer to tables and columns that exist.
#include "qvCore/io/qvStreams.h"
#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXML.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Resolves examples/shop under testsupport::sourceDir(), so the tests read the sample files kept
// in the source tree.
std::string shopFolder() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

// Each file is loaded into its own table, whose name must match the file's base name. The map is
// keyed by the upper-cased name, so a lookup must also upper-case the name it searches for (as the
// foreign key test does). A later file whose name differs only in case would replace the earlier
// one.
std::map<std::string, std::unique_ptr<TqvResTableInfo>> loadShop() {
  TqvStringArray files;
  ListFiles(shopFolder(), files, ".qv");
  std::map<std::string, std::unique_ptr<TqvResTableInfo>> tables;
  for (const std::string &file : files) {
    auto table = std::make_unique<TqvResTableInfo>();
    TqvDBResXMLFiler(*table).LoadPath(file);
    EXPECT_EQ(table->Header().Name, FileBaseName(file)) << file;
    tables[UpperCase(table->Header().Name)] = std::move(table);
  }
  return tables;
}

// The columns of a merged key list ("a,b").
TqvStringArray keyColumns(const std::string &list) {
  return SplitText(list, ",");
}

} // namespace

TEST(ShopExample, EveryFileReadsAndWritesBackByteIdentical) {
  TqvStringArray files;
  ListFiles(shopFolder(), files, ".qv");
  // At least eight files, so an empty or missing folder fails instead of passing with no checks.
  ASSERT_GE(files.size(), 8u);
  for (const std::string &file : files) {
    SCOPED_TRACE(file);
    const std::string bytes = ReadFileBytes(file);
    TqvResTableInfo table;
    TqvDBResXMLFiler(table).LoadPath(file);
    EXPECT_GT(table.ColumnCount(), 0);
    EXPECT_GT(table.IndexCount(), 0);
    TqvMemoryStream out;
    {
      // The writer lives in its own block, so whatever it does when destroyed has happened before
      // the bytes are compared.
      TqvXMLWriter writer(out);
      TqvDBResXMLFiler::WriteTable(writer, table);
    }
    EXPECT_EQ(out.DataString(), bytes);
  }
}

TEST(ShopExample, ForeignKeysReferToExistingTablesAndColumns) {
  const auto tables = loadShop();
  int keys = 0;
  for (const auto &[name, table] : tables) {
    TqvResTableConstraintInfo merged;
    table->MergeConstraints(merged);
    for (int i = 0; i < merged.Count(); ++i) {
      const TqvResConstraintItemInfo &fk = merged.Item(i);
      SCOPED_TRACE(table->Header().Name + "." + fk.FkName);
      ++keys;
      // Each merged constraint must name this table, ignoring case, as its foreign key side.
      EXPECT_TRUE(SameText(fk.FkTableName, table->Header().Name));
      const auto referenced = tables.find(UpperCase(fk.PkTableName));
      ASSERT_NE(referenced, tables.end()) << "no table " << fk.PkTableName;
      // Key lists are comma-separated, so "a,b" gives two columns, and both sides must list the
      // same number.
      const TqvStringArray pkColumns = keyColumns(fk.PkColumnName);
      const TqvStringArray fkColumns = keyColumns(fk.FkColumnName);
      EXPECT_EQ(pkColumns.size(), fkColumns.size());
      for (const std::string &column : pkColumns)
        EXPECT_NE(referenced->second->FindColumn(column), nullptr) << fk.PkTableName << "." << column;
      for (const std::string &column : fkColumns)
        EXPECT_NE(table->FindColumn(column), nullptr) << column;
      // The referenced columns are the referenced table's primary key or a unique index.
      TqvResTableIndexInfo indexes;
      referenced->second->MergeIndexes(indexes, "");
      bool keyFound = false;
      for (int k = 0; k < indexes.Count(); ++k)
        keyFound |= indexes.Item(k).Unique && SameText(indexes.Item(k).ColumnName, fk.PkColumnName);
      EXPECT_TRUE(keyFound) << fk.PkColumnName;
    }
  }
  // At least eight foreign keys across all tables, so losing the constraints cannot pass
  // unnoticed.
  EXPECT_GE(keys, 8);
}

TEST(ShopExample, IndexesAndKeysNameExistingColumns) {
  for (const auto &[name, table] : loadShop()) {
    SCOPED_TRACE(name);
    for (int i = 0; i < table->IndexCount(); ++i)
      EXPECT_NE(table->FindColumn(table->IndexRow(i).ColumnName), nullptr) << table->IndexRow(i).IndexName;
    // Pk is "name(col1;col2)"; its columns are the ones flagged IsPk, in the key's rows.
    const std::string &pk = table->Header().Pk;
    // For Pk = "K(a;b)", open is 1 and the name is "K". The columns come from substr(2, 6-1-2) =
    // "a;b", which drops the closing parenthesis.
    const std::size_t open = pk.find('(');
    ASSERT_NE(open, std::string::npos);
    EXPECT_EQ(pk.substr(0, open), table->Header().PkName);
    const TqvStringArray pkColumns = SplitText(pk.substr(open + 1, pk.size() - open - 2), ";");
    for (int i = 0; i < table->ColumnCount(); ++i) {
      const TqvResRecordInfo &column = table->Column(i);
      const bool inPk = ContainsText(pkColumns, column.Name);
      EXPECT_EQ(column.IsPk, inPk) << column.Name;
      // A primary key column may never allow null.
      EXPECT_TRUE(!inPk || !column.AllowNull) << column.Name;
    }
    TqvResTableIndexInfo indexes;
    table->MergeIndexes(indexes, "");
    // The merged index named by PkName must be the primary key and list the same columns, with ";"
    // in Pk becoming "," in the index.
    const TqvResIndexItemInfo *key = indexes.FindByName(table->Header().PkName);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(key->PrimaryKey);
    EXPECT_EQ(key->ColumnName, JoinText(pkColumns, ","));
  }
}
