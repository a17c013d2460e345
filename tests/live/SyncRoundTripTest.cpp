// A database made by hand-written DDL and filled with awkward rows, synchronised into an empty
// folder, built into a new database and copied there through a data package: both databases
// have the same columns, indexes and foreign keys (as the server's catalogue describes them) and
// the same rows. A column renamed in the definition keeps its values.
#include "LiveServer.h"

#include "qvCore/text/qvSysUtils.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

using namespace livetest;
using testsupport::runCli;

namespace {

namespace fs = std::filesystem;

// Every type family MariaDB has, literal defaults with quotes, composite and descending indexes,
// unique keys, cascading foreign keys and reserved words as table, column, index and key names.
const std::vector<std::string> coreDDL = {
    "CREATE TABLE Kinds (Id INT NOT NULL, Seq SMALLINT NOT NULL,"
    " t TINYINT NULL, tu TINYINT UNSIGNED NULL, s SMALLINT NULL, su SMALLINT UNSIGNED NULL,"
    " m MEDIUMINT NULL, i INT NULL, iu INT UNSIGNED NULL, b BIGINT NULL, bu BIGINT UNSIGNED NULL,"
    " dec1 DECIMAL(12,2) NOT NULL DEFAULT 0.00, dec2 DECIMAL(30,10) NULL, f FLOAT NULL, d DOUBLE NULL,"
    " bt BIT(1) NULL, c CHAR(10) NULL DEFAULT 'a''b', vc VARCHAR(200) NULL DEFAULT 'say \"hi\"',"
    " tx TEXT NULL, mt MEDIUMTEXT NULL, lt LONGTEXT NULL, bn BINARY(8) NULL, vb VARBINARY(300) NULL,"
    " tb TINYBLOB NULL, bl BLOB NULL, mb MEDIUMBLOB NULL, lb LONGBLOB NULL, dt DATE NULL, tm TIME NULL,"
    " dtm DATETIME NULL, ts TIMESTAMP NULL, cjk VARCHAR(50) NOT NULL DEFAULT '中文',"
    " PRIMARY KEY (Id, Seq)) ENGINE=InnoDB",
    "CREATE TABLE `Order` (`Key` BIGINT NOT NULL, `Group` VARCHAR(20) NOT NULL DEFAULT '',"
    " `Select` INT NULL DEFAULT -1, KindId INT NULL, KindSeq SMALLINT NULL, Placed DATE NULL,"
    " Note VARCHAR(100) NULL DEFAULT 'n/a', PRIMARY KEY (`Key`),"
    " CONSTRAINT `Check` FOREIGN KEY (KindId, KindSeq) REFERENCES Kinds (Id, Seq)"
    " ON DELETE CASCADE ON UPDATE CASCADE,"
    " UNIQUE KEY `Unique` (`Group`, `Select`), INDEX `Index` (Placed DESC, `Group`)) ENGINE=InnoDB",
    "CREATE TABLE OrderLine (OrderKey BIGINT NOT NULL, `Line` INT NOT NULL,"
    " Qty DECIMAL(9,3) NOT NULL DEFAULT 1, Label VARCHAR(40) NULL, PRIMARY KEY (OrderKey, `Line`),"
    " CONSTRAINT FK_OrderLine_Order FOREIGN KEY (OrderKey) REFERENCES `Order` (`Key`) ON DELETE CASCADE,"
    " UNIQUE KEY `Key` (Label, OrderKey), INDEX IX_OrderLine_Qty (Qty DESC, `Line` ASC)) ENGINE=InnoDB",
};

// Extreme values of every type, NULLs, empty texts and binaries, quotes, backslashes, line
// breaks, CJK text, NUL bytes and long values; defaults taken by rows that leave columns out.
const std::vector<std::string> coreRows = {
    "INSERT INTO Kinds VALUES"
    " (1, 1, -128, 255, -32768, 65535, -8388608, -2147483648, 4294967295, -9223372036854775808,"
    " 18446744073709551615, -9999999999.99, 99999999999999999999.9999999999, -3.40282e38,"
    " 1.7976931348623157e308, b'1', '中文字符', '', '', '', '', x'0000000000000000', x'', x'00FF',"
    " x'DEADBEEF00', x'00', x'FF00FF', '1000-01-01', '-838:59:59', '1000-01-01 00:00:00',"
    " '1970-01-01 00:00:01', '漢字かな한글'),"
    " (1, 2, 127, 0, 32767, 0, 8388607, 2147483647, 0, 9223372036854775807, 0, 9999999999.99,"
    " -99999999999999999999.9999999999, 1.17549e-38, 2.2250738585072014e-308, b'0', 'O''Brien',"
    " 'back\\\\slash \"q\" `t`', 'line\\nbreak\\ttab', REPEAT('中', 5000), REPEAT('x', 70000),"
    " x'FFFFFFFFFFFFFFFF', x'00010203', x'', x'', x'', x'', '9999-12-31', '838:59:59',"
    " '9999-12-31 23:59:59', '2038-01-19 03:14:07', ''),"
    " (2, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL,"
    " NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, DEFAULT),"
    " (2, 2, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0.01, 0.0000000001, 0.5, -0.1, b'1', 'a''b', DEFAULT, ' ',"
    " '  ', '', x'41', x'5C27', x'0D0A', x'', x'', x'', '2024-02-29', '00:00:00',"
    " '2024-02-29 12:34:56', '2024-02-29 12:34:56', DEFAULT)",
    "INSERT INTO `Order` VALUES (1, '', -1, 1, 1, '2024-01-01', DEFAULT), (2, '中文', 0, 1, 2, NULL, NULL),"
    " (3, 'grp', NULL, NULL, NULL, '1000-01-01', ''),"
    " (9223372036854775807, 'max', 1, 2, 2, '9999-12-31', 'it''s')",
    "INSERT INTO `Order` (`Key`, `Group`) VALUES (4, 'defaults')",
    "INSERT INTO OrderLine VALUES (1, 1, 1, NULL), (1, 2, -999999.999, ''), (2, 1, 999999.999, '标签'),"
    " (9223372036854775807, -2147483648, 0, 'x')",
    "INSERT INTO OrderLine (OrderKey, `Line`) VALUES (4, 1)",
};

// Keys the server numbers itself.
const std::vector<std::string> identityDDL = {
    "CREATE TABLE Ticket (Id INT NOT NULL AUTO_INCREMENT, `Key` BIGINT NOT NULL, Subject VARCHAR(40) NULL,"
    " PRIMARY KEY (Id), CONSTRAINT FK_Ticket_Order FOREIGN KEY (`Key`) REFERENCES `Order` (`Key`)"
    " ON DELETE CASCADE ON UPDATE CASCADE) ENGINE=InnoDB",
    "INSERT INTO Ticket (`Key`, Subject) VALUES (1, 'first'), (2, NULL), (1, '')",
    "INSERT INTO Ticket VALUES (1000, 3, '最后')",
};

// Defaults the server computes.
const std::vector<std::string> functionDefaultDDL = {
    "CREATE TABLE Visit (Id INT NOT NULL, Seen DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,"
    " Stamp TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP, PRIMARY KEY (Id)) ENGINE=InnoDB",
    "INSERT INTO Visit (Id) VALUES (1), (2)",
    "INSERT INTO Visit VALUES (3, '2000-01-01 00:00:00', NULL)",
};

std::string lower(const std::string &text) {
  return LowerCase(text);
}

std::vector<std::string> split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  const auto at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// One line per row of a query's result, fields separated by '|'.
std::vector<std::string> lines(const ScratchDatabase &db, const std::string &sql) {
  auto connection = db.Connect();
  auto rows = connection->Execute(sql);
  std::vector<std::string> result;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    std::string line;
    for (int c = 0; c < rows->FieldCount(); ++c)
      line += (c ? "|" : "") + (rows->Value(c).IsNull() ? std::string("<null>") : rows->Value(c).ToString());
    result.push_back(line);
  }
  return result;
}

