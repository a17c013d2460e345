// The workbench's controller with its three grids: every definition survives being shown and
// read back; the primary key kept in the key boxes; leaving a table saves exactly the tables
// that changed; the record operations.
#include "qvDB/grid/qvGridResDataController.h"
#include "qvDB/registry/qvDBList.h"
#include "qvDB/registry/qvDBResControllers.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The controller on a copy of examples/shop.
struct Shop {
  // Members are built in the order they are declared, so dir must stay above folder, whose
  // initializer copies the shop into dir. The controller is built before this body runs, which
  // lets SetWorkPath point it at the copy. Each test therefore edits its own copy.
  Shop() : folder(testsupport::copyOfShop(dir)) { controller.SetWorkPath(folder.string()); }
  int IndexOf(const std::string &table) { return controller.FindTable(table); }
  void Open(const std::string &table) { controller.GoTo(IndexOf(table)); }
  // Compares each Name cell exactly and returns -1 when no row matches. Callers hand the result
  // straight to SetBool or SetCell, so the column must exist in the open table.
  int RowOf(const std::string &column) {
    for (int row = 0; row < controller.ColumnGrid().RowCount(); ++row)
      if (controller.ColumnGrid().Cell(row, qvcol::Name) == column)
        return row;
    return -1;
  }
  // The definition file of a table is its name plus ".qv" in the copied folder.
  std::string File(const std::string &table) { return testsupport::readFile(folder / (table + ".qv")); }

  testsupport::TempDir dir;
  fs::path folder;
  TqvGridResDataController controller;
};

// The definition file a table's current definition would be written as.
std::string Written(TqvResTableInfo &table, const fs::path &file) {
  // Saves through TqvDBResFiler and reads the text back, so two states of one definition can be
  // compared as written text.
  TqvDBResFiler(table).SavePath(file.string());
  return testsupport::readFile(file);
}

TEST(GridResDataController, EveryDefinitionSurvivesTheGrids) {
  // GoTo shows each table in the grids and GridsToModel reads them back over the model. Any field
  // the grids drop or change shows up as a difference between the two written texts.
  Shop shop;
  for (int i = 0; i < shop.controller.Count(); ++i) {
    shop.controller.GoTo(i);
    // Both texts are written into dir rather than the copied folder, so the shop's own definition
    // files are left alone.
    const std::string before = Written(shop.controller.CurrentTable(), shop.dir / "before.qv");
    shop.controller.GridsToModel();
    EXPECT_EQ(Written(shop.controller.CurrentTable(), shop.dir / "after.qv"), before)
        << shop.controller.CurrentTableName();
  }
}

TEST(GridResDataController, ATableLeftUnchangedIsNotWritten) {
  Shop shop;
  const fs::path orders = shop.folder / "Orders.qv";
  // Moving the file's time an hour back makes any rewrite during the test visible, however quickly
  // it happens.
  const auto old = fs::last_write_time(orders) - std::chrono::hours(1);
  fs::last_write_time(orders, old);
  shop.Open("Orders");
  // Leaving Orders for Customers is the moment a changed table would be saved.
  shop.Open("Customers");
  EXPECT_EQ(fs::last_write_time(orders), old);
}

// An edited cell and a ticked key box, then another table: the file holds the edit, the new
// key text and one primary-key index row per key column, in column order.
TEST(GridResDataController, LeavingAnEditedTableSavesItWithItsKeyRows) {
  Shop shop;
  shop.Open("OrderLines");
  TqvGridRows &columns = shop.controller.ColumnGrid();
  // The Chinese characters check that non-ASCII text survives the save.
  columns.SetCell(shop.RowOf("Quantity"), qvcol::Remark, "how many 件");
  // The key was OrderId;LineNumber. Unticking LineNumber and ticking ProductId leaves
  // OrderId;ProductId.
  columns.SetBool(shop.RowOf("LineNumber"), qvcol::Pk, false);
  columns.SetBool(shop.RowOf("ProductId"), qvcol::Pk, true);
  shop.Open("Orders");

  TqvDBResInfo saved;
  // The definition is read into a fresh TqvDBResInfo, so the checks go by what was saved.
  shop.controller.LoadTableInto("OrderLines", saved);
  // The key's name stays PK_OrderLines, and its columns are joined by ';' in column order.
  EXPECT_EQ(saved.Header().Pk, "PK_OrderLines(OrderId;ProductId)");
  EXPECT_EQ(saved.FindColumn("Quantity")->Remark, "how many 件");
  std::vector<std::string> keyRows;
  for (int i = 0; i < saved.IndexCount(); ++i)
    if (saved.IndexRow(i).PrimaryKey)
      keyRows.push_back(saved.IndexRow(i).IndexName + ":" + saved.IndexRow(i).ColumnName);
  EXPECT_EQ(keyRows, (std::vector<std::string>{"PK_OrderLines:OrderId", "PK_OrderLines:ProductId"}));
  EXPECT_NE(saved.FindIndex("IX_OrderLines_Product"), nullptr); // the other index stays
  EXPECT_TRUE(saved.FindColumn("ProductId")->IsPk);
  EXPECT_FALSE(saved.FindColumn("LineNumber")->IsPk);
}

