#pragma once
// How an engine makes a column an identity (auto-increment) column: one form per server
// generation, data of each engine's dialect (TqvCustomSQLInfo::IdentityForms), read by the
// statement generator (column clauses, counters, switching a live column) and by data imports
// (explicit key values, moving the counter past them).
//
// Statement texts are templates with these fields:
//   {table} {column}      the table and the identity column, quoted by the dialect
//   {tableText}           the table's name as a string literal, {triggerText} the trigger's
//   {sequence} {trigger}  the counter objects of the table ("SQ_" and "TI_" before its name), quoted
//   {last}                the highest value the column holds, {next} the one after it
#include <optional>
#include <span>
#include <string>
#include <string_view>

class TqvCustomSQLInfo;

struct TqvIdentitySyntax {
  // The first major version of the server that has this form; 0 for every version. A dialect
  // lists its forms newest first.
  int SinceVersion = 0;
  // The type an identity column takes instead of its own (Access: COUNTER); empty keeps it.
  std::string_view Type{};
  // The words after the type in the column's clause ("AUTO_INCREMENT", "IDENTITY(1,1)").
  std::string_view Words{};
  // The counter can only be declared on a column that a key already covers (MySQL): a created
  // table gets it once its keys exist, an added column together with its key.
  bool NeedsKey = false;
  // Statements after the table or the column is created that make its counter (a sequence and
  // the trigger that fills the column from it); {next} is 1 there.
  std::span<const std::string_view> Counter{};
  // Statements that remove the counter when a live column stops being an identity column.
  std::span<const std::string_view> DropCounter{};
  // Whether altering a live column with the identity words in its clause switches identity on
  // or off (MySQL's MODIFY, SQL Anywhere's ALTER).
  bool AlterSwitches = false;
  // Statements switching identity on (with the counter starting past {last}) or off a live
  // column where altering it does not; empty, with AlterSwitches false, where the engine cannot.
  std::span<const std::string_view> SwitchOn{};
  std::span<const std::string_view> SwitchOff{};
  // The condition on {column} of the rows whose value switching identity on replaces by a
  // number (MySQL numbers zeros too).
  std::string_view Renumbered = "{column} IS NULL";
  // Statements before and after rows with explicit key values are inserted (SQL Server).
  std::string_view ExplicitOn{};
  std::string_view ExplicitOff{};
  // Statements that move the counter past {last} after rows were imported; none where the
  // engine does so itself.
  std::span<const std::string_view> Reseed{};
  // Query listing the names of the table's identity columns, where the catalogue knows them
  // better than the driver's result descriptions.
  std::string_view ColumnsQuery{};
};

// The names a template of one table's identity column is filled with.
struct TqvIdentityNames {
  std::string Table;
  std::string Column;
  long long Last = 0;
};

// The template filled for one table and column, quoted and escaped by dialect.
std::string IdentityText(std::string_view text, const TqvCustomSQLInfo &dialect,
                         const TqvIdentityNames &names);

// The query of the highest value of a table's column, where a counter starts past it, and its
// answer as a whole number: none for an empty table (NULL) or an answer that is not one.
std::string HighestValueSQL(const TqvCustomSQLInfo &dialect, const std::string &table,
                            const std::string &column);
std::optional<long long> HighestValue(const std::optional<std::string> &answer);
