// Columns, index rows and constraint rows of the definition model.
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/model/qvOleDbTypes.h"

#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"

namespace {

// The rule texts the setters write; the predicates compare against the first ignoring case, so any
// other rule text kept from an engine reads as not cascading.
const char *const kCascade = "CASCADE";
const char *const kNoAction = "NO ACTION";

} // namespace

// ---- TqvResRecordInfo ----

void TqvResRecordInfo::Assign(const TqvResItemInfo &source, bool withPosition, bool structureOnly) {
  // A source of another item class gets only the item-level copy, and no column field changes.
  const auto *column = dynamic_cast<const TqvResRecordInfo *>(&source);
  if (!column) {
    TqvResItemInfo::Assign(source, withPosition, structureOnly);
    return;
  }
  if (withPosition) {
    Index = column->Index;
    OldColumnName = column->OldColumnName;
  }
  SetName(column->Name);
  TypeName = column->TypeName;
  Length = column->Length;
  Precision = column->Precision;
  Scale = column->Scale;
  AllowNull = column->AllowNull;
  Identity = column->Identity;
  Default = column->Default;
  Valid = column->Valid;
  // With structureOnly the target keeps its own DisplayName, Visible, Remark and the other
  // descriptive fields; only the structure above is replaced.
  if (structureOnly)
    return;
  DisplayName = column->DisplayName;
  Visible = column->Visible;
  Remark = column->Remark;
  DisplayWidth = column->DisplayWidth;
  Reserved1 = column->Reserved1;
  Reserved2 = column->Reserved2;
  Reserved3 = column->Reserved3;
  Reserved4 = column->Reserved4;
  Reserved5 = column->Reserved5;
  Reserved6 = column->Reserved6;
  Reserved7 = column->Reserved7;
  PickList = column->PickList;
  Source = column->Source;
  SourceItems = column->SourceItems;
  DestItems = column->DestItems;
}

bool TqvResRecordInfo::IsFixedLength() const {
  return (ColumnFlags & qvado::DBCOLUMNFLAGS_ISFIXEDLENGTH) != 0;
}

// Without the flag, the length decides by width: a wide column (adWChar) of Length 5000 is long
// because 5000 > 4000, while a narrow one of the same length is not, since 5000 ≤ 8000. A Length
// of -1 is never long.
bool TqvResRecordInfo::IsLong() const {
  if ((ColumnFlags & qvado::DBCOLUMNFLAGS_ISLONG) != 0)
    return true;
  return IsWideType() ? Length > 4000 : Length > 8000;
}

bool TqvResRecordInfo::IsRowVersion() const {
  return (ColumnFlags & qvado::DBCOLUMNFLAGS_ISROWVER) != 0;
}

bool TqvResRecordInfo::IsWideType() const {
  return DataType == qvado::adBSTR || DataType == qvado::adVariant || DataType == qvado::adWChar;
}

// An OctetLength of 0 means no live byte length, so the answer is false; Length 10 with
// OctetLength 20 gives true.
bool TqvResRecordInfo::IsMultiByte() const {
  return OctetLength != 0 && OctetLength != Length;
}

// IsNumeric is true for a column, so these reduce to exact precision and scale tests; a Scale of
// -1 (not given) never matches.
bool TqvResRecordInfo::IsPrecision1() const {
  return IsNumeric() && Precision == 1 && Scale == 0;
}
bool TqvResRecordInfo::IsPrecision3() const {
  return IsNumeric() && Precision == 3 && Scale == 0;
}
bool TqvResRecordInfo::IsPrecision5() const {
  return IsNumeric() && Precision == 5 && Scale == 0;
}
bool TqvResRecordInfo::IsPrecision10() const {
  return IsNumeric() && Precision == 10 && Scale == 0;
}
bool TqvResRecordInfo::IsPrecision20() const {
  return IsNumeric() && Precision == 20 && Scale == 0;
}
bool TqvResRecordInfo::IsPrecision10Scale4() const {
  return IsNumeric() && Precision == 10 && Scale == 4;
}
bool TqvResRecordInfo::IsPrecision19Scale4() const {
  return IsNumeric() && Precision == 19 && Scale == 4;
}

bool TqvResRecordInfo::IsNumeric() const {
  return true;
}
bool TqvResRecordInfo::IsCharacter() const {
  return true;
}

// Long is tested before fixed length, so a long fixed-length column still gives 5 or 6. Example:
// not long, fixed flag set, Length 10, OctetLength 20 gives 2.
int TqvResRecordInfo::CharacterKind() const {
  if (!IsCharacter())
    return 0;
  if (IsLong())
    return IsWideType() ? 6 : 5;
  if (IsFixedLength())
    return IsMultiByte() ? 2 : 1;
  return IsMultiByte() ? 4 : 3;
}