// Index rows edited in the same save as a key change are kept.
TEST(GridResDataController, IndexEditsSurviveAKeyChangeInTheSameSave) {
  Shop shop;
  shop.Open("OrderLines");
  TqvGridRows &indexes = shop.controller.IndexGrid();
  for (int row = 0; row < indexes.RowCount(); ++row)
    if (indexes.Cell(row, qvidx::Name) == "IX_OrderLines_Product")
      indexes.SetCell(row, qvidx::Remark, "by product");
  // Only LineNumber is unticked, leaving OrderId as the whole key.
  shop.controller.ColumnGrid().SetBool(shop.RowOf("LineNumber"), qvcol::Pk, false);
  shop.Open("Orders");
  TqvDBResInfo saved;
  shop.controller.LoadTableInto("OrderLines", saved);
  // The key's index rows are remade for the new key, but the other index rows edited in the grid
  // must keep their edits.
  EXPECT_EQ(saved.FindIndex("IX_OrderLines_Product")->Remark, "by product");
  EXPECT_EQ(saved.Header().Pk, "PK_OrderLines(OrderId)");
}

// A key text and the names expected to be ticked afterwards, in grid row order.
struct PkCase {
  const char *pkText;
  std::vector<std::string> marked;
};

TEST(GridResDataController, KeyBoxesFollowThePkText) {
  Shop shop;
  shop.Open("OrderLines");
  // Names match whatever their case and are listed with the grid's spelling. The PK_T( ) wrapper
  // is optional, and its name is not used for marking. An empty text or empty parentheses tick
  // nothing.
  for (const PkCase &c : {PkCase{"PK_T(orderid;LINENUMBER)", {"OrderId", "LineNumber"}},
                          PkCase{"OrderId;LineNumber", {"OrderId", "LineNumber"}},
                          PkCase{"ProductId", {"ProductId"}}, PkCase{"", {}}, PkCase{"PK_T()", {}}}) {
    // The "" case expects nothing ticked right after ProductId was, so each call clears the
    // earlier ticks rather than adding to them.
    shop.controller.MarkPrimaryKey(c.pkText);
    std::vector<std::string> marked;
    for (int row = 0; row < shop.controller.ColumnGrid().RowCount(); ++row)
      if (shop.controller.ColumnGrid().ReadBool(row, qvcol::Pk))
        marked.push_back(shop.controller.ColumnGrid().Cell(row, qvcol::Name));
    EXPECT_EQ(marked, c.marked) << c.pkText;
  }
}

TEST(GridResDataController, AKeyBoxOnANamelessRowAndNoKeyAtAll) {
  Shop shop;
  shop.Open("OrderLines");
  TqvGridRows &columns = shop.controller.ColumnGrid();
  const int row = columns.AppendRow();
  columns.SetBool(row, qvcol::Pk, true); // no name: not part of the key
  // The ticked nameless row adds nothing, and the text keeps the table's original key.
  EXPECT_EQ(shop.controller.PrimaryKeyText(), "PK_OrderLines(OrderId;LineNumber)");
  shop.controller.MarkPrimaryKey("");
  // The blank row is removed so it is not saved as a column.
  columns.DeleteRow(row);
  // Saves the open table without leaving it.
  shop.controller.SaveTableAt(shop.controller.CurrentIndex());
  TqvDBResInfo saved;
  shop.controller.LoadTableInto("OrderLines", saved);
  EXPECT_EQ(saved.Header().Pk, "");
  for (int i = 0; i < saved.IndexCount(); ++i)
    EXPECT_FALSE(saved.IndexRow(i).PrimaryKey) << saved.IndexRow(i).ColumnName;
}