// Tables are compared under lower-case names: builds create them upper-case.
const char *const columnsSQL =
    "SELECT CONCAT(LOWER(TABLE_NAME), '.', COLUMN_NAME), ORDINAL_POSITION, COLUMN_TYPE, IS_NULLABLE,"
    " IFNULL(COLUMN_DEFAULT, '<no default>'), EXTRA FROM information_schema.COLUMNS"
    " WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1";
// Indexes by name (the primary key is PRIMARY on both), column order, direction and uniqueness.
const char *const indexesSQL =
    "SELECT LOWER(TABLE_NAME), INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE, IFNULL(COLLATION, '-'),"
    " IFNULL(SUB_PART, '-'), INDEX_TYPE FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()"
    " ORDER BY 1, 2, 3";
const char *const foreignKeysSQL =
    "SELECT LOWER(k.TABLE_NAME), k.CONSTRAINT_NAME, k.ORDINAL_POSITION, k.COLUMN_NAME,"
    " LOWER(k.REFERENCED_TABLE_NAME), k.REFERENCED_COLUMN_NAME, r.UPDATE_RULE, r.DELETE_RULE,"
    " r.UNIQUE_CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE k"
    " JOIN information_schema.REFERENTIAL_CONSTRAINTS r ON r.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA"
    " AND r.TABLE_NAME = k.TABLE_NAME AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME"
    " WHERE k.TABLE_SCHEMA = DATABASE() AND k.REFERENCED_TABLE_NAME IS NOT NULL ORDER BY 1, 2, 3";

