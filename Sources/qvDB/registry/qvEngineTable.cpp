/*
 * Builds the engine table once, on first use, from the built-in rows, and lets start-up code
 * append more rows. Every lookup reads the row pointers that the append-only table exposes. A row
 * holds function pointers, so each engine's connection facet, dialect, builder class and
 * controller class is fetched from its class only when asked. Lookups go by name, ignoring case,
 * or by engine type through the data-access layer's facts. The type vocabularies follow the rows
 * in table order.
 */
#include "qvDB/registry/qvEngineTable.h"

#include "qvCore/text/qvAppendOnlyList.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/Access/qvAccessConnectionInfo.h"
#include "qvDB/engines/Access/qvAccessDBResController.h"
#include "qvDB/engines/Access/qvAccessDialect.h"
#include "qvDB/engines/Access/qvAccessMorwen.h"
#include "qvDB/engines/MySQL/qvMySQLConnectionInfo.h"
#include "qvDB/engines/MySQL/qvMySQLDBResController.h"
#include "qvDB/engines/MySQL/qvMySQLDialect.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/engines/Oracle/qvOracleConnectionInfo.h"
#include "qvDB/engines/Oracle/qvOracleDBResController.h"
#include "qvDB/engines/Oracle/qvOracleDialect.h"
#include "qvDB/engines/Oracle/qvOracleMorwen.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLConnectionInfo.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLDBResController.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLDialect.h"
#include "qvDB/engines/PostgreSQL/qvPostgreSQLMorwen.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereConnectionInfo.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDBResController.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDialect.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereMorwen.h"
#include "qvDB/engines/SQLServer/qvSQLDBResController.h"
#include "qvDB/engines/SQLServer/qvSQLServerConnectionInfo.h"
#include "qvDB/engines/SQLServer/qvSQLServerDialect.h"
#include "qvDB/engines/SQLServer/qvSQLServerMorwen.h"
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"
#include "qvDB/engines/SQLite/qvSQLiteDBResController.h"
#include "qvDB/engines/SQLite/qvSQLiteDialect.h"
#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"

#include <vector>

namespace {

// A row's accessor of a class's constant object.
template <class T> const TqvCustomConnectionInfo &connectionInfo() {
  // Each instantiation is a plain function whose address fits a row's pointer field, so one
  // template serves every engine.
  return T::Instance();
}
template <class T> const TqvCustomSQLInfo &dialect() {
  return T::Instance();
}

// Called only once, from the static in table(), so the rows are built a single time per process.
std::vector<TqvEngineRow> builtInRows() {
  // Limits follow the field order of TqvEngineLimits, and 0 means no limit is known, so SQLite's
  // row checks neither names nor sizes. The trailing true on SQLite and PostgreSQL sets
  // IndexNamesPerDatabase.
  return {
      {"Access",
       &connectionInfo<TqvAccessConnectionInfo>,
       &dialect<TqvAccessInfo>,
       &MakeGenerator<TqvAccessParser>,
       &TqvAccessMorwen::Class,
       &TqvAccessDBResController::Class,
       {64, false, ".!`[]", 28, 255, 255, 255, 255}},
      {"SQLServer",
       &connectionInfo<TqvSQLServerConnectionInfo>,
       &dialect<TqvSQLServerInfo>,
       &MakeGenerator<TqvSQLServerParser>,
       &TqvSQLServerMorwen::Class,
       &TqvSQLDBResController::Class,
       {128, false, "", 38, 8000, 4000, 8000, 4000}},
      {"Oracle",
       &connectionInfo<TqvOracleConnectionInfo>,
       &dialect<TqvOracleInfo>,
       &MakeGenerator<TqvOracleParser>,
       &TqvOracleMorwen::Class,
       &TqvOracleDBResController::Class,
       {30, true, "\"", 38, 2000, 2000, 4000, 4000}},
      {"MySQL",
       &connectionInfo<TqvMySQLConnectionInfo>,
       &dialect<TqvMySQLInfo>,
       &MakeGenerator<TqvMySQLParser>,
       &TqvMySQLMorwen::Class,
       &TqvMySQLDBResController::Class,
       {64, false, "", 65, 255, 255, 65535, 65535}},
      {"SQLAnyWhere",
       &connectionInfo<TqvSQLAnyWhereConnectionInfo>,
       &dialect<TqvSQLAnyWhereInfo>,
       &MakeGenerator<TqvSQLAnyWhereParser>,
       &TqvSQLAnyWhereMorwen::Class,
       &TqvSQLAnyWhereDBResController::Class,
       {128, true, "\"\\", 127, 32767, 32767, 32767, 32767}},
      // SQLite takes any name (quoted) and does not enforce lengths; a decimal is stored as an
      // 8-byte float once it has more digits than that holds (docs/types.md).
      {"SQLite",
       &connectionInfo<TqvSQLiteConnectionInfo>,
       &dialect<TqvSQLiteInfo>,
       &MakeGenerator<TqvSQLiteParser>,
       &TqvSQLiteMorwen::Class,
       &TqvSQLiteDBResController::Class,
       {0, false, "", 0, 0, 0, 0, 0, true}},
      // PostgreSQL keeps names of up to 63 bytes, numerics of up to 1000 digits and character
      // columns of up to 10485760 characters; index names belong to the schema.
      {"PostgreSQL",
       &connectionInfo<TqvPostgreSQLConnectionInfo>,
       &dialect<TqvPostgreSQLInfo>,
       &MakeGenerator<TqvPostgreSQLParser>,
       &TqvPostgreSQLMorwen::Class,
       &TqvPostgreSQLDBResController::Class,
       {63, true, "", 1000, 10485760, 10485760, 10485760, 10485760, true}},
  };
}

TqvAppendOnlyList<TqvEngineRow> &table() {
  // The function-local static is constructed on the first call, and C++11 makes that construction
  // thread-safe, so the built-in rows exist before any row is read or registered.
  static TqvAppendOnlyList<TqvEngineRow> rows{builtInRows()};
  return rows;
}

} // namespace

