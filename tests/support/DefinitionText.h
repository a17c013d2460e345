#pragma once
// Definition files written by hand in tests: a table's text from its column, index and key
// elements, in the layout the definition writer uses.
#include <string>
#include <vector>

namespace testsupport {

// A definition file of table with the given ROW, INDEX and constraint elements (one per
// line), its primary key PK_<table> over pkColumns ("A;B") and counts that agree.
inline std::string definitionFile(const std::string &table, const std::string &pkColumns,
                                  const std::vector<std::string> &rows,
                                  const std::vector<std::string> &indexes,
                                  const std::vector<std::string> &keys) {
  auto joined = [](const std::vector<std::string> &items) {
    std::string text;
    for (const std::string &item : items)
      text += item + "\n";
    return text;
  };
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QV NAME=\"QV\" TYPE=\"DB\" VERSION=\"1.0\">\n<TABLE "
         "NAME=\"" +
         table + "\" ITEMCOUNT=\"" + std::to_string(rows.size()) + "\" INDEXCOUNT=\"" +
         std::to_string(indexes.size()) + "\" CONSTRAINTCOUNT=\"" + std::to_string(keys.size()) +
         "\" VALID=\"1\" PKNAME=\"PK_" + table + "\" PK=\"PK_" + table + "(" + pkColumns + ")\">\n<ROWS>\n" +
         joined(rows) + "</ROWS>\n<TABLEINDEXS>\n" + joined(indexes) +
         "</TABLEINDEXS>\n<TABLECONSTRAINTS>\n" + joined(keys) +
         "</TABLECONSTRAINTS>\n</TABLE>\n<HISTORY/>\n</QV>\n";
}

} // namespace testsupport
