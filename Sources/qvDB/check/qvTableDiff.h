#pragma once
// What differs between a table's definition and the table a database holds (read through the
// builder, as the statement generator reads it): columns added, dropped and changed, indexes
// and foreign keys added, dropped and changed. Whether applying the definition would lose data
// is the builder's classification of the statements it would run (TqvDBResController::TablePlan),
// not decided here.
#include "qvCore/model/qvDBInfo.h"

class TqvCustomSQLInfo;

#include <string>
#include <vector>

struct TqvTableDifference {
  std::vector<std::string> ColumnsAdded;   // in the definition only
  std::vector<std::string> ColumnsDropped; // in the database only
  std::vector<std::string> ColumnsChanged; // "Name (length 20 -> 30)"
  std::vector<std::string> IndexesAdded;
  std::vector<std::string> IndexesDropped;
  std::vector<std::string> IndexesChanged;
  std::vector<std::string> KeysAdded;
  std::vector<std::string> KeysDropped;
  std::vector<std::string> KeysChanged;

  bool Empty() const;
  // "columns added: A, B; columns dropped: C; columns changed: D (type ...); ...".
  std::string Summary() const;
};

// Compares a definition with the live table read into live (names ignoring case; types as the
// engine's dialect writes them; lengths only for types that take one, precision and scale only
// for numeric and decimal; identity where the engine has identity columns).
TqvTableDifference CompareTables(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                 const TqvCustomSQLInfo &dialect);
