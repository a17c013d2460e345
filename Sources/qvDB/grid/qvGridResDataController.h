#pragma once
// The workbench's controller: the database resource controller whose current table definition
// lives in three grids while the user edits it (TqvGridRows: columns, indexes, foreign keys).
// Every load fills the grids from the definition; every save, build, script and column copy
// first reads the grids back into it, so what runs is what the grids show, saved or not.
//
// Leaving a table saves it, without a question, when it changed: a definition that has no file
// yet, a grid the user edited (a cell, a row added, inserted, copied or deleted), or a header
// field the window shows (its OnHeaderChanged). A table left unchanged is not written.
//
// The primary key is kept in the Column grid's key boxes: saving writes the header's PK text
// from them ("PKNAME(A;B)", or "A;B" without a key name) and, when the key changed, replaces
// the primary-key rows of the Index grid by one row per key column, in column order.
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/grid/qvGridFields.h"
#include "qvDB/grid/qvGridRows.h"

#include <functional>
#include <string>
#include <vector>

class TqvGridResDataController : public TqvDBResController {
public:
  // engine: the class of the engine's controller, whose table builder this one uses.
  explicit TqvGridResDataController(const TqvDBResControllerClass &engine = TqvDBResController::Class());

  const TqvDBResControllerClass &ControllerClass() const override { return engine_; }
  // The workbench saves the table it leaves.
  bool Interactive() const override { return true; }
  // Its settings are the schemes of the workbench (TqvUIDBResIniSetInfo: dbsys.ini, Schemes/).
  std::unique_ptr<TqvResControllerInfo> CreateInfo() override;

  TqvGridRows &Grid(TqvGridKind kind);
  TqvGridRows &ColumnGrid() { return Grid(TqvGridKind::Columns); }
  TqvGridRows &IndexGrid() { return Grid(TqvGridKind::Indexes); }
  TqvGridRows &ConstraintGrid() { return Grid(TqvGridKind::Constraints); }

  // Called before the grids are read: the window commits the cell being edited.
  std::function<void()> OnPostEdits;
  // The window's header test: true when the header fields it shows differ from the definition.
  std::function<bool()> OnHeaderChanged;

  // ---- Grids and definition

  void ModelToGrids();
  // Reads the three grids into the current definition, replacing its columns, indexes and
  // foreign keys (the header stays).
  void GridsToModel();
  bool ColumnGridChanged();
  bool IndexGridChanged();
  bool ConstraintGridChanged();
  // The change test (see above); false while notifications are disabled or columns are being
  // copied into all tables, and without a current table.
  bool HasCurrent() override;

  // ---- Primary key

  // The names of the checked rows of the Column grid, in row order, joined with ";".
  std::string PrimaryKeyNames() const;
  // "PKNAME(names)", or the names alone without a key name; empty without names.
  std::string PrimaryKeyText();
  // Ticks the key box of the rows named in a PK text ("NAME(A;B)" or "A;B"), ignoring case.
  void MarkPrimaryKey(const std::string &pkText);
  // The PK text of the grid differs from the header's.
  bool PrimaryKeyChanged();
  // Replaces the primary-key index rows of the definition by one per key column, then refills
  // the Index grid.
  void RebuildPrimaryKeyIndexes();

  // ---- Record operations

  // Sets the first field of every row to 1, 2, 3 ... in record order.
  void Renumber(TqvGridKind kind);
  // Appends a copy of row (every cell); the new row's index, -1 without such a row.
  int CopyRecord(TqvGridKind kind, int row);

  // ---- Pick lists and type names

  // The current definition's column names, in order, each once (ignoring case).
  std::vector<std::string> ColumnNames();
  // The column names of another table's definition file; empty when it has none or it cannot
  // be read.
  std::vector<std::string> TableColumnNames(const std::string &table);
  // The type names offered for the Column grid: the engine's list ("type/<engine>.txt" of the
  // shipped data) when there is one, else the common list.
  void LoadTypeNames(const std::string &engineName);
  const std::vector<std::string> &TypeNames() const { return typeNames_; }
  // The first type name ("nvarchar" without any); its default length: 10, or empty for a type
  // the builder's dialect gives no length.
  std::string DefaultTypeName() const;
  std::string DefaultLength();
  // The texts of the Index grid's sort column.
  static std::string AscendingText();
  static std::string DescendingText();

  // ---- Overridden steps of the controller

  void LoadTable(const std::string &name) override;
  void ReadCurrentFromDB(const std::string &name) override;
  void LoadDefinitionFile(const std::string &path) override;
  void BeforeScript() override;
  void BeforeSave() override;
  void AfterSave() override;
  void BeforeColumnSync() override;
  void SyncColumnToTables(int columnIndex, int total, bool useOldName,
                          const TqvDBResProgress &progress) override;
  void DisableNotifications() override;
  void EnableNotifications() override;

private:
  void postEdits();
  void fillNewColumnRow(int row);
  void columnsToGrid();
  void indexesToGrid();
  void constraintsToGrid();
  void columnGridToModel();
  void indexGridToModel();
  void constraintGridToModel();

  const TqvDBResControllerClass &engine_;
  TqvGridRows columns_{qvcol::Count};
  TqvGridRows indexes_{qvidx::Count};
  TqvGridRows constraints_{qvfk::Count};
  std::vector<std::string> typeNames_;
  int notificationsDisabled_ = 0;
  bool synchronizing_ = false;
  bool loadingFromFile_ = false;
};
