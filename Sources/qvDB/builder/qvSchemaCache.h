#pragma once
// Complete schema rowsets of one database, read once, answering later schema requests by
// filtering on the restrictions, as the provider would. Walks over every table of a database use
// it so that the catalogue is read in a few set-based queries instead of several per table.
#include "qvADO/qvRecordset.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TqvSchemaCache {
public:
  // Names are compared ignoring case unless the engine tells them apart (MySQL on most systems).
  explicit TqvSchemaCache(std::string catalog, bool caseSensitive = false)
      : catalog_(std::move(catalog)), caseSensitive_(caseSensitive) {}

  const std::string &Catalog() const { return catalog_; }
  void Put(int schema, std::unique_ptr<TqvRecordset> rowset);
  bool Has(int schema) const { return rowsets_.count(schema) != 0; }

  // The rows matching the restrictions, or nullptr when the cache
  // cannot answer: the schema was not read, or a catalog restriction names another database.
  std::unique_ptr<TqvRecordset> Filter(int schema, const std::vector<TqvVariant> &restrictions) const;

  // The restriction columns of a schema rowset, in the published restriction order.
  static const std::vector<std::string> &RestrictionColumns(int schema);

private:
  struct Entry {
    std::unique_ptr<TqvRecordset> rowset;
    // Rows by the value (lower-cased unless case-sensitive) of each restriction column, built when first
    // needed.
    mutable std::map<int, std::unordered_map<std::string, std::vector<long long>>> byColumn;
  };
  std::string key(const std::string &name) const;
  bool same(const std::string &a, const std::string &b) const;

  std::string catalog_;
  bool caseSensitive_;
  std::map<int, Entry> rowsets_;
};
