/*
 * Fills identity statement templates by replacing each brace field with the dialect's quoted name
 * or literal. It also builds the query for a column's highest value and reads that query's answer
 * as a whole number.
 */
#include "qvDB/sql/qvIdentitySyntax.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvCustomSQLInfo.h"

#include <charconv>
#include <utility>

std::string IdentityText(std::string_view text, const TqvCustomSQLInfo &dialect,
                         const TqvIdentityNames &names) {
  const std::pair<std::string_view, std::string> fields[] = {
      {"{table}", dialect.QuoteName(names.Table)},
      {"{column}", dialect.QuoteName(names.Column)},
      {"{tableText}", dialect.QuoteLiteral(dialect.CaseName(names.Table))},
      {"{sequence}", dialect.QuoteName("SQ_" + names.Table)},
      {"{trigger}", dialect.QuoteName("TI_" + names.Table)},
      {"{triggerText}", dialect.QuoteLiteral(dialect.CaseName("TI_" + names.Table))},
      {"{last}", std::to_string(names.Last)},
      {"{next}", std::to_string(names.Last + 1)},
  };
  std::string result;
  std::size_t i = 0;
  // Fields are tried in listed order and the first match is copied. A brace that starts no field
  // is copied as it stands. With Last 41, "START WITH {next}" becomes "START WITH 42".
  while (i < text.size()) {
    bool filled = false;
    if (text[i] == '{')
      for (const auto &[field, value] : fields)
        if (text.substr(i, field.size()) == field) {
          result += value;
          i += field.size();
          filled = true;
          break;
        }
    if (!filled)
      result += text[i++];
  }
  return result;
}

std::string HighestValueSQL(const TqvCustomSQLInfo &dialect, const std::string &table,
                            const std::string &column) {
  return "SELECT MAX(" + dialect.QuoteName(column) + ") FROM " + dialect.QuoteName(table);
}

std::optional<long long> HighestValue(const std::optional<std::string> &answer) {
  if (!answer)
    return std::nullopt;
  const std::string trimmed = Trim(*answer);
  long long value = 0;
  // The whole trimmed answer must parse. For "12.5", parsing stops at the '.', so the end check
  // fails and the result is none, as it is for an empty answer.
  const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (error != std::errc() || end != trimmed.data() + trimmed.size())
    return std::nullopt;
  return value;
}
