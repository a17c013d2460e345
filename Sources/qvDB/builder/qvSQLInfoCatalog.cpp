/*
 * Maps an engine type to a catalogue adapter over that engine's dialect facts. Each adapter is a
 * function-local static built on the first call and shared by every later caller, so the returned
 * references stay valid for the life of the program.
 */
#include "qvDB/builder/qvSQLInfoCatalog.h"

#include "qvDB/engines/Access/qvAccessDialect.h"
#include "qvDB/engines/MySQL/qvMySQLDialect.h"
#include "qvDB/engines/Oracle/qvOracleDialect.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDialect.h"
#include "qvDB/engines/SQLServer/qvSQLServerDialect.h"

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
  // Every engine without its own case, dbtUnknown included, gets the common dialect's facts.
  default:
    return common;
  }
}
