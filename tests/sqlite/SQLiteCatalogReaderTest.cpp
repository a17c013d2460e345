// The schema rowsets of a SQLite database read from its own catalogue, on database files made
// through the SQLite3 ODBC driver in a private temporary folder.
#include "qvADO/qvConnection.h"
#include "qvADO/qvSchemaRowset.h"
#include "qvCore/text/qvErrors.h"
#include "qvDB/engines/SQLite/qvSQLiteCatalogReader.h"
#include "qvDB/engines/SQLite/qvSQLiteSchemaText.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qvado;

namespace {

// Tables, indexes and a view that each test a case for the reader. They include an AUTOINCREMENT
// rowid key, a default holding a doubled quote, an untyped column and a constraint that sits only
// inside a comment. There is also a parent referenced in other letter case, a partial index, an
// expression index, a WITHOUT ROWID table, and names with quotes, brackets and backticks.
const char *const schema[] = {
    "CREATE TABLE \"Parent Table\" (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  code NVARCHAR(50) NOT NULL DEFAULT 'it''s',\n"
    "  price DECIMAL(12,2) DEFAULT 0,\n"
    "  created DATETIME DEFAULT CURRENT_TIMESTAMP,\n"
    "  anything,\n"
    "  body TEXT DEFAULT NULL,\n"
    "  flag BOOLEAN NOT NULL DEFAULT 1,\n"
    "  data BLOB,\n"
    "  CONSTRAINT \"UQ code\" UNIQUE (code))",
    // A reserved word, names with blanks and brackets, keys named and unnamed.
    "CREATE TABLE \"Order\" (\n"
    "  \"select\" INT NOT NULL,\n"
    "  [line no] SMALLINT NOT NULL,\n"
    "  parent_code NVARCHAR(50),\n"
    "  parent_id INTEGER, -- CONSTRAINT \"not it\" PRIMARY KEY\n"
    "  CONSTRAINT \"PK Order\" PRIMARY KEY (\"select\", [line no]),\n"
    "  CONSTRAINT fk_order_parent FOREIGN KEY (parent_id) REFERENCES \"parent table\"\n"
    "    ON DELETE CASCADE ON UPDATE RESTRICT,\n"
    "  FOREIGN KEY (parent_code) REFERENCES \"Parent Table\" (code) ON DELETE SET NULL)",
    "CREATE INDEX \"IX order desc\" ON \"Order\" (parent_id DESC, parent_code)",
    "CREATE UNIQUE INDEX ix_partial ON \"Order\" (parent_code) WHERE parent_code IS NOT NULL",
    "CREATE INDEX ix_expression ON \"Order\" (parent_id + 1)",
    // CJK names; AUTOINCREMENT only as a quoted name.
    ("CREATE TABLE \"顧客 `x`\" (\"番号\" INTEGER PRIMARY KEY, \"名前\" VARCHAR(20) UNIQUE,"
     " CONSTRAINT \"AUTOINCREMENT\" CHECK (\"番号\" > 0))"),
    "CREATE TABLE \"it's \"\"q\"\"\" (a INT)",
    "CREATE TABLE wr (k TEXT PRIMARY KEY DESC, v INT) WITHOUT ROWID",
    "CREATE VIEW v_parent AS SELECT id, code FROM \"Parent Table\"",
};

// Each test gets a new database file in its own temporary folder. dir is declared before
// connection, so the connection is destroyed before the folder is.
class SQLiteCatalogReader : public ::testing::Test {
protected:
  // Runs before every test, so each test starts from exactly the schema array.
  void SetUp() override {
    // FKSupport=1 is passed to the driver in the connection string. The statements then run in
    // array order, so each index and the view find their tables already made.
    connection.Open("DRIVER={SQLite3};Database=" + (dir / "catalog.db").string() + ";FKSupport=1;");
    for (const char *sql : schema)
      connection.Execute(sql, nullptr, adCmdText | adExecuteNoRecords);
  }

  // Reads one schema rowset through the reader with no database name given. Restrictions are
  // positional, and an empty TqvVariant leaves a position open.
  std::unique_ptr<TqvRecordset> rowset(int kind, std::vector<TqvVariant> restrictions = {}) {
    return TqvSQLiteCatalogReader::Rowset(connection, kind, restrictions, "");
  }