TEST(GridResDataController, NewRowsCopiesAndRenumbering) {
  Shop shop;
  shop.Open("OrderLines");
  TqvGridRows &columns = shop.controller.ColumnGrid();
  // Emptying the grid makes the appended row the first, numbered 1.
  columns.Load({});
  const int first = columns.AppendRow();
  EXPECT_EQ(columns.ReadInt(first, qvcol::Index), 1);
  EXPECT_TRUE(columns.ReadBool(first, qvcol::AllowNull));
  EXPECT_TRUE(columns.ReadBool(first, qvcol::Visible));
  EXPECT_EQ(columns.Cell(first, qvcol::TypeName), "nvarchar");
  EXPECT_EQ(columns.Cell(first, qvcol::Length), "10");
  columns.SetInt(first, qvcol::Index, 7);
  // After the first row's number was set to 7, the next new row gets 8, not the row count plus
  // one, which would be 2.
  EXPECT_EQ(columns.ReadInt(columns.AppendRow(), qvcol::Index), 8);
  EXPECT_TRUE(columns.Modified());

  const int copy = shop.controller.CopyRecord(TqvGridKind::Columns, first);
  EXPECT_EQ(columns.ReadInt(copy, qvcol::Index), 7); // a copy keeps the number
  EXPECT_EQ(columns.Cell(copy, qvcol::TypeName), "nvarchar");
  // A row past the end gives -1 instead of a copy.
  EXPECT_EQ(shop.controller.CopyRecord(TqvGridKind::Columns, 99), -1);
  // Renumbering gives the rows 1, 2, 3 in the order they stand, whatever numbers they held before.
  shop.controller.Renumber(TqvGridKind::Columns);
  for (int row = 0; row < columns.RowCount(); ++row)
    EXPECT_EQ(columns.ReadInt(row, qvcol::Index), row + 1);
}

TEST(GridResDataController, SortOrderTextsAndUnreadableCells) {
  Shop shop;
  shop.Open("OrderLines");
  TqvGridRows &indexes = shop.controller.IndexGrid();
  // The descending text is stored as collation 2.
  indexes.SetCell(0, qvidx::Collation, TqvGridResDataController::DescendingText());
  // Unrecognized text falls back to 1.
  indexes.SetCell(1, qvidx::Collation, "sideways");
  // A cell that is not a number reads as 0.
  indexes.SetCell(2, qvidx::Index, "x");
  shop.controller.GridsToModel();
  EXPECT_EQ(shop.controller.CurrentTable().IndexRow(0).Collation, 2);
  EXPECT_EQ(shop.controller.CurrentTable().IndexRow(1).Collation, 1);
  EXPECT_EQ(shop.controller.CurrentTable().IndexRow(2).Index, 0);
  shop.controller.ModelToGrids();
  // Shown again, 2 turns back into the descending text.
  EXPECT_EQ(indexes.Cell(0, qvidx::Collation), TqvGridResDataController::DescendingText());
}

// A definition file that cannot be read shows as empty grids and is never replaced by leaving.
TEST(GridResDataController, AnUnreadableDefinitionIsNeverOverwrittenByLeaving) {
  Shop shop;
  // Unreadable text replaces the copy's Orders definition.
  testsupport::writeFile(shop.folder / "Orders.qv", "<QV><TABLE broken");
  shop.Open("Orders");
  EXPECT_NE(shop.controller.LoadFailure(), nullptr);
  EXPECT_EQ(shop.controller.ColumnGrid().RowCount(), 0);
  shop.Open("Customers");
  // The file still holds exactly the broken text, so the empty grids were not saved over it.
  EXPECT_EQ(shop.File("Orders"), "<QV><TABLE broken");
}

TEST(GridResDataController, PickLists) {
  Shop shop;
  shop.Open("OrderLines");
  EXPECT_EQ(shop.controller.ColumnNames().front(), "OrderId");
  EXPECT_EQ(shop.controller.TableColumnNames("Orders").front(), "OrderId");
  // An unknown or empty table name gives an empty list rather than an error.
  EXPECT_TRUE(shop.controller.TableColumnNames("NoSuchTable").empty());
  EXPECT_TRUE(shop.controller.TableColumnNames("").empty());
}

} // namespace

namespace {

// Every engine has its list of type names beside the program; a list missing for an engine keeps
// the one offered before.
TEST(GridTypeNames, EveryEngineHasItsListAndAMissingOneKeepsTheOffer) {
  // Registers the engine controller classes before DBList() is asked for their names.
  RegisterControllerClasses();
  TqvGridResDataController controller;
  // The list offered before any engine's own list is loaded.
  const std::vector<std::string> common = controller.TypeNames();
  EXPECT_EQ(controller.DefaultTypeName(), "nvarchar");
  for (const std::string &engine : DBList().Names()) {
    controller.LoadTypeNames(engine);
    // Each engine's list holds at least as many names as the common one.
    EXPECT_GE(controller.TypeNames().size(), common.size()) << engine;
    EXPECT_EQ(controller.DefaultTypeName(), "nvarchar") << engine;
  }
  controller.LoadTypeNames("MySQL");
  const std::vector<std::string> mysql = controller.TypeNames();
  EXPECT_NE(std::find(mysql.begin(), mysql.end(), "MEDIUMTEXT"), mysql.end());
  // An unknown engine leaves the MySQL list in place.
  controller.LoadTypeNames("NoSuchEngine");
  EXPECT_EQ(controller.TypeNames(), mysql);
}

} // namespace
