#pragma once
// The shape of the OLE DB schema rowsets: their published column names and types, so that every
// source (ODBC catalog functions, an engine's own catalogue) yields the same recordsets.
#include "qvADO/qvRecordset.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// An empty, open recordset with the fields of one schema rowset (qvado::adSchemaColumns, ...).
// Throws EqvError for a schema this layer does not provide.
std::unique_ptr<TqvRecordset> NewSchemaRowset(int schema);

// Fills one row of a schema rowset by field name; fields not set stay NULL. Rows are mostly set
// field by field in the same order, so the field that came next last time is tried first, known
// by the address of its name.
class TqvSchemaRow {
public:
  explicit TqvSchemaRow(TqvRecordset &rowset);
  // field: a string literal (a name whose text never changes at its address).
  TqvSchemaRow &Set(const char *field, TqvVariant value);
  // Appends the row to the rowset and starts a fresh one.
  void Append();

private:
  TqvRecordset &rowset_;
  std::vector<TqvVariant> values_;
  std::unordered_map<std::string, int> fields_;
  std::vector<std::pair<const char *, int>> order_; // the fields as the last rows set them
  size_t next_ = 0;                                 // the place in order_ of the next Set
};

// The text of restriction i of a schema rowset: none when it is not given, NULL or empty.
std::optional<std::string> RestrictionText(const std::vector<TqvVariant> &restrictions, size_t i);

// "CASCADE", "SET NULL", "SET DEFAULT" or "NO ACTION" for an ODBC referential rule code.
// RESTRICT (1) reads as "NO ACTION": OLE DB has no other word for an immediate refusal.
std::string ReferentialRuleText(long long odbcRule);
