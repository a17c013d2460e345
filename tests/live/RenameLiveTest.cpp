// Renamed columns on the private server through morwen-cli: a column whose OLDCOLUMNNAME names
// the live column is renamed with every value, also with a type change at the same time and when
// an index and a foreign key use it; the build needs no consent, and the folder settles before
// and after it is synchronised from the database.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/DefinitionText.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

namespace fs = std::filesystem;

// An empty oldName means no rename, and a length of -1 is used for types without one.
std::string row(const std::string &name, const std::string &type, int length, bool allowNull,
                const std::string &oldName = "", bool pk = false) {
  return "<ROW VALID=\"1\" NAME=\"" + name + "\" ISPK=\"" + (pk ? "1" : "0") + "\" TYPENAME=\"" + type +
         "\" PRECISION=\"-1\" SCALE=\"-1\" LENGTH=\"" + std::to_string(length) + "\" ALLOWNULL=\"" +
         (allowNull ? "1" : "0") + "\" IDENTITY=\"0\" DEFAULT=\"\" OLDCOLUMNNAME=\"" + oldName + "\"/>";
}

// primary sets PRIMARYKEY, CONSTRAINT, UNIQUE and CLUSTERED together, so IX_Child_Label is a
// plain, non-unique index.
std::string index(const std::string &table, const std::string &name, const std::string &column,
                  bool primary) {
  return "<INDEX VALID=\"1\" TABLENAME=\"" + table + "\" INDEXNAME=\"" + name + "\" PRIMARYKEY=\"" +
         (primary ? "1" : "0") + "\" CONSTRAINT=\"" + (primary ? "1" : "0") + "\" UNIQUE=\"" +
         (primary ? "1" : "0") + "\" CLUSTERED=\"" + (primary ? "1" : "0") +
         "\" ORDINALPOSITION=\"1\" COLUMNNAME=\"" + column + "\" COLLATION=\"1\"/>";
}

// Always FK_Child_Parent from Child to Parent(Code); only the referencing column changes, so the
// renamed folder's key names ParentRef.
std::string key(const std::string &column) {
  return "<TABLECONSTRAINT VALID=\"1\" TABLENAME=\"Child\" PKTABLENAME=\"Parent\" PKCOLUMNNAME=\"Code\" "
         "FKTABLENAME=\"Child\" FKCOLUMNNAME=\"" +
         column +
         "\" ORDINAL=\"1\" UPDATERULE=\"NO ACTION\" DELETERULE=\"NO ACTION\" FKNAME=\"FK_Child_Parent\"/>";
}

// Parent(Code, Name) and Child(Id, ParentCode, Label, Qty) with an index on Label and a key on
// ParentCode; renamed, Child's columns are ParentRef (same type), Title (longer) and Amount
// (bigint), each naming its old name.
fs::path folder(const testsupport::TempDir &dir, bool renamed) {
  // Both calls write into the same "family" folder, so building the renamed folder overwrites the
  // original files at the same path.
  const auto path = dir / "family";
  testsupport::writeFile(path / "Parent.qv",
                         testsupport::definitionFile(
                             "Parent", "Code",
                             {row("Code", "char", 3, false, "", true), row("Name", "nvarchar", 40, true)},
                             {index("Parent", "PK_Parent", "Code", true)}, {}));
  // Renamed, ParentCode becomes ParentRef (same char(3)), Label becomes Title (varchar 20 to 40),
  // and Qty becomes Amount (int to bigint).
  const std::string parentColumn = renamed ? "ParentRef" : "ParentCode";
  const std::string labelColumn = renamed ? "Title" : "Label";
  testsupport::writeFile(
      path / "Child.qv",
      testsupport::definitionFile(
          "Child", "Id",
          {row("Id", "int", -1, false, "", true),
           row(parentColumn, "char", 3, false, renamed ? "ParentCode" : ""),
           row(labelColumn, "varchar", renamed ? 40 : 20, true, renamed ? "Label" : ""),
           row(renamed ? "Amount" : "Qty", renamed ? "bigint" : "int", -1, true, renamed ? "Qty" : "")},
          {index("Child", "PK_Child", "Id", true), index("Child", "IX_Child_Label", labelColumn, false)},
          {key(parentColumn)}));
  return path;
}

