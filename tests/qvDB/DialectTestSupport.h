/*
 * Maps each engine the dialect tests cover to the SQL info singleton of its dialect and to a
 * printable name, so tables of cases can list one engine per row.
 */
#pragma once
// The six dialects by engine, for the tables of cases of the dialect tests.
#include "qvDB/qvAccessDialect.h"
#include "qvDB/qvCustomSQLInfo.h"
#include "qvDB/qvMySQLDialect.h"
#include "qvDB/qvOracleDialect.h"
#include "qvDB/qvSQLAnyWhereDialect.h"
#include "qvDB/qvSQLServerDialect.h"

namespace dialecttest {

// The names array in name() is indexed by these values, so its entries must stay in this order.
enum Engine { Common, SQLServer, Oracle, Access, SQLAnyWhere, MySQL };

// Common has no dialect of its own and falls out of the switch to the generic info.
inline const TqvCustomSQLInfo &info(Engine engine) {
  switch (engine) {
  case SQLServer:
    return TqvSQLServerInfo::Instance();
  case Oracle:
    return TqvOracleInfo::Instance();
  case Access:
    return TqvAccessInfo::Instance();
  case SQLAnyWhere:
    return TqvSQLAnyWhereInfo::Instance();
  case MySQL:
    return TqvMySQLInfo::Instance();
  case Common:
    break;
  }
  return TqvCustomSQLInfo::Instance();
}

inline const char *name(Engine engine) {
  static const char *const names[] = {"Common", "SQLServer", "Oracle", "Access", "SQLAnyWhere", "MySQL"};
  return names[engine];
}

} // namespace dialecttest
