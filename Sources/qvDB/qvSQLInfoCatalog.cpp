/*
 * Maps an engine type to one catalogue built over that engine's SQL info, and any other type gets
 * the common one. All six are function-local statics created on the first call, before the switch
 * runs, and then shared. Callers may therefore keep the returned reference.
 */
#include "qvDB/qvSQLInfoCatalog.h"

#include "qvDB/qvAccessDialect.h"
#include "qvDB/qvMySQLDialect.h"
#include "qvDB/qvOracleDialect.h"
#include "qvDB/qvSQLAnyWhereDialect.h"
#include "qvDB/qvSQLServerDialect.h"

const TqvSQLInfoCatalog &TqvSQLInfoCatalog::OfType(TqvDBType engine) {
  static const TqvSQLInfoCatalog sqlServer(TqvSQLServerInfo::Instance());
  static const TqvSQLInfoCatalog oracle(TqvOracleInfo::Instance());
  static const TqvSQLInfoCatalog access(TqvAccessInfo::Instance());
  static const TqvSQLInfoCatalog anywhere(TqvSQLAnyWhereInfo::Instance());
  static const TqvSQLInfoCatalog mysql(TqvMySQLInfo::Instance());
  static const TqvSQLInfoCatalog common(TqvCustomSQLInfo::Instance());
  switch (engine) {
  case dbtSQLServer:
    return sqlServer;
  case dbtOracle:
    return oracle;
  case dbtAccess:
    return access;
  case dbtSQLAnyWhere:
    return anywhere;
  case dbtMySQL:
    return mysql;
  // Unlisted engine types fall back to the common SQL info rather than failing.
  default:
    return common;
  }
}