// table.column -> position, column type, nullability, default and extra.
std::map<std::string, std::string> columns(const ScratchDatabase &db) {
  std::map<std::string, std::string> result;
  for (const std::string &line : lines(db, columnsSQL)) {
    const auto bar = line.find('|');
    result[line.substr(0, bar)] = line.substr(bar + 1);
  }
  return result;
}

// The column types sync names on standard error as kept in another type: table.column -> the
// type it is kept as ("Kinds\tbt\tbit(1)\tkept as TINYINT(1)").
std::map<std::string, std::string> keptOtherwise(const std::string &syncErrors) {
  std::map<std::string, std::string> kept;
  for (const std::string &line : split(syncErrors, '\n')) {
    const auto fields = split(line, '\t');
    if (fields.size() == 4 && StartsText("kept as ", fields[3]))
      kept[lower(fields[0]) + "." + fields[1]] = lower(fields[3].substr(8));
  }
  return kept;
}

// The name a table has in a database, found without regard to case.
std::string tableIn(const ScratchDatabase &db, const std::string &table) {
  const auto found = lines(db, "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA ="
                               " DATABASE() AND LOWER(TABLE_NAME) = '" +
                                   lower(table) + "'");
  return found.size() == 1 ? found.front() : "<" + table + " missing>";
}

const std::set<std::string> binaryTypes = {"binary", "varbinary",  "tinyblob",
                                           "blob",   "mediumblob", "longblob"};

// Every row of a table as text, ordered by every column: binaries in hex, bits as numbers,
// floats with every digit, texts quoted, so that NULL, empty text and empty binary all differ.
std::vector<std::string> rows(const ScratchDatabase &db, const std::string &table) {
  const std::string name = tableIn(db, table);
  const auto kinds = lines(db, "SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS WHERE"
                               " TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '" +
                                   name + "' ORDER BY ORDINAL_POSITION");
  std::string fields, order;
  for (std::size_t c = 0; c < kinds.size(); ++c) {
    const auto bar = kinds[c].find('|');
    const std::string column = kinds[c].substr(0, bar);
    const std::string type = kinds[c].substr(bar + 1);
    const std::string quoted = "`" + column + "`";
    std::string value = "CONCAT('''', " + quoted + ", '''')";
    if (binaryTypes.count(type))
      value = "CONCAT('0x', HEX(" + quoted + "))";
    else if (type == "bit" || type == "tinyint")
      value = "CAST(" + quoted + " + 0 AS CHAR)";
    else if (type == "float") // every digit of the single-precision value, not the six shown
      value = "CAST(CAST(" + quoted + " AS DOUBLE) AS CHAR)";
    fields += (c ? ", " : "") + ("IFNULL(" + value + ", '<null>')");
    order += (c ? ", " : "") + quoted;
  }
  return lines(db, "SELECT CONCAT_WS('|', " + fields + ") FROM `" + name + "` ORDER BY " + order);
}

std::string checksum(const ScratchDatabase &db, const std::string &table) {
  const auto found = lines(db, "CHECKSUM TABLE `" + tableIn(db, table) + "`");
  return found.empty() ? "" : found.front().substr(found.front().find('|') + 1);
}

// A source database, the folder synced from it and a database built from the folder.
struct RoundTrip {
  ScratchDatabase source{"rts"};
  ScratchDatabase target{"rtt"};
  testsupport::TempDir dir;
  fs::path folder = dir / "synced";
  std::string package = (dir / "rows.qdf").string();
  std::string syncErrors;

  testsupport::CliRun cli(const std::string &command, const ScratchDatabase &db,
                          std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {command, "--folder", folder.string(), "--connection",
                                     db.ConnectionString()};
    args.insert(args.end(), more.begin(), more.end());
    return runCli(args);
  }
};