int TqvResRecordInfo::DefaultValueKind() const {
  struct Kind {
    const char *typeName;
    int kind;
  };
  static const Kind kinds[] = {
      {"bit", 0},        {"tinyint", 1},  {"smallint", 1}, {"int", 1},      {"bigint", 1},
      {"varchar", 2},    {"nvarchar", 2}, {"char", 2},     {"text", 2},     {"ntext", 2},
      {"smallmoney", 3}, {"money", 3},    {"numeric", 3},  {"datetime", 4},
  };
  // A TypeName found nowhere in the table, such as "float" or an empty one, gives 5.
  const int known = IndexOfText(kinds, TypeName, &Kind::typeName);
  return known >= 0 ? kinds[known].kind : 5;
}

// ---- TqvResTableItemInfo ----

void TqvResTableItemInfo::AddMember(const std::string &text) {
  // Keeps each member once, so the merges skip a column listed twice.
  if (!HasMember(text))
    members_.push_back(text);
}

bool TqvResTableItemInfo::HasMember(const std::string &text) const {
  return ContainsText(members_, text);
}

// ---- TqvResIndexItemInfo ----

void TqvResIndexItemInfo::Assign(const TqvResItemInfo &source, bool withPosition, bool structureOnly) {
  // The item-level copy runs first, then the row fields overwrite Valid and Visible. withPosition
  // and structureOnly reach only that base copy: every index field below is copied in all cases.
  TqvResItemInfo::Assign(source, withPosition, structureOnly);
  const auto *row = dynamic_cast<const TqvResIndexItemInfo *>(&source);
  if (!row)
    return;
  DescendingKeyword = row->DescendingKeyword;
  IndexName = row->IndexName;
  PrimaryKey = row->PrimaryKey;
  Unique = row->Unique;
  Clustered = row->Clustered;
  IndexType = row->IndexType;
  AutoUpdate = row->AutoUpdate;
  NullCollation = row->NullCollation;
  OrdinalPosition = row->OrdinalPosition;
  ColumnName = row->ColumnName;
  Collation = row->Collation;
  Cardinality = row->Cardinality;
  Integrated = row->Integrated;
  Constraint = row->Constraint;
  TableName = row->TableName;
  Remark = row->Remark;
  Valid = row->Valid;
  Visible = row->Visible;
}

std::string TqvResIndexItemInfo::QualifiedName() const {
  // Example: TableName "Orders" and IndexName "IX_Date" give "Orders.IX_Date".
  return TableName.empty() ? IndexName : TableName + "." + IndexName;
}

std::string TqvResIndexItemInfo::SortOrderText() const {
  return Collation == 2 ? Lookup("RSSorting_Desc", "降序") : Lookup("RSSorting_Asc", "升序");
}

void TqvResIndexItemInfo::SetSortOrderText(const std::string &text) {
  // Compares with the same lookup SortOrderText returns, so the two round-trip; any other text,
  // empty included, gives ascending (1).
  Collation = SameText(text, Lookup("RSSorting_Desc", "降序")) ? 2 : 1;
}

// ---- TqvResConstraintItemInfo ----

void TqvResConstraintItemInfo::Assign(const TqvResItemInfo &source, bool withPosition, bool structureOnly) {
  // As for index rows: the base copy first, then every constraint field regardless of the flags.
  TqvResItemInfo::Assign(source, withPosition, structureOnly);
  const auto *row = dynamic_cast<const TqvResConstraintItemInfo *>(&source);
  if (!row)
    return;
  PkTableName = row->PkTableName;
  PkColumnName = row->PkColumnName;
  FkTableName = row->FkTableName;
  FkColumnName = row->FkColumnName;
  Ordinal = row->Ordinal;
  UpdateRule = row->UpdateRule;
  DeleteRule = row->DeleteRule;
  PkName = row->PkName;
  FkName = row->FkName;
  Deferrability = row->Deferrability;
  TableName = row->TableName;
  Remark = row->Remark;
  Valid = row->Valid;
  Visible = row->Visible;
}

bool TqvResConstraintItemInfo::IsDeleteCascade() const {
  // Ignoring case, so "cascade" also counts as cascading.
  return SameText(DeleteRule, kCascade);
}
bool TqvResConstraintItemInfo::IsUpdateCascade() const {
  return SameText(UpdateRule, kCascade);
}
void TqvResConstraintItemInfo::SetDeleteCascade(bool on) {
  // Turning it off writes "NO ACTION", which replaces any other engine text held in the rule.
  DeleteRule = on ? kCascade : kNoAction;
}
void TqvResConstraintItemInfo::SetUpdateCascade(bool on) {
  UpdateRule = on ? kCascade : kNoAction;
}
