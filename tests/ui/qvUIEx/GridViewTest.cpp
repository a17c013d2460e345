// A definition grid in its view: check boxes and text cells edited through the model, the cell
// being edited posted on request, the CSV the header menu writes, and the column filters.
#include "qvDB/grid/qvGridFields.h"
#include "qvDB/grid/qvGridRows.h"
#include "qvUIEx/qvGridItemModel.h"
#include "qvUIEx/qvGridView.h"
#include "ui/support/InputMethod.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace uitest;

// The Index grid with three rows.
struct Grid {
  Grid() : rows(qvidx::Count), model(rows, GridFields(TqvGridKind::Indexes)), view(model) {
    rows.Load([this] {
      const char *const names[] = {"PK_T", "IX_A", "IX, \"B\""};
      for (int i = 0; i < 3; ++i) {
        const int row = rows.AppendRow();
        rows.SetCell(row, qvidx::Name, names[i]);
        rows.SetBool(row, qvidx::Unique, i != 1);
      }
    });
    view.resize(900, 300);
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  TqvGridRows rows;
  TqvGridItemModel model;
  TqvGridView view;
};

TEST(GridView, EditsReachTheRowsAndMarkThemModified) {
  Grid grid;
  EXPECT_FALSE(grid.rows.Modified());
  const QModelIndex name = grid.model.index(1, qvidx::Name);
  grid.view.setFocus();
  grid.view.setCurrentIndex(name);
  grid.view.edit(name);
  auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  TypeText(*editor, QStringLiteral("IX_索引"));
  EXPECT_EQ(grid.rows.Cell(1, qvidx::Name), "IX_A"); // still in the editor
  grid.view.PostEdit();
  EXPECT_EQ(grid.rows.Cell(1, qvidx::Name), "IX_索引");
  EXPECT_TRUE(grid.rows.Modified());
  EXPECT_TRUE(grid.model.setData(grid.model.index(1, qvidx::Unique), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(grid.rows.ReadBool(1, qvidx::Unique));
}

TEST(GridView, TheCsvHoldsTheShownColumnsQuoted) {
  Grid grid;
  const std::string csv = grid.view.ToCsv();
  EXPECT_EQ(
      csv.substr(0, csv.find("\r\n")).find(GridFieldCaption(GridFields(TqvGridKind::Indexes)[qvidx::Type])),
      std::string::npos); // a hidden column is left out
  EXPECT_NE(csv.find(",\"IX, \"\"B\"\"\","), std::string::npos) << csv;
  EXPECT_NE(csv.find(",PK_T,"), std::string::npos) << csv;
}

TEST(GridView, ColumnFiltersHideOtherRowsAndFollowRefills) {
  Grid grid;
  grid.view.SetColumnFilterOn(true);
  EXPECT_EQ(grid.view.ColumnValues(qvidx::Unique), (QStringList{QStringLiteral("1"), QStringLiteral("0")}));
  grid.view.FilterColumn(qvidx::Unique, QStringLiteral("1"));
  EXPECT_FALSE(grid.view.isRowHidden(0));
  EXPECT_TRUE(grid.view.isRowHidden(1));
  EXPECT_FALSE(grid.view.isRowHidden(2));
  grid.rows.Load([&grid] { grid.rows.SetBool(grid.rows.AppendRow(), qvidx::Unique, false); });
  EXPECT_TRUE(grid.view.isRowHidden(0));
  grid.view.FilterColumn(qvidx::Remark, QString()); // an empty cell is a value too
  grid.view.ClearFilter(qvidx::Unique);
  EXPECT_FALSE(grid.view.isRowHidden(0));
  grid.view.SetColumnFilterOn(false);
  EXPECT_FALSE(grid.view.isRowHidden(0));
}

} // namespace
