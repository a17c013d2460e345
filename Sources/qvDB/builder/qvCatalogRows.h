#pragma once
// The rows of a query an engine's catalogue reader runs, read by row and column position: the
// set-based queries of qvMySQLCatalogReader and qvPostgreSQLCatalogReader.
#include "qvADO/qvConnection.h"

#include <cstdint>
#include <memory>
#include <string>

struct TqvCatalogRows {
  std::unique_ptr<TqvRecordset> rs;
  long long count() const { return rs->RecordCount(); }
  const TqvVariant &at(long long row, int col) const { return rs->ValueAt(row, col); }
  std::string text(long long row, int col) const { return at(row, col).ToString(); }
  // The value as text, NULL kept.
  TqvVariant textOrNull(long long row, int col) const;
  // A boolean however the driver gives it (1, -1, t, true); false for NULL.
  bool flag(long long row, int col) const;
  // A whole number; 0 for NULL or a text that is none.
  std::int64_t number(long long row, int col) const;
};

// Runs a catalogue query; an answer without a result set fails naming the query.
TqvCatalogRows QueryCatalog(TqvConnection &connection, const std::string &sql);