std::string firstValue(const ScratchDatabase &db, const std::string &query) {
  auto rows = db.Connect()->Execute(query);
  return rows->Eof() ? std::string("<no row>") : rows->Value(0).ToString();
}

// Builds name tables in capitals.
std::string columnsOf(const ScratchDatabase &db, const std::string &table) {
  // table is compared with TABLE_NAME exactly as given, which is why callers pass CHILD in
  // capitals.
  return firstValue(db, "SELECT GROUP_CONCAT(CONCAT(COLUMN_NAME, ' ', COLUMN_TYPE) ORDER BY ORDINAL_POSITION "
                        "SEPARATOR ', ') FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                        "TABLE_NAME = '" +
                            table + "'");
}

const char *const childRows =
    "SELECT GROUP_CONCAT(CONCAT_WS('|', Id, %s) ORDER BY Id SEPARATOR ';') FROM CHILD";

std::string rowsOf(const ScratchDatabase &db, const std::string &columns) {
  // Replaces %s with the column list: "ParentRef, ..." gives rows such as "1|AAA|one|5" joined by
  // ';'. CONCAT_WS skips NULLs, so callers wrap nullable columns in IFNULL to keep every position.
  std::string query = childRows;
  query.replace(query.find("%s"), 2, columns);
  return firstValue(db, query);
}

