/*
 * Typed readers over catalogue cells addressed by row and column, and the runner that builds them
 * from a query; a statement that yields no result set fails with its text in the message.
 */
#include "qvDB/builder/qvCatalogRows.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

TqvVariant TqvCatalogRows::textOrNull(long long row, int col) const {
  const TqvVariant &v = at(row, col);
  return v.IsNull() ? TqvVariant() : TqvVariant(v.ToString());
}

bool TqvCatalogRows::flag(long long row, int col) const {
  const TqvVariant &v = at(row, col);
  if (v.IsNull())
    return false;
  const std::string t = v.ToString();
  // Any other text, such as "0", "f" or "yes", reads as false.
  return t == "1" || t == "-1" || SameText(t, "t") || SameText(t, "true");
}

std::int64_t TqvCatalogRows::number(long long row, int col) const {
  return StrToIntDef(text(row, col), 0);
}

TqvCatalogRows QueryCatalog(TqvConnection &connection, const std::string &sql) {
  auto rs = connection.Execute(sql);
  if (!rs)
    throw EqvError("The catalogue query returned no rows: " + sql);
  return {std::move(rs)};
}
