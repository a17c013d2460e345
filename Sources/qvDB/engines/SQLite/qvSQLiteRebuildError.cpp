/*
 * Maps a SQLite error, raised while a script makes tables anew, back to the names users know.
 * createdTable pulls the unquoted name out of each CREATE TABLE statement of the script.
 * ExplainSQLiteRebuildError keeps the names that carry the rebuild prefix and looks for them in
 * the message, longest first. For the first one found, it strips the prefix from every place in
 * the message. SQLiteRebuildingName builds names with the same prefix, so the script's new tables
 * and this lookup always agree.
 */
#include "qvDB/engines/SQLite/qvSQLiteRebuildError.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvSQLScript.h"

#include <algorithm>

namespace {

// Shared by SQLiteRebuildingName and the error lookup; changing it changes both the names the
// script creates and the names recognised here.
const std::string prefix = "qv_new_";

// The name a CREATE TABLE statement creates, unquoted; empty for other statements.
std::string createdTable(std::string_view statement) {
  std::string_view body = StripLeadingComments(statement);
  if (!StartsText("CREATE TABLE", body))
    return {};
  // Skips the 12 characters of "CREATE TABLE" that StartsText matched, then the whitespace before
  // the name.
  body.remove_prefix(12);
  while (!body.empty() &&
         (body.front() == ' ' || body.front() == '\t' || body.front() == '\r' || body.front() == '\n'))
    body.remove_prefix(1);
  std::string name;
  // A quoted name ends at its closing quote, and a doubled closing quote stands for one, except in
  // brackets. For example "qv_new_A""B" gives qv_new_A"B. A name whose quote never closes returns
  // what was read.
  if (!body.empty() && (body.front() == '"' || body.front() == '`' || body.front() == '[')) {
    const char close = body.front() == '[' ? ']' : body.front();
    for (std::size_t i = 1; i < body.size(); ++i) {
      if (body[i] == close) {
        if (i + 1 < body.size() && body[i + 1] == close && close != ']') {
          name += close;
          ++i;
          continue;
        }
        break;
      }
      name += body[i];
    }
    return name;
  }
  // A bare name ends at the column list's parenthesis or at whitespace.
  for (char c : body) {
    if (c == '(' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
      break;
    name += c;
  }
  return name;
}

} // namespace

std::string SQLiteRebuildingName(const std::string &table) {
  return prefix + table;
}

std::string ExplainSQLiteRebuildError(const std::string &message,
                                      const std::vector<std::string> &statements) {
  std::vector<std::string> tables;
  for (const std::string &statement : statements) {
    const std::string name = createdTable(statement);
    // The size check drops a name that is the prefix alone, which would name no table.
    if (StartsText(prefix, name) && name.size() > prefix.size())
      tables.push_back(name.substr(prefix.size()));
  }
  // The longest first: "qv_new_Order Lines" before "qv_new_Order".
  std::sort(tables.begin(), tables.end(), [](const auto &a, const auto &b) { return a.size() > b.size(); });
  for (const std::string &table : tables) {
    const std::string building = prefix + table;
    if (message.find(building) == std::string::npos)
      continue;
    std::string text = message;
    // The search resumes at the same position after each erase, since the table name now starts
    // there. For example "UNIQUE constraint failed: qv_new_Order.Id" becomes "UNIQUE constraint
    // failed: Order.Id".
    for (std::size_t at = text.find(building); at != std::string::npos; at = text.find(building, at))
      text.erase(at, prefix.size());
    return "Table " + table + " could not be made anew with its rows: " + text + "; nothing was changed";
  }
  // Empty when no rebuilt table's name appears in the message.
  return {};
}
