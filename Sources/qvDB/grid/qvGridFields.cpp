/*
 * Holds the field tables of the three definition grids and hands them out by grid kind. Each entry
 * pairs a kind constant with a caption lookup key, a caption passed to Lookup as the default, the
 * cell editor the grid uses and whether the column starts hidden. GridFields picks the table for a
 * TqvGridKind and falls back to the Column grid for any other value; GridFieldCaption turns an
 * entry into display text. The entries are written in kind order, so an entry's place in its
 * vector equals its kind.
 */
#include "qvDB/grid/qvGridFields.h"

#include "qvCore/text/qvLookup.h"

namespace {

using E = TqvCellEditor;

// Twenty-seven entries, one for each qvcol kind from Index (0) up to Reserved1 + 6 (26), so the
// size equals qvcol::Count. The seven reserved kinds are written as offsets from Reserved1 and
// stay consecutive.
const std::vector<TqvGridField> columnFields = {
    {qvcol::Index, "RSColumnCaption_index", "序号", E::Integer, false},
    {qvcol::Pk, "RSColumnCaption_pk", "主键", E::Check, false},
    {qvcol::Name, "RSColumnCaption_name", "列名", E::Text, false},
    {qvcol::DisplayName, "RSColumnCaption_displayname", "显示名称", E::Text, false},
    {qvcol::TypeName, "RSColumnCaption_typename", "数据类型", E::Combo, false},
    {qvcol::Precision, "RSColumnCaption_precision", "精度", E::Integer, false},
    {qvcol::Scale, "RSColumnCaption_scale", "小数位数", E::Integer, false},
    {qvcol::Length, "RSColumnCaption_Length", "长度", E::Integer, false},
    {qvcol::AllowNull, "RSColumnCaption_allownull", "允许为空", E::Check, false},
    {qvcol::Identity, "RSColumnCaption_identity", "标识", E::Check, true},
    {qvcol::Visible, "RSColumnCaption_visible", "可视", E::Check, false},
    {qvcol::Default, "RSColumnCaption_default", "默认值", E::Text, false},
    {qvcol::Remark, "RSColumnCaption_remark", "备注", E::Memo, false},
    {qvcol::DeleteSign, "RSColumnCaption_deletesign", "删除标识", E::Check, false},
    {qvcol::OldColumnName, "RSColumnCaption_OldColumnName", "旧列名", E::Text, true},
    {qvcol::DisplayWidth, "RSColumnCaption_DisplayWidth", "显示长度", E::Integer, true},
    {qvcol::PickList, "RSColumnCaption_PickList", "值列表", E::Text, true},
    {qvcol::Source, "RSColumnCaption_Source", "来源", E::Text, true},
    {qvcol::SourceItems, "RSColumnCaption_SourceItems", "来源列", E::Text, true},
    {qvcol::DestItems, "RSColumnCaption_DestItems", "目标对应列", E::Text, true},
    {qvcol::Reserved1 + 0, "RSColumnCaption_Reserved1", "保留列一", E::Text, true},
    {qvcol::Reserved1 + 1, "RSColumnCaption_Reserved2", "保留列二", E::Text, true},
    {qvcol::Reserved1 + 2, "RSColumnCaption_Reserved3", "保留列三", E::Text, true},
    {qvcol::Reserved1 + 3, "RSColumnCaption_Reserved4", "保留列四", E::Text, true},
    {qvcol::Reserved1 + 4, "RSColumnCaption_Reserved5", "保留列五", E::Text, true},
    {qvcol::Reserved1 + 5, "RSColumnCaption_Reserved6", "保留列六", E::Text, true},
    {qvcol::Reserved1 + 6, "RSColumnCaption_Reserved7", "保留列七", E::Text, true},
};

// Seventeen entries, Index (0) to Cardinality (16), matching qvidx::Count; the last four are the
// hidden values read from a database that the controller keeps through an edit.
const std::vector<TqvGridField> indexFields = {
    {qvidx::Index, "RSColumnCaption_index", "序号", E::Integer, false},
    {qvidx::Name, "RSColumnCaption_TableIndex_Name", "名称", E::Text, false},
    {qvidx::PrimaryKey, "RSColumnCaption_TableIndex_PK", "主键", E::Check, false},
    {qvidx::Unique, "RSColumnCaption_TableIndex_Unique", "UNIQUE", E::Check, false},
    {qvidx::Constraint, "RSColumnCaption_TableIndex_Constraint", "约束", E::Check, false},
    {qvidx::Clustered, "RSColumnCaption_TableIndex_clustered", "CLUSTERED", E::Check, false},
    {qvidx::Type, "RSColumnCaption_TableIndex_type", "类型", E::Integer, true},
    {qvidx::AutoUpdate, "RSColumnCaption_TableIndex_autoupdate", "自动更新", E::Check, false},
    {qvidx::ColumnName, "RSColumnCaption_TableIndex_columnname", "列名称", E::Combo, false},
    {qvidx::Collation, "RSColumnCaption_TableIndex_collation", "排序", E::Combo, false},
    {qvidx::Integrated, "RSColumnCaption_TableIndex_integrated", "INTEGRATED", E::Check, true},
    {qvidx::Remark, "RSColumnCaption_remark", "备注", E::Text, false},
    {qvidx::DeleteSign, "RSColumnCaption_deletesign", "删除标识", E::Check, false},
    {qvidx::TableName, "RSColumnCaption_TableName", "表名称", E::Text, true},
    {qvidx::NullCollation, "RSColumnCaption_TableIndex_NullCollation", "空值排序", E::Integer, true},
    {qvidx::OrdinalPosition, "RSColumnCaption_TableIndex_OrdinalPosition", "列位置", E::Integer, true},
    {qvidx::Cardinality, "RSColumnCaption_TableIndex_Cardinality", "基数", E::Integer, true},
};

// Fourteen entries, Index (0) to Deferrability (13), matching qvfk::Count; TableName, Ordinal and
// Deferrability are hidden.
const std::vector<TqvGridField> constraintFields = {
    {qvfk::Index, "RSColumnCaption_index", "序号", E::Integer, false},
    {qvfk::PkTableName, "RSColumnCaption_TableConstraint_PKTableName", "主键表", E::Combo, false},
    {qvfk::PkColumnName, "RSColumnCaption_TableConstraint_PKColumnName", "主键列", E::Combo, false},
    {qvfk::FkTableName, "RSColumnCaption_TableConstraint_FKTableName", "外键表", E::Combo, false},
    {qvfk::FkColumnName, "RSColumnCaption_TableConstraint_FKColumnName", "外键列", E::Combo, false},
    {qvfk::UpdateCascade, "RSColumnCaption_TableConstraint_UpdateRule", "级联更新", E::Check, false},
    {qvfk::DeleteCascade, "RSColumnCaption_TableConstraint_DeleteRule", "级联删除", E::Check, false},
    {qvfk::PkName, "RSColumnCaption_TableConstraint_PKName", "主键名称", E::Text, false},
    {qvfk::FkName, "RSColumnCaption_TableConstraint_FKName", "外键名称", E::Text, false},
    {qvfk::Remark, "RSColumnCaption_remark", "备注", E::Text, false},
    {qvfk::DeleteSign, "RSColumnCaption_deletesign", "删除标识", E::Check, false},
    {qvfk::TableName, "RSColumnCaption_TableName", "表名称", E::Text, true},
    {qvfk::Ordinal, "RSColumnCaption_TableConstraint_Ordinal", "列位置", E::Integer, true},
    {qvfk::Deferrability, "RSColumnCaption_TableConstraint_Deferrability", "延迟检查", E::Integer, true},
};

} // namespace

// Returns a reference to a namespace-scope vector, so it stays valid for the program's life; the
// default branch serves Columns and any value outside the enum.
const std::vector<TqvGridField> &GridFields(TqvGridKind grid) {
  switch (grid) {
  case TqvGridKind::Indexes:
    return indexFields;
  case TqvGridKind::Constraints:
    return constraintFields;
  default:
    return columnFields;
  }
}

// The lookup key selects the translated caption; DefaultCaption goes to Lookup as its second
// argument.
std::string GridFieldCaption(const TqvGridField &field) {
  return Lookup(field.CaptionKey, field.DefaultCaption);
}
