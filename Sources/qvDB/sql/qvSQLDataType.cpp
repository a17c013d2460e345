/*
 * Each vocabulary is a span of names indexed by TqvTypePos, plus an optional list of engine-only
 * types mapped to a common position. Names are found by a case-insensitive linear scan and
 * translated by index through the common Instance(). TqvSQLTrans asks each engine vocabulary in
 * turn and returns the first common name found.
 */
#include "qvDB/sql/qvSQLDataType.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvSQLText.h"

#include <array>

namespace {

// The common names, by position. Positions 11/13 share a name on purpose: a lookup
// by name finds the lower position. float is 8 bytes, real 4.
constexpr std::array<const char *, qvCommonTypeCount> commonNames = {
    "tinyint", "smallint", "int",  "bigint",   "float",     "real",     "money",     "smallmoney",
    "decimal", "numeric",  "bit",  "datetime", "timestamp", "datetime", "char",      "nchar",
    "varchar", "nvarchar", "text", "ntext",    "image",     "binary",   "varbinary", "unknown"};

// Integer-like positions (IsIntegerType).
constexpr std::array<TqvTypePos, 7> integerPositions = {tpTinyInt, tpSmallInt,   tpInt, tpBigInt,
                                                        tpMoney,   tpSmallMoney, tpBit};

} // namespace

// The common vocabulary has the shared names and no own types.
TqvSQLDataType::TqvSQLDataType() : names_(commonNames) {}

TqvSQLDataType::TqvSQLDataType(std::span<const char *const> names, std::span<const TqvOwnType> ownTypes)
    : names_(names), ownTypes_(ownTypes) {}

const TqvSQLDataType &TqvSQLDataType::Instance() {
  static const TqvSQLDataType instance;
  return instance;
}

std::string TqvSQLDataType::TypeName(int index) const {
  if (index < 0 || index >= TypeCount())
    return {};
  return names_[static_cast<std::size_t>(index)];
}

// The scan is linear and case-insensitive, and the first match wins.
int TqvSQLDataType::IndexOfType(std::string_view name) const {
  for (int i = 0; i < TypeCount(); ++i)
    if (SameText(names_[static_cast<std::size_t>(i)], name))
      return i;
  return -1;
}

// Each comparison goes through the virtual TypeName. An engine vocabulary is therefore checked
// against its own names at the integer positions.
bool TqvSQLDataType::IsIntegerType(std::string_view name) const {
  for (TqvTypePos pos : integerPositions)
    if (SameText(TypeName(pos), name))
      return true;
  return false;
}

int TqvSQLDataType::TypeCount() const {
  return static_cast<int>(names_.size());
}

// Indexes at or beyond qvCommonTypeCount, such as SQL Server's 24 and 25, are not translated by
// position; the engine's own types are tried next. For example, an own type {"x", tpBigInt} gives
// "bigint".
std::string TqvSQLDataType::ToCommonType(std::string_view name) const {
  const int i = IndexOfType(name);
  if (i >= 0 && i < qvCommonTypeCount)
    return Instance().TypeName(i);
  for (const TqvOwnType &own : ownTypes_)
    if (SameText(own.name, name))
      return Instance().TypeName(own.common);
  return {};
}

std::string TqvSQLDataType::OwnType(std::string_view name) const {
  for (const TqvOwnType &own : ownTypes_)
    if (SameText(own.name, name))
      return own.name;
  return {};
}

// A name unknown to the common list gives -1, and TypeName(-1) is empty.
std::string TqvSQLDataType::FromCommonType(std::string_view name) const {
  return TypeName(Instance().IndexOfType(name));
}

std::string TqvSQLDataType::TypeOf(TqvTypePos pos) const {
  return TypeName(pos);
}

const TqvSQLTrans &TqvSQLTrans::Instance() {
  static const TqvSQLTrans instance;
  return instance;
}

// Vocabularies are asked in engine-table order, so when two engines map the same name differently,
// the earlier engine decides.
std::string TqvSQLTrans::ToCommonType(std::string_view name) const {
  for (const TqvSQLDataType *vocabulary : Vocabularies()) {
    std::string common = vocabulary->ToCommonType(name);
    if (!common.empty())
      return common;
  }
  return {};
}