const std::vector<const TqvEngineRow *> &EngineTable() {
  return table().Rows();
}

const TqvEngineRow *FindEngine(std::string_view name) {
  const auto &rows = EngineTable();
  const int index =
      IndexOfText(rows, name, [](const TqvEngineRow *row) -> const std::string & { return row->Name; });
  return index < 0 ? nullptr : rows[std::size_t(index)];
}

const TqvEngineRow *FindEngine(TqvDBType type) {
  // Goes through the engine's facts to get its name, so a type with facts but no row here gives
  // nullptr.
  const TqvEngineFacts *facts = EngineFacts(type);
  return facts ? FindEngine(facts->Name) : nullptr;
}

void RegisterEngine(TqvEngineRow row) {
  // Both checks run before Add, so a refused row leaves the table unchanged. DBTypeOfName gives
  // dbtUnknown for a name whose facts are not registered yet.
  if (FindEngine(row.Name))
    throw EqvError("The engine " + row.Name + " is registered already");
  if (DBTypeOfName(row.Name) == dbtUnknown)
    throw EqvError("The engine " + row.Name + " has no connection facts: register them first");
  table().Add(std::move(row));
}

std::vector<std::string> EngineNames() {
  std::vector<std::string> names;
  for (const TqvEngineRow *row : EngineTable())
    names.push_back(row->Name);
  return names;
}

std::unique_ptr<TqvCustomSQLParser> CreateSQLParser(std::string_view engineName, TqvParserHost *builder) {
  const TqvEngineRow *row = FindEngine(engineName);
  // An unknown name returns nullptr without calling any factory. A known name passes builder, even
  // when null, to the row's factory.
  return row ? row->CreateGenerator(builder) : nullptr;
}

// The type translation asks the vocabularies of the engines in table order.
std::vector<const TqvSQLDataType *> TqvSQLTrans::Vocabularies() {
  // Entry i is the vocabulary of row i's dialect, so an earlier engine is asked before a later
  // one.
  std::vector<const TqvSQLDataType *> vocabularies;
  for (const TqvEngineRow *row : EngineTable())
    vocabularies.push_back(&row->Dialect().DataTypeClass());
  return vocabularies;
}
