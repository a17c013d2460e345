/*
 * Adapts a dialect's SQL facts object to the catalogue-dialect interface the builder reads,
 * forwarding each query unchanged to the wrapped object. An instance holds only a reference, so
 * the wrapped facts must outlive the adapter; the statics from OfType meet that rule.
 */
#pragma once
// The catalogue facts of a dialect's statement catalogue, as the builder reads them.
#include "qvADO/qvDBType.h"
#include "qvDB/builder/qvCatalogDialect.h"
#include "qvDB/sql/qvCustomSQLInfo.h"

class TqvSQLInfoCatalog : public TqvCatalogDialect {
public:
  // The argument must outlive this object, since only a reference to it is kept.
  explicit TqvSQLInfoCatalog(const TqvCustomSQLInfo &info) : info_(info) {}

  // The facts of each engine's dialect; the "Common" dialect's for dbtUnknown.
  static const TqvSQLInfoCatalog &OfType(TqvDBType engine);

  // Exposes the wrapped dialect object itself, for callers that need more than the overridden
  // queries.
  const TqvCustomSQLInfo &Info() const { return info_; }

  std::string EngineName() const override { return info_.EngineName(); }
  std::string TableExistsSQL(std::string_view table, std::string_view owner) const override {
    return info_.TableExistsSQL(table, owner);
  }
  std::string ConstraintsSQL(std::string_view table, std::string_view constraintName,
                             std::string_view owner) const override {
    return info_.ConstraintsSQL(table, constraintName, owner);
  }
  std::string CaseName(std::string_view name) const override { return info_.CaseName(name); }
  bool IsUserTable(std::string_view name) const override { return info_.IsUserTable(name); }
  bool HasPrimaryKeyName() const override { return info_.HasPrimaryKeyName(); }
  std::string DescKeyword() const override { return info_.DescKeyword(); }
  std::string PrimaryKeyType() const override { return info_.PrimaryKeyType(); }
  std::string MapColumnType(const TqvResRecordInfo &column) const override {
    return info_.MapColumnType(column);
  }
  bool IsLengthlessType(std::string_view name) const override { return info_.IsLengthlessType(name); }
  int AdjustLength(int length) const override { return info_.AdjustLength(length); }
  bool ReadsColumnDescriptions() const override { return info_.ReadsColumnDescriptions(); }

private:
  const TqvCustomSQLInfo &info_;
};
