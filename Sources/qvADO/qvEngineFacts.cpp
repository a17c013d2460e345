#include "qvADO/qvDBType.h"

#include "qvCore/text/qvSysUtils.h"

#include <array>

namespace {

const std::array<const char *, 6> names = {"SQLServer", "Oracle", "Access", "SQLAnyWhere", "MySQL", "Common"};

} // namespace

std::string DBTypeName(TqvDBType type) {
  int i = int(type);
  return names[i >= 0 && i <= int(dbtUnknown) ? i : int(dbtUnknown)];
}

TqvDBType DBTypeOfName(const std::string &name) {
  for (int i = 0; i < int(dbtUnknown); ++i)
    if (SameText(name, names[i]))
      return TqvDBType(i);
  return dbtUnknown;
}

TqvDBType DBTypeOfProvider(const std::string &provider) {
  struct Prefix {
    const char *text;
    TqvDBType type;
  };
  // Order matters: the first matching prefix wins.
  static const Prefix prefixes[] = {
      {"MSDAORA", dbtOracle},
      {"OraOLEDB", dbtOracle},
      {"MSDASQL", dbtSQLServer},
      {"SQLOLEDB", dbtSQLServer},
      {"Microsoft.Jet.OLEDB", dbtAccess},
      {"{MySQL", dbtMySQL},
      {"MySQL", dbtMySQL},
      {"SAOLEDB", dbtSQLAnyWhere},
  };
  for (const auto &p : prefixes)
    if (StartsText(p.text, provider))
      return p.type;
  return dbtUnknown;
}
