#pragma once
// The five engines the system works with, their names as stored in settings files and shown
// in engine lists, and how an OLE DB provider or ODBC driver text is recognised.
#include <string>

enum TqvDBType {
  dbtSQLServer = 0,
  dbtOracle = 1,
  dbtAccess = 2,
  dbtSQLAnyWhere = 3,
  dbtMySQL = 4,
  dbtUnknown = 5
};

// "SQLServer", "Oracle", "Access", "SQLAnyWhere", "MySQL"; "Common" for dbtUnknown.
std::string DBTypeName(TqvDBType type);

// The engine of a name, compared ignoring case; dbtUnknown for any other text.
TqvDBType DBTypeOfName(const std::string &name);

// The engine of a provider or driver text by its prefix, ignoring case: "MSDAORA"/"OraOLEDB" Oracle,
// "MSDASQL"/"SQLOLEDB" SQL Server, "Microsoft.Jet.OLEDB" Access, "{MySQL"/"MySQL" MySQL, "SAOLEDB"
// SQL Anywhere, dbtUnknown otherwise.
TqvDBType DBTypeOfProvider(const std::string &provider);
