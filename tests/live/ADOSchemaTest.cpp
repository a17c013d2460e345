// OLE DB schema rowsets emulated from the ODBC catalog functions of the MariaDB driver.
#include "LiveServer.h"

#include "qvADO/qvConnection.h"
#include "qvCore/text/qvErrors.h"

#include <gtest/gtest.h>
#include <map>

using livetest::ScratchDatabase;
using namespace qvado;

namespace {

// Rows of a rowset keyed by one field's text.
std::map<std::string, long long> rowsBy(const TqvRecordset &rs, const char *field) {
  // Maps each row's text in the given field to its row index; a text met twice keeps its last row.
  std::map<std::string, long long> rows;
  int f = rs.FindField(field);
  for (long long r = 0; r < rs.RecordCount(); ++r)
    rows[rs.ValueAt(r, f).ToString()] = r;
  return rows;
}

// Reads one named field of one row by index, looking the field up on each call.
const TqvVariant &value(const TqvRecordset &rs, long long row, const char *field) {
  return rs.ValueAt(row, rs.FindField(field));
}

class ADOSchema : public ::testing::Test {
protected:
  // Each test gets fresh tables: parent with a primary key, a unique key and a mixed-order index,
  // child with a cascading foreign key to it, and a_b beside axb so that an underscore taken as a
  // wildcard would also match axb.
  void SetUp() override {
    db_.Run(
        "CREATE TABLE parent (id INT NOT NULL, code CHAR(4) NOT NULL, name VARCHAR(30) DEFAULT 'x',"
        " body TEXT, price DECIMAL(12,2), img BLOB, at DATETIME, PRIMARY KEY (id), UNIQUE KEY uq_code (code),"
        " KEY ix_desc (price DESC, id)) ENGINE=InnoDB");
    db_.Run("CREATE TABLE child (cid INT NOT NULL PRIMARY KEY, pid INT,"
            " CONSTRAINT fk_child FOREIGN KEY (pid) REFERENCES parent (id) ON DELETE CASCADE) ENGINE=InnoDB");
    db_.Run("CREATE TABLE a_b (x INT)");
    db_.Run("CREATE TABLE axb (y INT)");
    c_ = db_.Connect();
  }

  ScratchDatabase db_;
  TqvConnectionPtr c_;
};

} // namespace

TEST_F(ADOSchema, ColumnsCarryOLEDBTypeCodesAndFlags) {
  // Restrictions go in OLE DB order, catalog, schema, table; an empty TqvVariant leaves that
  // position unrestricted.
  auto rs = c_->OpenSchema(adSchemaColumns, {db_.Name(), TqvVariant(), "parent"});
  ASSERT_EQ(rs->RecordCount(), 7);
  auto rows = rowsBy(*rs, "COLUMN_NAME");
  struct Case {
    const char *column;
    int type;
    int flagsMask;
    TqvVariant maxLength, precision, scale;
  };
  // Only the fixed-length and long bits are compared; the mask below hides every other flag.
  const int fixed = DBCOLUMNFLAGS_ISFIXEDLENGTH, isLong = DBCOLUMNFLAGS_ISLONG;
  // TEXT and BLOB report 65535 with the long flag, CHAR is fixed length and VARCHAR not, and
  // precision appears only for INT (10 digits) and DECIMAL.
  const Case cases[] = {
      {"id", adInteger, fixed, TqvVariant(), std::int64_t(10), TqvVariant()},
      {"code", adWChar, fixed, std::int64_t(4), TqvVariant(), TqvVariant()},
      {"name", adWChar, 0, std::int64_t(30), TqvVariant(), TqvVariant()},
      {"body", adWChar, isLong, std::int64_t(65535), TqvVariant(), TqvVariant()},
      {"price", adNumeric, fixed, TqvVariant(), std::int64_t(12), std::int64_t(2)},
      {"img", adBinary, isLong, std::int64_t(65535), TqvVariant(), TqvVariant()},
      {"at", adDBTimeStamp, fixed, TqvVariant(), TqvVariant(), TqvVariant()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.column);
    long long r = rows.at(c.column);
    EXPECT_EQ(value(*rs, r, "DATA_TYPE"), TqvVariant(c.type));
    EXPECT_EQ(std::get<std::int64_t>(value(*rs, r, "COLUMN_FLAGS").value()) & (fixed | isLong), c.flagsMask);
    EXPECT_EQ(value(*rs, r, "CHARACTER_MAXIMUM_LENGTH"), c.maxLength);
    EXPECT_EQ(value(*rs, r, "NUMERIC_PRECISION"), c.precision);
    EXPECT_EQ(value(*rs, r, "NUMERIC_SCALE"), c.scale);
  }
  EXPECT_EQ(value(*rs, rows.at("code"), "IS_NULLABLE"), TqvVariant(false));
  // The default comes back as SQL text, its quotes included.
  EXPECT_EQ(value(*rs, rows.at("name"), "COLUMN_DEFAULT"), TqvVariant("'x'"));
  // Octet length allows four bytes per character: VARCHAR(30) gives 120.
  EXPECT_EQ(value(*rs, rows.at("name"), "CHARACTER_OCTET_LENGTH"), TqvVariant(std::int64_t(120)));
  EXPECT_EQ(value(*rs, rows.at("id"), "ORDINAL_POSITION"), TqvVariant(std::int64_t(1)));
}

