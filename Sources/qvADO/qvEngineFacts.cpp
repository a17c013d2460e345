#include "qvADO/qvEngineFacts.h"

#include "qvCore/text/qvAppendOnlyList.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>

namespace {

std::vector<TqvEngineFacts> builtInRows() {
  std::vector<TqvEngineFacts> rows;
  rows.push_back(
      {dbtSQLServer,
       "SQLServer",
       {"MSDASQL", "SQLOLEDB"},
       {{"User ID", "UID"}, {"Password", "PWD"}, {"Data Source", "SERVER"}, {"Initial Catalog", "DATABASE"}},
       {},
       {},
       {"ODBC Driver 18 for SQL Server", "ODBC Driver 17 for SQL Server", "SQL Server", "FreeTDS"}});
  rows.push_back({dbtOracle,
                  "Oracle",
                  {"MSDAORA", "OraOLEDB"},
                  {{"User ID", "UID"}, {"Password", "PWD"}, {"Data Source", "DBQ"}},
                  {},
                  {},
                  {"Oracle"}});
  rows.push_back({dbtAccess,
                  "Access",
                  {"Microsoft.Jet.OLEDB"},
                  {{"User ID", "UID"},
                   {"Password", "PWD"},
                   {"Jet OLEDB:Database Password", "PWD"},
                   {"Data Source", "DBQ"}},
                  // The MDB Tools driver reads the file from "Database".
                  {{"DBQ", "Database"}},
                  {},
                  {"MDBTools", "MDB Tools", "Microsoft Access"}});
  rows.push_back(
      {dbtSQLAnyWhere,
       "SQLAnyWhere",
       {"SAOLEDB"},
       {{"User ID", "UID"}, {"Password", "PWD"}, {"Data Source", "DSN"}, {"Initial Catalog", "DBF"}},
       {},
       {},
       {"SQL Anywhere"}});
  // All text travels as UTF-8: the program's strings are UTF-8, and so is what it reads back.
  rows.push_back({dbtMySQL,
                  "MySQL",
                  {"{MySQL", "MySQL"},
                  {},
                  {},
                  {{"CHARSET", "utf8mb4"}},
                  {"MariaDB Unicode", "MySQL ODBC 9", "MySQL ODBC 8", "MariaDB", "MySQL"},
                  // The MariaDB driver answers SQL_ATTR_QUERY_TIMEOUT with "changed to default";
                  // the server ends statements itself (MariaDB; seconds).
                  "SET SESSION max_statement_time = %d"});
  // SQLite through the SQLite library itself (qvADO/sqlite), also for an ODBC string written for
  // its driver ("DRIVER={SQLite3};Database=..."): a database is a file, named by "Data Source"
  // (or "Database"); foreign keys are enforced (FKSupport), and a database
  // another process holds locked is waited for a few seconds (Timeout, milliseconds). SQLite keeps
  // a text of any length in a VARCHAR(20) column, so sizes do not hold values.
  rows.push_back({dbtSQLite,
                  "SQLite",
                  {"SQLite", "{SQLite"},
                  {{"Data Source", "Database"}},
                  {},
                  {{"FKSupport", "1"}, {"Timeout", "5000"}},
                  {"SQLite3"},
                  {},
                  false,
                  false,
                  1,
                  TqvClientLibrary::SQLite});
  // PostgreSQL through psqlODBC: our stored form is "Provider=PostgreSQL;Server=HOST;Port=N;
  // Database=NAME;User ID=USER;Password=PW;". Booleans are read as bits rather than as the texts
  // "1"/"0" (BoolsAsChar).
  rows.push_back(
      {dbtPostgreSQL,
       "PostgreSQL",
       {"PostgreSQL", "{PostgreSQL", "psqlODBC"},
       {{"User ID", "UID"}, {"Password", "PWD"}, {"Data Source", "Server"}, {"Initial Catalog", "Database"}},
       {},
       {{"BoolsAsChar", "0"}},
       {"PostgreSQL Unicode", "PostgreSQL ANSI", "PostgreSQL", "psqlODBC"}});
  const std::string offsetFetch = " OFFSET %o ROWS FETCH NEXT %n ROWS ONLY";
  const std::string limitOffset = " LIMIT %n OFFSET %o";
  for (TqvEngineFacts &row : rows)
    switch (row.Type) {
    case dbtSQLServer:
      row.LastIdentitySQL = "SELECT SCOPE_IDENTITY()";
      row.PageClause = offsetFetch;
      break;
    case dbtOracle:
      row.PageClause = offsetFetch;
      break;
    case dbtAccess:
    case dbtSQLAnyWhere:
      row.LastIdentitySQL = "SELECT @@IDENTITY";
      break;
    case dbtMySQL:
      row.LastIdentitySQL = "SELECT LAST_INSERT_ID()";
      row.PageClause = limitOffset;
      break;
    case dbtSQLite:
      row.LastIdentitySQL = "SELECT last_insert_rowid()";
      row.PageClause = limitOffset;
      break;
    case dbtPostgreSQL:
      // The value the session's last nextval() gave, which an identity column's insert calls.
      row.LastIdentitySQL = "SELECT lastval()";
      row.PageClause = limitOffset;
      // psqlODBC announces sizes that do not bound values: 255 characters for a varchar without
      // length and for types it does not know (arrays, ...), 28 digits for a numeric without
      // precision and for expressions of numerics.
      row.SizesHoldValues = false;
      row.BulkClient = TqvClientLibrary::LibPQ;
      break;
    default:
      break;
    }
  return rows;
}

TqvAppendOnlyList<TqvEngineFacts> &table() {
  static TqvAppendOnlyList<TqvEngineFacts> rows{builtInRows()};
  return rows;
}

const std::string &factsName(const TqvEngineFacts *row) {
  return row->Name;
}

} // namespace

const std::vector<const TqvEngineFacts *> &EngineFactsTable() {
  return table().Rows();
}

const TqvEngineFacts *EngineFacts(TqvDBType type) {
  for (const TqvEngineFacts *row : EngineFactsTable())
    if (row->Type == type)
      return row;
  return nullptr;
}

TqvDBType RegisterEngineFacts(TqvEngineFacts facts) {
  if (ContainsText(table().Rows(), facts.Name, factsName))
    throw EqvError("The engine " + facts.Name + " is registered already");
  int next = dbtUnknown + 1;
  for (const TqvEngineFacts *row : table().Rows())
    next = std::max(next, int(row->Type) + 1);
  facts.Type = TqvDBType(next);
  return table().Add(std::move(facts)).Type;
}

std::string DBTypeName(TqvDBType type) {
  const TqvEngineFacts *row = EngineFacts(type);
  return row ? row->Name : "Common";
}

TqvDBType DBTypeOfName(const std::string &name) {
  const auto &rows = EngineFactsTable();
  const int index = IndexOfText(rows, name, factsName);
  return index < 0 ? dbtUnknown : rows[std::size_t(index)]->Type;
}

TqvDBType DBTypeOfProvider(const std::string &provider) {
  for (const TqvEngineFacts *row : EngineFactsTable())
    for (const std::string &prefix : row->ProviderPrefixes)
      if (StartsText(prefix, provider))
        return row->Type;
  return dbtUnknown;
}