// Runs the statements on the source, syncs it into an empty folder, builds the folder into the
// target and copies the rows with a data package; a failed step fails the test.
void runRoundTrip(RoundTrip &trip, const std::vector<std::vector<std::string>> &parts) {
  for (const auto &statements : parts)
    for (const std::string &statement : statements)
      trip.source.Run(statement);
  fs::create_directories(trip.folder);
  const auto sync = trip.cli("sync", trip.source, {"--all"});
  ASSERT_EQ(sync.status, 0) << sync.err;
  trip.syncErrors = sync.err;
  const auto build = trip.cli("build", trip.target);
  ASSERT_EQ(build.status, 0) << build.out << build.err;
  const auto exported = trip.cli("export", trip.source, {"--package", trip.package});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const auto imported = trip.cli("import", trip.target, {"--package", trip.package});
  ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
}

// The target has the source's columns (but for the types sync names as kept otherwise, which it
// has in the type named), indexes and foreign keys, and every row of every table.
void expectSameDatabases(const RoundTrip &trip, const std::set<std::string> &expectedKeptOtherwise) {
  const auto kept = keptOtherwise(trip.syncErrors);
  std::set<std::string> keptColumns;
  for (const auto &[column, type] : kept)
    keptColumns.insert(column);
  EXPECT_EQ(keptColumns, expectedKeptOtherwise) << trip.syncErrors;

  auto wanted = columns(trip.source);
  for (const auto &[column, type] : kept) {
    std::string &line = wanted[column];
    const auto first = line.find('|'), second = line.find('|', first + 1);
    line = line.substr(0, first + 1) + type + line.substr(second);
  }
  const auto built = columns(trip.target);
  for (const auto &[column, description] : wanted)
    EXPECT_EQ(built.count(column) ? built.at(column) : "<missing>", description) << column;
  EXPECT_EQ(built.size(), wanted.size());
  EXPECT_EQ(lines(trip.target, indexesSQL), lines(trip.source, indexesSQL));
  EXPECT_EQ(lines(trip.target, foreignKeysSQL), lines(trip.source, foreignKeysSQL));

  for (const std::string &table : lines(trip.source, "SELECT TABLE_NAME FROM information_schema.TABLES"
                                                     " WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1")) {
    const auto sourceRows = rows(trip.source, table);
    EXPECT_FALSE(sourceRows.empty()) << table;
    EXPECT_EQ(rows(trip.target, table), sourceRows) << table;
    bool sameTypes = true;
    for (const auto &[column, type] : kept)
      sameTypes = sameTypes && !StartsText(lower(table) + ".", column);
    if (sameTypes) {
      EXPECT_EQ(checksum(trip.target, table), checksum(trip.source, table)) << table;
    }
  }

  // Scripting the folder against the target finds nothing to change.
  const auto script = trip.cli("script", trip.target);
  ASSERT_EQ(script.status, 0) << script.err;
  for (const char *change : {"CREATE", "ALTER", "DROP"})
    EXPECT_EQ(script.out.find(change), std::string::npos) << script.out;
}

const std::set<std::string> bitAndTimestamp = {"kinds.bt", "kinds.ts"};

} // namespace

TEST(SyncRoundTripLive, TypesIndexesKeysAndRowsSurviveSyncBuildAndPackage) {
  RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(runRoundTrip(trip, {coreDDL, coreRows}));
  expectSameDatabases(trip, bitAndTimestamp);
}

// Identity columns: sync reads AUTO_INCREMENT and builds make it.
TEST(SyncRoundTripLive, IdentityKeysSurvive) {
  RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(runRoundTrip(trip, {coreDDL, coreRows, identityDDL}));
  expectSameDatabases(trip, bitAndTimestamp);
  // The next row the target numbers follows the copied ones.
  trip.target.Run("INSERT INTO TICKET (`Key`) VALUES (4)");
  EXPECT_EQ(lines(trip.target, "SELECT MAX(Id) FROM TICKET"), std::vector<std::string>{"1001"});
}

// Function defaults: sync reads CURRENT_TIMESTAMP as a function, not as a text.
TEST(SyncRoundTripLive, FunctionDefaultsSurvive) {
  RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(runRoundTrip(trip, {coreDDL, coreRows, functionDefaultDDL}));
  expectSameDatabases(trip, {"kinds.bt", "kinds.ts", "visit.Stamp"});
}