// Settled means a script against the live database contains no ALTER, CREATE or DROP.
void expectSettled(const fs::path &path, const ScratchDatabase &db) {
  const auto script = runCli({"script", "--folder", path.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(script.status, 0) << script.err;
  EXPECT_EQ(script.out.find("ALTER"), std::string::npos) << script.out;
  EXPECT_EQ(script.out.find("CREATE"), std::string::npos) << script.out;
  EXPECT_EQ(script.out.find("DROP"), std::string::npos) << script.out;
}

} // namespace

TEST(RenameLive, RenamedColumnsKeepEveryValueWithTheirIndexAndKey) {
  ScratchDatabase db("ren");
  testsupport::TempDir dir;
  const auto original = folder(dir, false);
  const auto first = runCli({"build", "--folder", original.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(first.status, 0) << first.err << first.out;
  // The Chinese names check that multibyte text survives the rename.
  db.Run("INSERT INTO PARENT (Code, Name) VALUES ('AAA', '甲'), ('BBB', '乙')");
  // 2147483647 is INT's largest value, and it must still read back the same after Qty becomes
  // bigint.
  db.Run("INSERT INTO CHILD (Id, ParentCode, Label, Qty) VALUES (1, 'AAA', 'one', 5), (2, 'BBB', 'two 二', "
         "2147483647), (3, 'AAA', NULL, NULL)");
  // Row 3's NULLs read back as the text null through IFNULL.
  const std::string values = "1|AAA|one|5;2|BBB|two 二|2147483647;3|AAA|null|null";
  ASSERT_EQ(rowsOf(db, "ParentCode, IFNULL(Label, 'null'), IFNULL(Qty, 'null')"), values);

  const auto renamed = folder(dir, true);
  // diff tells renames from drops, and finds nothing destructive.
  const auto diff = runCli({"diff", "--folder", renamed.string(), "--connection", db.ConnectionString()});
  EXPECT_NE(diff.out.find("ParentRef (renamed from ParentCode)"), std::string::npos) << diff.out;
  EXPECT_NE(diff.out.find("Title (renamed from Label, type VARCHAR(20) -> VARCHAR(40))"), std::string::npos)
      << diff.out;
  EXPECT_EQ(diff.out.find("dropped"), std::string::npos) << diff.out;
  EXPECT_EQ(diff.out.find("destructive"), std::string::npos) << diff.out;
  // Renaming must not show up as changed indexes or keys.
  EXPECT_EQ(diff.out.find("indexes"), std::string::npos) << diff.out;
  EXPECT_EQ(diff.out.find("keys"), std::string::npos) << diff.out;

  // Built without --allow-destructive: nothing of it may lose data.
  const auto build = runCli({"build", "--folder", renamed.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(build.status, 0) << build.err << build.out;
  // CHANGE renames and retypes a column in one statement, keeping its values.
  EXPECT_NE(build.out.find("ALTER TABLE CHILD CHANGE ParentCode ParentRef CHAR(3)  NOT NULL"),
            std::string::npos)
      << build.out;
  EXPECT_EQ(build.out.find("DROP"), std::string::npos) << build.out;
  // The server reports the widths int(11) and bigint(20) in COLUMN_TYPE.
  EXPECT_EQ(columnsOf(db, "CHILD"), "Id int(11), ParentRef char(3), Title varchar(40), Amount bigint(20)");
  EXPECT_EQ(rowsOf(db, "ParentRef, IFNULL(Title, 'null'), IFNULL(Amount, 'null')"), values);
  EXPECT_EQ(firstValue(db, "SELECT GROUP_CONCAT(COLUMN_NAME) FROM information_schema.STATISTICS WHERE "
                           "TABLE_SCHEMA = DATABASE() AND INDEX_NAME = 'IX_Child_Label'"),
            "Title");
  EXPECT_EQ(firstValue(db, "SELECT CONCAT(COLUMN_NAME, '>', REFERENCED_COLUMN_NAME) FROM "
                           "information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() AND "
                           "CONSTRAINT_NAME = 'FK_Child_Parent'"),
            "ParentRef>Code");
  // The key still holds.
  EXPECT_THROW(db.Run("INSERT INTO CHILD (Id, ParentRef) VALUES (9, 'ZZZ')"), std::exception);

  // The folder settles with its old names still written, and once synchronised, without them.
  expectSettled(renamed, db);
  const auto sync =
      runCli({"sync", "--all", "--folder", renamed.string(), "--connection", db.ConnectionString()});
  ASSERT_EQ(sync.status, 0) << sync.err;
  // sync rewrites Child.qv from the database, so the OLDCOLUMNNAME for Label disappears.
  EXPECT_EQ(testsupport::readFile(renamed / "Child.qv").find("OLDCOLUMNNAME=\"Label\""), std::string::npos);
  expectSettled(renamed, db);
  EXPECT_EQ(rowsOf(db, "ParentRef, IFNULL(Title, 'null'), IFNULL(Amount, 'null')"), values);
}

TEST(RenameLive, WithBothNamesLiveNothingIsRenamed) {
  ScratchDatabase db("ren2");
  testsupport::TempDir dir;
  const auto original = folder(dir, false);
  ASSERT_EQ(runCli({"build", "--folder", original.string(), "--connection", db.ConnectionString()}).status,
            0);
  // With Title added live next to Label, both the old and the new name exist, so the rename cannot
  // apply.
  db.Run("ALTER TABLE CHILD ADD Title VARCHAR(40) NULL");
  db.Run("INSERT INTO PARENT (Code) VALUES ('AAA')");
  db.Run("INSERT INTO CHILD (Id, ParentCode, Label, Title) VALUES (1, 'AAA', 'old', 'new')");
  // Label goes as any column gone from the definition does: with consent only.
  const auto renamed = folder(dir, true);
  // Without consent the build is refused, because applying the folder would drop column Label.
  const auto refused = runCli({"build", "--folder", renamed.string(), "--connection", db.ConnectionString()});
  EXPECT_NE(refused.status, 0);
  EXPECT_NE(refused.err.find("drops column Label of CHILD"), std::string::npos) << refused.err;
  // Both values remain, showing that the refused build changed nothing.
  EXPECT_EQ(firstValue(db, "SELECT CONCAT_WS('|', Label, Title) FROM CHILD"), "old|new");
}
