#pragma once
// A definition grid (TqvGridRows) as a Qt item model: one column per field, check fields as
// check boxes, the others as text; every edit goes to the rows, and every change of the rows
// (the controller filling them, a row added) reaches the views. Hidden fields are columns the
// views hide.
//
// Work on another thread may fill the rows (a long operation walking the tables): the model is
// suspended meanwhile (it ignores the rows and shows none) and reset when resumed.
#include "qvDB/grid/qvGridFields.h"
#include "qvDB/grid/qvGridRows.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

class TqvGridItemModel : public QAbstractTableModel, private TqvGridRows::Observer {
  Q_OBJECT
public:
  TqvGridItemModel(TqvGridRows &rows, const std::vector<TqvGridField> &fields, QObject *parent = nullptr);
  ~TqvGridItemModel() override;

  TqvGridRows &Rows() { return *rows_; }
  // Shows other rows (those of a new controller).
  void SetRows(TqvGridRows &rows);
  const TqvGridField &Field(int column) const { return fields_[static_cast<std::size_t>(column)]; }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The captions in the current language (after a change of language).
  void ApplyCaptions();
  void Suspend();
  void Resume();

  // A cell the user edited (row, field kind), after the rows hold the new text.
  std::function<void(int row, int column)> OnUserEdit;

private:
  void BeginReset() override;
  void EndReset() override;
  void CellChanged(int row, int column) override;
  void BeginInsertRow(int row) override;
  void EndInsertRow() override;
  void BeginRemoveRow(int row) override;
  void EndRemoveRow() override;

  TqvGridRows *rows_;
  std::vector<TqvGridField> fields_;
  bool suspended_ = false;
};