// Renames: a column whose definition names its old name (OLDCOLUMNNAME) is renamed.
TEST(SyncRoundTripLive, RenamedColumnKeepsItsValues) {
  RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(runRoundTrip(trip, {coreDDL, coreRows}));
  const fs::path file = trip.folder / "Order.qv";
  std::string text = testsupport::readFile(file);
  const auto row = text.find("<ROW VALID=\"1\" NAME=\"Note\"");
  ASSERT_NE(row, std::string::npos) << text;
  const auto end = text.find("/>", row);
  std::string line = text.substr(row, end - row);
  line = replaced(line, " NAME=\"Note\"", " NAME=\"Remark\"");
  line = replaced(line, "OLDCOLUMNNAME=\"\"", "OLDCOLUMNNAME=\"Note\"");
  text.replace(row, end - row, line);
  testsupport::writeFile(file, text);

  // Without --allow-destructive: a rename loses nothing.
  const auto build = trip.cli("build", trip.target);
  ASSERT_EQ(build.status, 0) << build.out << build.err;
  EXPECT_EQ(rows(trip.target, "Order"), rows(trip.source, "Order"));
  EXPECT_EQ(lines(trip.target, "SELECT COLUMN_NAME, ORDINAL_POSITION, COLUMN_TYPE, COLUMN_DEFAULT"
                               " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND"
                               " TABLE_NAME = 'ORDER' AND COLUMN_NAME IN ('Note', 'Remark')"),
            std::vector<std::string>{"Remark|7|varchar(100)|'n/a'"});
  const auto script = trip.cli("script", trip.target);
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(script.out.find("ALTER"), std::string::npos) << script.out;
}

// A key with ON DELETE SET NULL, synced into the definition, is built with that rule: the target
// settles (scripting it again changes nothing) and deleting a parent row sets its children's key
// to NULL.
TEST(SyncRoundTripLive, AKeyWithARuleBuildsCannotWriteSettles) {
  RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(runRoundTrip(
      trip, {{"CREATE TABLE Parent (Id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB",
              "CREATE TABLE Child (Id INT NOT NULL PRIMARY KEY, ParentId INT NULL, CONSTRAINT FK_Child_Parent"
              " FOREIGN KEY (ParentId) REFERENCES Parent (Id) ON DELETE SET NULL) ENGINE=InnoDB",
              "INSERT INTO Parent VALUES (1)", "INSERT INTO Child VALUES (1, 1), (2, NULL)"}}));
  const auto script = trip.cli("script", trip.target);
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(script.out.find("ALTER"), std::string::npos) << script.out;
  EXPECT_EQ(lines(trip.target,
                  "SELECT CONSTRAINT_NAME, UPDATE_RULE, DELETE_RULE FROM"
                  " information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()"),
            std::vector<std::string>{"FK_Child_Parent|RESTRICT|SET NULL"});
  const std::string parent = tableIn(trip.target, "Parent");
  const std::string child = tableIn(trip.target, "Child");
  trip.target.Run("DELETE FROM `" + parent + "` WHERE Id = 1");
  EXPECT_EQ(lines(trip.target, "SELECT Id, ParentId FROM `" + child + "` ORDER BY Id"),
            (std::vector<std::string>{"1|<null>", "2|<null>"}));
}

// A key whose definition asks ON DELETE SET DEFAULT, which InnoDB refuses: the build warns and makes
// the key without the rule, and the key settles (scripting again changes nothing).
TEST(SyncRoundTripLive, AKeyAskingSetDefaultIsBuiltWithoutItAndSettles) {
  RoundTrip trip;
  ASSERT_NO_FATAL_FAILURE(runRoundTrip(
      trip, {{"CREATE TABLE Parent (Id INT NOT NULL PRIMARY KEY) ENGINE=InnoDB",
              "CREATE TABLE Child (Id INT NOT NULL PRIMARY KEY, ParentId INT NULL, CONSTRAINT FK_Child_Parent"
              " FOREIGN KEY (ParentId) REFERENCES Parent (Id) ON DELETE SET NULL) ENGINE=InnoDB"}}));
  const fs::path file = trip.folder / "Child.qv";
  std::string text = testsupport::readFile(file);
  ASSERT_NE(text.find("DELETERULE=\"SET NULL\""), std::string::npos) << text;
  testsupport::writeFile(file, replaced(text, "DELETERULE=\"SET NULL\"", "DELETERULE=\"SET DEFAULT\""));

  const auto build = trip.cli("build", trip.target);
  ASSERT_EQ(build.status, 0) << build.out << build.err;
  EXPECT_NE(
      build.err.find("warning: " + file.string() +
                     ": foreign key 'FK_Child_Parent' of 'Child' asks ON DELETE SET DEFAULT: MySQL cannot "
                     "make that rule; the key is built without it"),
      std::string::npos)
      << build.err;
  EXPECT_EQ(lines(trip.target,
                  "SELECT CONSTRAINT_NAME, DELETE_RULE FROM"
                  " information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()"),
            std::vector<std::string>{"FK_Child_Parent|RESTRICT"});
  const auto script = trip.cli("script", trip.target);
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(script.out.find("ALTER"), std::string::npos) << script.out;
}