TEST_F(ADOSchema, NamesAreIdentifiersNotPatterns) {
  // In ODBC catalog calls _ matches any one character; exactly one column back, x, shows a_b was
  // taken literally and axb left out.
  auto columns = c_->OpenSchema(adSchemaColumns, {db_.Name(), TqvVariant(), "a_b"});
  ASSERT_EQ(columns->RecordCount(), 1);
  EXPECT_EQ(value(*columns, 0, "COLUMN_NAME"), TqvVariant("x"));
  auto tables = c_->OpenSchema(adSchemaTables, {db_.Name(), TqvVariant(), "a_b", "TABLE"});
  ASSERT_EQ(tables->RecordCount(), 1);
  EXPECT_EQ(value(*tables, 0, "TABLE_TYPE"), TqvVariant("TABLE"));
  // Without a table name every base table is listed: parent, child, a_b and axb.
  auto all = c_->OpenSchema(adSchemaTables, {db_.Name(), TqvVariant(), TqvVariant(), "TABLE"});
  EXPECT_EQ(all->RecordCount(), 4);
  auto catalogs = c_->OpenSchema(adSchemaCatalogs, {db_.Name()});
  ASSERT_EQ(catalogs->RecordCount(), 1);
  EXPECT_EQ(catalogs->Value("CATALOG_NAME"), TqvVariant(db_.Name()));
}

