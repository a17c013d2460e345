#pragma once
// The fields of the workbench's three definition grids: the Column grid (one row per column),
// the Index grid (one row per index column) and the Constraint grid (one row per foreign-key
// column pair). A field's kind is its position in its grid; its caption is looked up by key.
#include <string>
#include <vector>

enum class TqvGridKind { Columns = 0, Indexes = 1, Constraints = 2 };

enum class TqvCellEditor { Integer, Check, Text, Combo, Memo };

struct TqvGridField {
  int Kind;
  const char *CaptionKey;
  const char *DefaultCaption;
  TqvCellEditor Editor;
  bool Hidden;
};

// The fields of a grid, in kind order.
const std::vector<TqvGridField> &GridFields(TqvGridKind grid);
// The caption of a field in the current language.
std::string GridFieldCaption(const TqvGridField &field);

// Kinds of the Column grid.
namespace qvcol {
enum : int {
  Index = 0,
  Pk,
  Name,
  DisplayName,
  TypeName,
  Precision,
  Scale,
  Length,
  AllowNull,
  Identity,
  Visible,
  Default,
  Remark,
  DeleteSign,
  OldColumnName,
  DisplayWidth,
  PickList,
  Source,
  SourceItems,
  DestItems,
  Reserved1, // .. Reserved7 = Reserved1 + 6
  Count = Reserved1 + 7
};
}

// Kinds of the Index grid.
namespace qvidx {
enum : int {
  Index = 0,
  Name,
  PrimaryKey,
  Unique,
  Constraint,
  Clustered,
  Type,
  AutoUpdate,
  ColumnName,
  Collation,
  Integrated,
  Remark,
  DeleteSign,
  // Hidden: what a definition read from a database or written by another tool holds, kept so
  // that an edit elsewhere in the table does not drop it.
  TableName,
  NullCollation,
  OrdinalPosition,
  Cardinality,
  Count
};
}

// Kinds of the Constraint grid.
namespace qvfk {
enum : int {
  Index = 0,
  PkTableName,
  PkColumnName,
  FkTableName,
  FkColumnName,
  UpdateCascade,
  DeleteCascade,
  PkName,
  FkName,
  Remark,
  DeleteSign,
  // Hidden, kept as the Index grid's.
  TableName,
  Ordinal,
  Deferrability,
  Count
};
}
