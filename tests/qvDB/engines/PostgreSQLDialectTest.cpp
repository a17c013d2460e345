// What PostgreSQL's dialect writes without a server: names that land in lower case, column alters
// that change type and nullability in one statement, numerics of up to 1000 digits, and catalogue
// defaults read the way definitions hold them.
#include "qvDB/engines/PostgreSQL/qvPostgreSQLCatalogReader.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLDialect.h"

#include <gtest/gtest.h>

namespace {

// Every test uses the one dialect object that Instance returns.
const TqvPostgreSQLInfo &dialect() {
  return TqvPostgreSQLInfo::Instance();
}

} // namespace

TEST(PostgreSQLDialect, NamesLandInLowerCase) {
  struct Case {
    const char *name, *written;
  };
  // A name that needs quotes is also lowered, since the server keeps a quoted name's case as
  // written; a bare ASCII name is left for the server to fold, and a bare non-ASCII name passes
  // unchanged.
  const Case cases[] = {
      {"Customers", "Customers"},       // plain: bare, the server folds it
      {"Order", "\"order\""},           // reserved: quoted, lowered
      {"Line Items", "\"line items\""}, // a blank: quoted, lowered
      {"Say\"Hi", "\"say\"\"hi\""},     // a quote inside is doubled
      {"名称", "名称"},                 // beyond ASCII: bare, the server keeps it
  };
  for (const Case &c : cases)
    EXPECT_EQ(dialect().QuoteName(c.name), c.written) << c.name;
  EXPECT_EQ(dialect().CaseName("ShopInst"), "shopinst");
  // The name goes in bare, so the server folds ShopInst to shopinst, the same name CaseName gives
  // and the existence check searches for.
  EXPECT_EQ(dialect().CreateDatabaseSQL("ShopInst", "", 5),
            "CREATE DATABASE ShopInst ENCODING 'UTF8' TEMPLATE template0");
  // The lookup lowers the name and doubles its quote: Shop'Inst becomes 'shop''inst'.
  EXPECT_NE(dialect().DatabaseExistsSQL("Shop'Inst").find("datname = 'shop''inst'"), std::string::npos);
}

TEST(PostgreSQLDialect, AnAlterChangesTypeAndNullabilityInOneStatement) {
  struct Case {
    const char *clause, *statement;
  };
  // A clause is a column name, a type and an optional NULL or NOT NULL; stray blanks are
  // tolerated, a quoted name is reused exactly as written, and without a nullability word only the
  // type is changed.
  const Case cases[] = {
      {"Qty SMALLINT  NOT NULL ",
       "ALTER TABLE child ALTER COLUMN Qty TYPE SMALLINT USING Qty::SMALLINT, ALTER COLUMN "
       "Qty SET NOT NULL"},
      {"Qty SMALLINT  NULL ",
       "ALTER TABLE child ALTER COLUMN Qty TYPE SMALLINT USING Qty::SMALLINT, ALTER COLUMN Qty "
       "DROP NOT NULL"},
      {"Price NUMERIC(12, 4) ",
       "ALTER TABLE child ALTER COLUMN Price TYPE NUMERIC(12, 4) USING Price::NUMERIC(12, 4)"},
      {"\"group\" DOUBLE PRECISION NOT NULL",
       "ALTER TABLE child ALTER COLUMN \"group\" TYPE DOUBLE PRECISION USING "
       "\"group\"::DOUBLE PRECISION, ALTER COLUMN \"group\" SET NOT NULL"},
      {"\"a \"\"b\"\" c\" TEXT NULL",
       "ALTER TABLE child ALTER COLUMN \"a \"\"b\"\" c\" TYPE TEXT USING \"a \"\"b\"\" "
       "c\"::TEXT, ALTER COLUMN \"a \"\"b\"\" c\" DROP NOT NULL"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(dialect().AlterColumnSQL("child", c.clause), c.statement) << c.clause;
  // A clause with a name but no type yields an empty statement.
  EXPECT_EQ(dialect().AlterColumnSQL("child", "Qty "), "");
}

TEST(PostgreSQLCatalogReader, DefaultsReadAsDefinitionsWriteThem) {
  struct Case {
    const char *expression;
    bool boolean;
    const char *definition;
    bool serial;
  };
  // Casts after :: are dropped only outside quotes, so 'a::b' stays whole; (-1) loses its brackets
  // but (1 + 2) keeps them; with boolean set, true and false become 1 and 0; a nextval default
  // yields no definition and sets serial instead.
  const Case cases[] = {
      {"'it''s'::character varying", false, "'it''s'", false},
      {"'a::b'::text", false, "'a::b'", false},
      {"'2024-01-01'::date", false, "'2024-01-01'", false},
      {"0", false, "0", false},
      {"(-1)", false, "-1", false},
      {"'-1.5'::numeric", false, "'-1.5'", false},
      {"true", true, "1", false},
      {"false", true, "0", false},
      {"CURRENT_TIMESTAMP", false, "CURRENT_TIMESTAMP", false},
      {"now()", false, "now()", false},
      {"(1 + 2)", false, "(1 + 2)", false},
      {"nextval('ticket_id_seq'::regclass)", false, "", true},
  };
  for (const Case &c : cases) {
    bool serial = false;
    EXPECT_EQ(TqvPostgreSQLCatalogReader::DefinitionDefault(c.expression, c.boolean, serial), c.definition)
        << c.expression;
    EXPECT_EQ(serial, c.serial) << c.expression;
  }
}

TEST(PostgreSQLDialect, NumericsKeepPrecisionsBeyond255Digits) {
  // Precisions past 255 pass through unchanged, and -1 for both parts leaves NUMERIC with no
  // arguments.
  EXPECT_EQ(dialect().TypeText("decimal", 300, 2), "NUMERIC(300, 2)");
  EXPECT_EQ(dialect().TypeText("numeric", 1000, 0), "NUMERIC(1000, 0)");
  EXPECT_EQ(dialect().TypeText("decimal", -1, -1), "NUMERIC");
}