TEST_F(ADOSchema, IndexesKeysAndConstraints) {
  auto indexes =
      c_->OpenSchema(adSchemaIndexes, {db_.Name(), TqvVariant(), TqvVariant(), TqvVariant(), "parent"});
  // One row per indexed column: PRIMARY on id, uq_code on code and the two columns of ix_desc.
  ASSERT_EQ(indexes->RecordCount(), 4);
  std::map<std::string, long long> rows;
  for (long long r = 0; r < indexes->RecordCount(); ++r)
    rows[value(*indexes, r, "INDEX_NAME").ToString() + "." + value(*indexes, r, "COLUMN_NAME").ToString()] =
        r;
  long long primary = rows.at("PRIMARY.id"), unique = rows.at("uq_code.code"),
            desc = rows.at("ix_desc.price");
  EXPECT_EQ(value(*indexes, primary, "PRIMARY_KEY"), TqvVariant(true));
  EXPECT_EQ(value(*indexes, primary, "UNIQUE"), TqvVariant(true));
  EXPECT_EQ(value(*indexes, unique, "PRIMARY_KEY"), TqvVariant(false));
  EXPECT_EQ(value(*indexes, unique, "UNIQUE"), TqvVariant(true));
  // price was declared DESC and comes first in ix_desc; id follows at position 2 in ascending
  // order.
  EXPECT_EQ(value(*indexes, desc, "COLLATION"), TqvVariant(DB_COLLATION_DESC));
  EXPECT_EQ(value(*indexes, desc, "ORDINAL_POSITION"), TqvVariant(std::int64_t(1)));
  EXPECT_EQ(value(*indexes, rows.at("ix_desc.id"), "COLLATION"), TqvVariant(DB_COLLATION_ASC));
  EXPECT_EQ(value(*indexes, rows.at("ix_desc.id"), "ORDINAL_POSITION"), TqvVariant(std::int64_t(2)));

  auto keys = c_->OpenSchema(adSchemaPrimaryKeys, {db_.Name(), TqvVariant(), "parent"});
  ASSERT_EQ(keys->RecordCount(), 1);
  EXPECT_EQ(keys->Value("COLUMN_NAME"), TqvVariant("id"));
  EXPECT_EQ(keys->Value("PK_NAME"), TqvVariant("PRIMARY"));

  // Foreign-key restrictions list the primary table's catalog, schema and name first, then the
  // foreign table's, so child goes in sixth place.
  auto fks = c_->OpenSchema(adSchemaForeignKeys,
                            {TqvVariant(), TqvVariant(), TqvVariant(), db_.Name(), TqvVariant(), "child"});
  ASSERT_EQ(fks->RecordCount(), 1);
  EXPECT_EQ(fks->Value("FK_NAME"), TqvVariant("fk_child"));
  EXPECT_EQ(fks->Value("PK_TABLE_NAME"), TqvVariant("parent"));
  EXPECT_EQ(fks->Value("FK_COLUMN_NAME"), TqvVariant("pid"));
  EXPECT_EQ(fks->Value("DELETE_RULE"), TqvVariant("CASCADE"));
  EXPECT_EQ(fks->Value("UPDATE_RULE"), TqvVariant("NO ACTION")); // RESTRICT
  EXPECT_EQ(fks->Value("ORDINAL"), TqvVariant(std::int64_t(1)));
  EXPECT_EQ(fks->Value("DEFERRABILITY"), TqvVariant(DBPROPVAL_DF_NOT_DEFERRABLE));

  // Table constraints take three constraint restrictions before the table's catalog, schema and
  // name.
  auto constraints = c_->OpenSchema(adSchemaTableConstraints, {TqvVariant(), TqvVariant(), TqvVariant(),
                                                               db_.Name(), TqvVariant(), "parent"});
  auto byName = rowsBy(*constraints, "CONSTRAINT_NAME");
  // Only PRIMARY and uq_code belong to parent: ix_desc is a plain index and fk_child is declared
  // on child.
  ASSERT_EQ(byName.size(), 2u);
  EXPECT_EQ(value(*constraints, byName.at("PRIMARY"), "CONSTRAINT_TYPE"), TqvVariant("PRIMARY KEY"));
  EXPECT_EQ(value(*constraints, byName.at("uq_code"), "CONSTRAINT_TYPE"), TqvVariant("UNIQUE"));
}

TEST_F(ADOSchema, ForeignKeysOfEveryTableWithoutATableRestriction) {
  // Restricting only the foreign table's catalog returns every foreign key in the database, and
  // only child has one.
  auto fks = c_->OpenSchema(adSchemaForeignKeys, {TqvVariant(), TqvVariant(), TqvVariant(), db_.Name()});
  ASSERT_EQ(fks->RecordCount(), 1);
  EXPECT_EQ(fks->Value("FK_TABLE_NAME"), TqvVariant("child"));
  // 99 names no schema the connection handles, so OpenSchema throws.
  EXPECT_THROW(c_->OpenSchema(99), EqvError);
}