  // The fields of each row joined by "|" (NULL as "~").
  static std::vector<std::string> rows(const TqvRecordset &rs, std::initializer_list<const char *> fields) {
    std::vector<std::string> out;
    for (long long r = 0; r < rs.RecordCount(); ++r) {
      std::string line;
      for (const char *f : fields) {
        // A missing field fails through EXPECT_GE and the test goes on. Rows come in the
        // recordset's own order, which the expected lists below fix.
        const int field = rs.FindField(f);
        EXPECT_GE(field, 0) << f;
        const TqvVariant &v = rs.ValueAt(r, field);
        // The "|" is put in only between fields, so a row of one field has no separator.
        line += (line.empty() ? "" : "|") + (v.IsNull() ? std::string("~") : v.ToString());
      }
      out.push_back(line);
    }
    return out;
  }

  testsupport::TempDir dir;
  TqvConnection connection;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(SQLiteCatalogReader, CatalogIsMainAndTablesLeaveSQLitesOwnOut) {
  // SQLite answers with the single catalog main. The tables come in the byte order of their names
  // with the view among them, and sqlite_sequence is left out.
  EXPECT_EQ(rows(*rowset(adSchemaCatalogs), {"CATALOG_NAME"}), Lines{"main"});
  // sqlite_sequence exists (AUTOINCREMENT) but is SQLite's.
  EXPECT_EQ(rows(*rowset(adSchemaTables), {"TABLE_CATALOG", "TABLE_NAME", "TABLE_TYPE"}),
            (Lines{"main|Order|TABLE", "main|Parent Table|TABLE", "main|it's \"q\"|TABLE",
                   "main|v_parent|VIEW", "main|wr|TABLE", "main|顧客 `x`|TABLE"}));
  // The fourth restriction is TABLE_TYPE, so only the view comes back.
  EXPECT_EQ(rows(*rowset(adSchemaTables, {TqvVariant(), TqvVariant(), TqvVariant(), "VIEW"}), {"TABLE_NAME"}),
            Lines{"v_parent"});
  // Table names compare ignoring ASCII case; quotes in a restriction stay part of the name.
  EXPECT_EQ(rows(*rowset(adSchemaTables, {"MAIN", TqvVariant(), "IT'S \"Q\""}), {"TABLE_NAME"}),
            Lines{"it's \"q\""});
  // A restriction must match the whole name: it's finds nothing, although a table name starts with
  // it.
  EXPECT_EQ(rowset(adSchemaTables, {TqvVariant(), TqvVariant(), "it's"})->RecordCount(), 0);
  // The quotes in this restriction are looked up as part of a name, so it matches no table and
  // gives no columns.
  EXPECT_EQ(rowset(adSchemaColumns, {TqvVariant(), TqvVariant(), "x' OR '1'='1"})->RecordCount(), 0);
  // Only the catalog main has rows, so temp and other give empty rowsets.
  EXPECT_EQ(rowset(adSchemaTables, {"temp"})->RecordCount(), 0);
  EXPECT_EQ(rowset(adSchemaColumns, {"other", TqvVariant(), "Order"})->RecordCount(), 0);
  // For foreign keys the fourth restriction is the child's catalog.
  EXPECT_EQ(rowset(adSchemaForeignKeys, {TqvVariant(), TqvVariant(), TqvVariant(), "other"})->RecordCount(),
            0);
  // A database name given to the reader is the catalog.
  auto named =
      TqvSQLiteCatalogReader::Rowset(connection, adSchemaTables, {"shop", TqvVariant(), "wr"}, "shop");
  // With shop given, shop is both the catalog each row reports and the one a catalog restriction
  // must name.
  EXPECT_EQ(rows(*named, {"TABLE_CATALOG", "TABLE_NAME"}), Lines{"shop|wr"});
  // A kind the reader does not serve throws EqvError.
  EXPECT_THROW(rowset(99), EqvError);
  // ODBC escape sequences and parameter marks in names are names too.
  connection.Execute("CREATE TABLE \"a{d '2020-01-01'}b\" (\"?\" INT, \"{fn x()}\" TEXT)", nullptr,
                     adCmdText | adExecuteNoRecords);
  // This table is made after SetUp. It shows the reader handing {d ...}, {fn ...} and ? through as
  // plain name text.
  EXPECT_EQ(
      rows(*rowset(adSchemaColumns, {TqvVariant(), TqvVariant(), "a{d '2020-01-01'}b"}), {"COLUMN_NAME"}),
      (Lines{"?", "{fn x()}"}));
}

TEST_F(SQLiteCatalogReader, ColumnsCarryTheDeclaredTypeDefaultAndNullability) {
  // The restriction is lower case and still finds Parent Table.
  auto rs = rowset(adSchemaColumns, {TqvVariant(), TqvVariant(), "parent table"});
  // Each row keeps the declared type text as written, and the untyped column gets an empty one.
  // Length comes from NVARCHAR(50), precision and scale from DECIMAL(12,2). The default is the
  // text after DEFAULT, so 'it''s' keeps its quotes, while DEFAULT NULL counts as no default.
  EXPECT_EQ(rows(*rs, {"TABLE_NAME", "COLUMN_NAME", "ORDINAL_POSITION", "TYPE_NAME", "DATA_TYPE",
                       "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE", "IS_NULLABLE",
                       "COLUMN_HASDEFAULT", "COLUMN_DEFAULT", "IS_AUTOINCREMENT"}),
            (Lines{
                "Parent Table|id|1|INTEGER|3|~|10|~|0|0|~|1",
                "Parent Table|code|2|NVARCHAR(50)|130|50|~|~|0|1|'it''s'|0",
                "Parent Table|price|3|DECIMAL(12,2)|131|~|12|2|1|1|0|0",
                "Parent Table|created|4|DATETIME|135|~|~|~|1|1|CURRENT_TIMESTAMP|0",
                "Parent Table|anything|5||12|~|~|~|1|0|~|0",
                "Parent Table|body|6|TEXT|130|~|~|~|1|0|~|0",
                "Parent Table|flag|7|BOOLEAN|11|~|~|~|0|1|1|0",
                "Parent Table|data|8|BLOB|128|~|~|~|1|0|~|0",
            }));
  // Row 5 is body, a nullable TEXT, and row 1 is code; their flags differ by length and
  // nullability.
  const int flags = rs->FindField("COLUMN_FLAGS");
  EXPECT_EQ(rs->ValueAt(5, flags),
            TqvVariant(DBCOLUMNFLAGS_ISLONG | DBCOLUMNFLAGS_ISNULLABLE | DBCOLUMNFLAGS_MAYBENULL));
  EXPECT_EQ(rs->ValueAt(1, flags), TqvVariant(0)); // NVARCHAR(50) NOT NULL: variable, not long
  // One column by name, ignoring case.
  EXPECT_EQ(rows(*rowset(adSchemaColumns, {TqvVariant(), TqvVariant(), "Order", "SELECT"}),
                 {"COLUMN_NAME", "TYPE_NAME", "IS_NULLABLE"}),
            Lines{"select|INT|0"});
}

// The lambda reads one named column of one table.
TEST_F(SQLiteCatalogReader, OnlyARowidKeyOfAnAutoincrementTableIsAnIdentity) {
  const auto column = [&](const char *table, const char *name) {
    return rows(*rowset(adSchemaColumns, {TqvVariant(), TqvVariant(), table, name}),
                {"COLUMN_NAME", "IS_NULLABLE", "IS_AUTOINCREMENT"});
  };
  // id is a rowid alias declared AUTOINCREMENT, the only identity among these.
  EXPECT_EQ(column("Parent Table", "id"), Lines{"id|0|1"});
  // A rowid alias without AUTOINCREMENT (the word is only a constraint's name here).
  EXPECT_EQ(column("顧客 `x`", "番号"), Lines{"番号|0|0"});
  // The key of a WITHOUT ROWID table refuses NULL; a key column of a rowid table that is not
  // the rowid alias would take NULL unless declared NOT NULL.
  EXPECT_EQ(column("wr", "k"), Lines{"k|0|0"});
  EXPECT_EQ(column("it's \"q\"", "a"), Lines{"a|1|0"});
}

// PK_NAME holds the CONSTRAINT name from the CREATE text and stays empty for a key declared on its
// column without one. Rows follow the table names, with key columns in ORDINAL order.
TEST_F(SQLiteCatalogReader, PrimaryKeysAreNamedAsTheCreateTextNamesThem) {
  EXPECT_EQ(rows(*rowset(adSchemaPrimaryKeys), {"TABLE_NAME", "COLUMN_NAME", "ORDINAL", "PK_NAME"}),
            (Lines{"Order|select|1|PK Order", "Order|line no|2|PK Order", "Parent Table|id|1|", "wr|k|1|",
                   "顧客 `x`|番号|1|"}));
  // A table without a primary key gives no rows.
  EXPECT_EQ(rowset(adSchemaPrimaryKeys, {TqvVariant(), TqvVariant(), "it's \"q\""})->RecordCount(), 0);
}

// ix_expression is absent because its column is an expression. DESC columns show COLLATION 2 and
// the rest 1. Only the two rowid aliases and wr's WITHOUT ROWID key are CLUSTERED.
TEST_F(SQLiteCatalogReader, IndexesListKeysUnderTheirNamesAndDescendingColumns) {
  EXPECT_EQ(
      rows(*rowset(adSchemaIndexes), {"TABLE_NAME", "INDEX_NAME", "PRIMARY_KEY", "UNIQUE", "CLUSTERED",
                                      "ORDINAL_POSITION", "COLUMN_NAME", "COLLATION", "FILTER_CONDITION"}),
      (Lines{
          "Order|PK Order|1|1|0|1|select|1|~",
          "Order|PK Order|1|1|0|2|line no|1|~",
          "Order|IX order desc|0|0|0|1|parent_id|2|~",
          "Order|IX order desc|0|0|0|2|parent_code|1|~",
          "Order|ix_partial|0|1|0|1|parent_code|1|parent_code IS NOT NULL",
          // The rowid alias has no index of its own but is the primary key.
          "Parent Table||1|1|1|1|id|1|~",
          "Parent Table|UQ code|0|1|0|1|code|1|~",
          "wr||1|1|1|1|k|2|~",
          "顧客 `x`||1|1|1|1|番号|1|~",
          // An unnamed UNIQUE constraint keeps the name of SQLite's index.
          "顧客 `x`|sqlite_autoindex_顧客 `x`_1|0|1|0|1|名前|1|~",
      }));
}

// Order has two foreign keys, both to Parent Table. PK_NAME names the parent key or unique
// constraint each one points at: UQ code for code, and empty for the unnamed rowid key.
TEST_F(SQLiteCatalogReader, ForeignKeysHaveNamesRulesAndTheParentsColumns) {
  const auto fields = {"FK_TABLE_NAME", "FK_COLUMN_NAME", "PK_TABLE_NAME", "PK_COLUMN_NAME", "ORDINAL",
                       "UPDATE_RULE",   "DELETE_RULE",    "FK_NAME",       "PK_NAME"};
  // A table's keys in the order its CREATE text declares them; an unnamed one takes SQLite's
  // number for it, which counts from the last written (0).
  const Lines expected{"Order|parent_id|Parent Table|id|1|NO ACTION|CASCADE|fk_order_parent|",
                       "Order|parent_code|Parent Table|code|1|NO ACTION|SET NULL|FK_Order_0|UQ code"};
  // With no restrictions, both keys in the database come back.
  EXPECT_EQ(rows(*rowset(adSchemaForeignKeys), fields), expected);
  // By the parent (written "parent table" in one key) or the child, ignoring case.
  EXPECT_EQ(rows(*rowset(adSchemaForeignKeys, {TqvVariant(), TqvVariant(), "PARENT TABLE"}), fields),
            expected);
  // The sixth restriction is the child's table name, matched here in lower case.
  EXPECT_EQ(rows(*rowset(adSchemaForeignKeys,
                         {TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(), "order"}),
                 fields),
            expected);
  // The third restriction is the parent's name, and Order is no table's parent.
  EXPECT_EQ(rowset(adSchemaForeignKeys, {TqvVariant(), TqvVariant(), "Order"})->RecordCount(), 0);
}

// n's keys come back in declaration order. first_key comes first, then the two-column second key
// with z paired to b and y to a as written. Last is the unnamed key, numbered 0 because it is the
// last written.
TEST_F(SQLiteCatalogReader, MultiColumnKeysAndDeclarationOrderKeepTheirNames) {
  for (const char *sql :
       {"CREATE TABLE m (a INT, b INT, CONSTRAINT [pk m] PRIMARY KEY (a, b))",
        "CREATE TABLE n (x INT CONSTRAINT first_key REFERENCES m, y INT, z INT,"
        " CONSTRAINT \"second key\" FOREIGN KEY (z, y) REFERENCES M (b, a) ON UPDATE CASCADE,"
        " FOREIGN KEY (y) REFERENCES wr ON DELETE SET DEFAULT)"})
    connection.Execute(sql, nullptr, adCmdText | adExecuteNoRecords);
  EXPECT_EQ(rows(*rowset(adSchemaForeignKeys,
                         {TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(), "n"}),
                 {"FK_COLUMN_NAME", "PK_TABLE_NAME", "PK_COLUMN_NAME", "ORDINAL", "UPDATE_RULE",
                  "DELETE_RULE", "FK_NAME", "PK_NAME"}),
            (Lines{// REFERENCES m without columns: m's key has two columns, one does not fit.
                   "x|m|~|1|NO ACTION|NO ACTION|first_key|~", "z|m|b|1|CASCADE|NO ACTION|second key|~",
                   "y|m|a|2|CASCADE|NO ACTION|second key|~", "y|wr|k|1|NO ACTION|SET DEFAULT|FK_n_0|"}));
}

// Unnamed primary keys have empty names, and the unnamed UNIQUE constraint takes SQLite's index
// name. The unnamed foreign key is FK_Order_0, as in the foreign key rowset.
TEST_F(SQLiteCatalogReader, TableConstraintsNameKeysUniquesAndForeignKeys) {
  EXPECT_EQ(
      rows(*rowset(adSchemaTableConstraints), {"TABLE_NAME", "CONSTRAINT_NAME", "CONSTRAINT_TYPE"}),
      (Lines{"Order|PK Order|PRIMARY KEY", "Order|fk_order_parent|FOREIGN KEY",
             "Order|FK_Order_0|FOREIGN KEY", "Parent Table||PRIMARY KEY", "Parent Table|UQ code|UNIQUE",
             "wr||PRIMARY KEY", "顧客 `x`||PRIMARY KEY", "顧客 `x`|sqlite_autoindex_顧客 `x`_1|UNIQUE"}));
  // Restriction six is the table name, matched ignoring case, and restriction seven is the
  // constraint type.
  EXPECT_EQ(rows(*rowset(adSchemaTableConstraints, {TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(),
                                                    TqvVariant(), "ORDER", "FOREIGN KEY"}),
                 {"CONSTRAINT_NAME"}),
            (Lines{"fk_order_parent", "FK_Order_0"}));
}

// The snapshot is read once. For each request below, Filter must then give the same fields and the
// same values, in the same row order, as a direct read.
TEST_F(SQLiteCatalogReader, SnapshotAnswersAsTheRowsetsDo) {
  auto cache = TqvSQLiteCatalogReader::Snapshot(connection, "");
  EXPECT_EQ(cache->Catalog(), "main");
  const TqvVariant none;
  const std::vector<std::pair<int, std::vector<TqvVariant>>> requests = {
      {adSchemaCatalogs, {}},
      {adSchemaTables, {}},
      {adSchemaTables, {none, none, "PARENT TABLE"}},
      {adSchemaColumns, {}},
      {adSchemaColumns, {"main", none, "顧客 `x`"}},
      {adSchemaColumns, {none, none, "Order", "line no"}},
      {adSchemaPrimaryKeys, {}},
      {adSchemaPrimaryKeys, {none, none, "order"}},
      {adSchemaIndexes, {}},
      {adSchemaIndexes, {none, none, none, none, "Parent Table"}},
      {adSchemaIndexes, {none, none, "PK Order"}},
      {adSchemaForeignKeys, {}},
      {adSchemaForeignKeys, {none, none, "Parent Table"}},
      {adSchemaForeignKeys, {none, none, none, none, none, "Order"}},
      {adSchemaTableConstraints, {}},
      {adSchemaTableConstraints, {none, none, none, none, none, "顧客 `x`"}},
      {adSchemaTableConstraints, {none, none, none, none, none, none, "UNIQUE"}},
  };
  // The requests cover each kind unrestricted and with restrictions at several positions, in
  // varied letter case.
  for (const auto &[kind, restrictions] : requests) {
    auto direct = rowset(kind, restrictions);
    // Filter returns null when it cannot answer a request, which fails the ASSERT that follows.
    auto cached = cache->Filter(kind, restrictions);
    ASSERT_NE(cached, nullptr) << kind;
    ASSERT_EQ(cached->FieldCount(), direct->FieldCount());
    ASSERT_EQ(cached->RecordCount(), direct->RecordCount()) << kind << " with " << restrictions.size();
    // Every request finds rows, so no comparison passes on two empty sets.
    EXPECT_GT(direct->RecordCount(), 0) << kind;
    for (long long r = 0; r < direct->RecordCount(); ++r)
      for (int f = 0; f < direct->FieldCount(); ++f)
        EXPECT_EQ(cached->ValueAt(r, f), direct->ValueAt(r, f))
            << kind << " row " << r << " field " << direct->Field(f).Name;
  }
}

TEST_F(SQLiteCatalogReader, KeysAddedByAlterTableKeepTheirNames) {
  // SQLite writes the added column into the stored CREATE text, before the table constraints.
  for (const char *sql :
       {"CREATE TABLE n (a INT, CONSTRAINT k1 FOREIGN KEY (a) REFERENCES wr DEFERRABLE INITIALLY DEFERRED)",
        "ALTER TABLE n ADD COLUMN b INT CONSTRAINT k2 REFERENCES \"Parent Table\" ON DELETE CASCADE"})
    connection.Execute(sql, nullptr, adCmdText | adExecuteNoRecords);
  // Only the sixth position is set, which selects n as the child table.
  const std::vector<TqvVariant> n{TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(), "n"};
  // b comes before a, following the order of the stored text. k1 is DEFERRABLE INITIALLY DEFERRED
  // and k2 is not, which gives their different DEFERRABILITY values.
  const Lines expected{"b|Parent Table|id|k2|CASCADE|3", "a|wr|k|k1|NO ACTION|1"};
  EXPECT_EQ(rows(*rowset(adSchemaForeignKeys, n), {"FK_COLUMN_NAME", "PK_TABLE_NAME", "PK_COLUMN_NAME",
                                                   "FK_NAME", "DELETE_RULE", "DEFERRABILITY"}),
            expected);
  // A fresh connection parses the schema from the stored text again.
  TqvConnection again;
  // The same connection string opens the same file on a second connection.
  again.Open(connection.ConnectionString());
  EXPECT_EQ(
      rows(*TqvSQLiteCatalogReader::Rowset(again, adSchemaForeignKeys, n, ""),
           {"FK_COLUMN_NAME", "PK_TABLE_NAME", "PK_COLUMN_NAME", "FK_NAME", "DELETE_RULE", "DEFERRABILITY"}),
      expected);
  // k1 reports deferrable and initially deferred, and k2 neither.
  EXPECT_EQ(rows(*rowset(adSchemaTableConstraints,
                         {TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(), TqvVariant(), "n"}),
                 {"CONSTRAINT_NAME", "IS_DEFERRABLE", "INITIALLY_DEFERRED"}),
            (Lines{"k2|0|0", "k1|1|1"}));
}

namespace {

// Every form of CREATE text the snapshot reads itself, and forms it leaves to the pragmas.
const char *const featureSchema[] = {
    "CREATE TABLE features ( -- a comment\n"
    "  a integer NOT NULL DEFAULT 12 /* c */,\n"
    "  \"b c\" varchar ( 10 ) COLLATE NOCASE DEFAULT ( 'x' || 'y' ) UNIQUE,\n"
    "  [d] DECIMAL(12, 2) DEFAULT -5.5 CHECK (d > (0)),\n"
    "  `e``f` TEXT DEFAULT \"quoted\" CONSTRAINT e_nn NOT NULL ON CONFLICT IGNORE,\n"
    "  'g' BLOB DEFAULT x'00FF',\n"
    "  h DEFAULT CURRENT_TIMESTAMP,\n"
    "  i INT GENERATED ALWAYS AS (a * 2) STORED,\n"
    "  j unsigned /* x */ big int DEFAULT +1e3 REFERENCES \"Parent Table\" ON DELETE SET NULL ON UPDATE "
    "CASCADE"
    " MATCH FULL,\n"
    "  k AS (a + 1) NOT NULL,\n"
    "  l REAL DEFAULT true,\n"
    "  m TEXT DEFAULT NULL,\n"
    "  n DOUBLE PRECISION NOT NULL DEFAULT 0x1F,\n"
    "  o INT NOT NULL GENERATED ALWAYS AS (1) VIRTUAL,\n"
    "  p int generated always,\n"
    "  q Text DEFAULT - 7 NULL,\n"
    "  CONSTRAINT pk_features PRIMARY KEY (a DESC, \"b c\"),\n"
    "  UNIQUE (d, [e`f] COLLATE BINARY) ON CONFLICT REPLACE,\n"
    "  CHECK (a <> 0),\n"
    "  CONSTRAINT fk_feat FOREIGN KEY (j, a) REFERENCES other (x, y) ON DELETE RESTRICT"
    " DEFERRABLE INITIALLY DEFERRED,\n"
    "  FOREIGN KEY (h) REFERENCES \"Parent Table\" (code) NOT DEFERRABLE)",
    "CREATE INDEX \"ix f\" ON features (\"b c\" COLLATE NOCASE DESC, 'g', i) WHERE a > 0 AND (h IS NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS ix_u ON features (k)",
    "ALTER TABLE features ADD COLUMN added TEXT DEFAULT 'z' REFERENCES wr",
    // A WITHOUT ROWID table's INTEGER key gets its index after the UNIQUE ones.
    "CREATE TABLE wr2 (id INTEGER, u TEXT UNIQUE, v INT UNIQUE, PRIMARY KEY (id DESC)) WITHOUT ROWID",
    "CREATE TABLE wr3 (k TEXT, u INT UNIQUE, PRIMARY KEY (k)) WITHOUT ROWID, STRICT",
    "CREATE TABLE rowid_desc (id INTEGER PRIMARY KEY DESC, x UNIQUE)",
    "CREATE TABLE rowid_table_desc (id INTEGER, x UNIQUE, PRIMARY KEY (id DESC))",
    "CREATE TABLE int_key (id INT PRIMARY KEY, x UNIQUE)",
    // Renaming renames SQLite's indexes of keys; a dropped column leaves the text.
    "ALTER TABLE int_key RENAME TO renamed_key",
    "ALTER TABLE features DROP COLUMN q",
    "CREATE TABLE IF NOT EXISTS main.qualified (x integer PRIMARY KEY ASC ON CONFLICT FAIL AUTOINCREMENT)",
    "CREATE TABLE made_as AS SELECT 1 AS one, 'x' AS two",
    "CREATE TABLE \"顧客\" (\"番号\" INTEGER, \"名前\" TEXT UNIQUE, CONSTRAINT \"主キー\" PRIMARY KEY "
    "(\"番号\", \"名前\"))",
    // Left to the pragmas: keys SQLite merges, an index on an expression, a quoted type, table
    // constraints without commas between them.
    "CREATE TABLE merged (a UNIQUE, b, UNIQUE (a))",
    "CREATE TABLE on_expression (a, b)",
    "CREATE INDEX ix_expression2 ON on_expression (a + b)",
    "CREATE TABLE quoted_type (a \"VARCHAR\"(10))",
    "CREATE TABLE no_commas (a, b, PRIMARY KEY (a) UNIQUE (b))",
    "CREATE VIEW v_features AS SELECT a, \"b c\", i FROM features",
};

const char *const readFromTexts[] = {"Parent Table", "wr2",       "wr3",     "rowid_desc", "rowid_table_desc",
                                     "renamed_key",  "qualified", "made_as", "顧客",       "features",
                                     "it's \"q\"",   "wr"};
// Order has an index on an expression.
const char *const readThroughPragmas[] = {"merged", "on_expression", "quoted_type", "no_commas", "Order"};

// One field as text, with NULL shown as ~.
std::string cell(const TqvRecordset &rs, long long row, int field) {
  const TqvVariant &v = rs.ValueAt(row, field);
  return v.IsNull() ? std::string("~") : v.ToString();
}

// The rows of a query, fields joined by "|" (NULL as "~").
std::vector<std::string> queryLines(TqvConnection &c, const std::string &sql) {
  // Execute may return no recordset, and the loop then yields no lines.
  auto rs = c.Execute(sql);
  std::vector<std::string> out;
  for (long long r = 0; rs && r < rs->RecordCount(); ++r) {
    std::string line;
    for (int f = 0; f < rs->FieldCount(); ++f)
      line += (f ? "|" : "") + cell(*rs, r, f);
    out.push_back(line);
  }
  return out;
}

// Makes a SQL string literal by doubling single quotes, so it's becomes 'it''s'.
std::string quoted(const std::string &name) {
  std::string out = "'";
  for (char c : name)
    out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

} // namespace

// The CREATE texts read as SQLite's pragmas answer, table by table and value by value.
TEST_F(SQLiteCatalogReader, TextsReadAsThePragmasAnswer) {
  for (const char *sql : featureSchema)
    connection.Execute(sql, nullptr, adCmdText | adExecuteNoRecords);
  // Fetches the stored CREATE text of one table or index. It returns an empty string unless
  // exactly one row matches.
  const auto sqlOf = [&](const std::string &type, const std::string &name) {
    auto rs = connection.Execute("SELECT sql FROM sqlite_master WHERE type = '" + type +
                                 "' AND name = " + quoted(name));
    return rs && rs->RecordCount() == 1 ? rs->ValueAt(0, 0).ToString() : std::string();
  };
  for (const char *table : readFromTexts) {
    SCOPED_TRACE(table);
    // Every table in readFromTexts must parse.
    const auto facts = ReadSQLiteTableText(table, sqlOf("table", table));
    ASSERT_TRUE(facts.has_value());
    Lines columns;
    for (size_t i = 0; i < facts->columns.size(); ++i) {
      const auto &c = facts->columns[i];
      columns.push_back(std::to_string(i) + "|" + c.name + "|" + c.type + "|" + std::to_string(c.notNull) +
                        "|" + (c.defaultText ? *c.defaultText : "~") + "|" + std::to_string(c.keyPosition));
    }
    EXPECT_EQ(columns, queryLines(connection, "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM"
                                              " pragma_table_info(" +
                                                  quoted(table) + ")"));
    // The indexes are those the parsed table yields itself plus one per CREATE INDEX text. sql IS
    // NOT NULL leaves out SQLite's automatic indexes, which are already among the table's own. The
    // joined list is sorted to match the query's ORDER BY.
    Lines indexes;
    auto all = facts->indexes;
    for (const auto &row : queryLines(connection, "SELECT name FROM sqlite_master WHERE type = 'index' AND"
                                                  " sql IS NOT NULL AND tbl_name = " +
                                                      quoted(table))) {
      // Each index text is parsed against the table's facts, which it needs to resolve its
      // columns.
      auto index = ReadSQLiteIndexText(row, sqlOf("index", row), *facts);
      ASSERT_TRUE(index.has_value()) << row;
      all.push_back(*index);
    }
    for (const auto &index : all)
      for (const auto &column : index.columns)
        indexes.push_back(index.name + "|" + std::to_string(index.unique) + "|" + index.origin + "|" +
                          std::to_string(index.partial) + "|" + column.name + "|" +
                          std::to_string(column.descending));
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, queryLines(connection, "SELECT il.name, il.\"unique\", il.origin, il.partial, x.name,"
                                              " x.\"desc\" FROM pragma_index_list(" +
                                                  quoted(table) +
                                                  ") il JOIN pragma_index_xinfo(il.name) x WHERE x.key = 1"
                                                  " ORDER BY 1, 2, 3, 4, 5, 6"));
    Lines keys;
    const size_t count = facts->foreignKeys.size();
    for (size_t id = 0; id < count; ++id) {
      const auto &key = facts->foreignKeys[count - 1 - id];
      for (size_t i = 0; i < key.columns.size(); ++i)
        keys.push_back(std::to_string(id) + "|" + std::to_string(i) + "|" + key.parent + "|" +
                       key.columns[i] + "|" + key.parentColumns[i].value_or("~") + "|" + key.onUpdate + "|" +
                       key.onDelete);
    }
    EXPECT_EQ(keys, queryLines(connection, "SELECT id, seq, \"table\", \"from\", \"to\", on_update, on_delete"
                                           " FROM pragma_foreign_key_list(" +
                                               quoted(table) + ") ORDER BY id, seq"));
  }
  for (const char *table : readThroughPragmas) {
    auto facts = ReadSQLiteTableText(table, sqlOf("table", table));
    bool indexesRead = true;
    for (const auto &index : queryLines(connection, "SELECT name FROM sqlite_master WHERE type = 'index' AND"
                                                    " sql IS NOT NULL AND tbl_name = " +
                                                        quoted(table)))
      indexesRead = indexesRead && facts && ReadSQLiteIndexText(index, sqlOf("index", index), *facts);
    // facts && indexesRead is true only when everything parsed, which must not happen for these
    // tables.
    EXPECT_FALSE(facts && indexesRead) << table;
  }
}

// The snapshot read from the texts holds exactly the rowsets read through the pragmas.
TEST_F(SQLiteCatalogReader, SnapshotFromTheTextsEqualsTheOneFromThePragmas) {
  // featureSchema adds every text form first. Then the two snapshots, both made for shop, are
  // compared kind by kind.
  for (const char *sql : featureSchema)
    connection.Execute(sql, nullptr, adCmdText | adExecuteNoRecords);
  auto fromTexts = TqvSQLiteCatalogReader::Snapshot(connection, "shop");
  auto fromPragmas = TqvSQLiteCatalogReader::SnapshotThroughPragmas(connection, "shop");
  for (int kind : {adSchemaCatalogs, adSchemaTables, adSchemaColumns, adSchemaPrimaryKeys, adSchemaIndexes,
                   adSchemaForeignKeys, adSchemaTableConstraints}) {
    auto texts = fromTexts->Filter(kind, {});
    auto pragmas = fromPragmas->Filter(kind, {});
    ASSERT_TRUE(texts && pragmas) << kind;
    ASSERT_EQ(texts->FieldCount(), pragmas->FieldCount());
    // Every kind has rows, so the value loop always compares something.
    EXPECT_GT(pragmas->RecordCount(), 0) << kind;
    ASSERT_EQ(texts->RecordCount(), pragmas->RecordCount()) << kind;
    for (long long r = 0; r < pragmas->RecordCount(); ++r)
      for (int f = 0; f < pragmas->FieldCount(); ++f)
        EXPECT_EQ(texts->ValueAt(r, f), pragmas->ValueAt(r, f))
            << kind << " row " << r << " field " << pragmas->Field(f).Name << ": " << cell(*pragmas, r, 2);
  }
}
