#pragma once
// The database layer's engine table: one row per engine naming the classes that serve it, namely
// its connection facet, its dialect (statement catalogue and type vocabulary), its statement
// generator, its table builder class and its resource controller class. Each engine's classes
// live in its folder, engines/<engine>/; this table is the one place that lists them, in the
// order the engine lists show them. A row's name ties it to the row of the data-access layer's
// engine table (qvADO/qvEngineFacts.h) that holds the engine's connection facts.
//
// Everything that chooses an engine reads this table: the registry of controller classes, the
// generator lookup of the CLI's script command, the translation of type names, the connection
// facets by engine type. Adding an engine is its folder plus one row here and one in qvADO's
// table (built in, or registered at start-up with RegisterEngine and RegisterEngineFacts).
#include "qvADO/qvEngineFacts.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqvBuilderClass;
class TqvCustomConnectionInfo;
class TqvCustomSQLInfo;
class TqvCustomSQLParser;
class TqvDBResControllerClass;
class TqvParserHost;

// What an engine takes as the name of a table, column, index or key, and the largest sizes of its
// types: the facts a definition folder is checked against before it reaches the engine (see
// qvDB/check/qvDefinitionCheck.h). 0 means no limit is known.
struct TqvEngineLimits {
  int MaxNameLength = 0; // in characters, or in bytes of UTF-8 when NameLengthInBytes
  bool NameLengthInBytes = false;
  const char *NameForbids = ""; // characters no name may hold, even quoted
  int MaxDecimalPrecision = 0;  // numeric and decimal
  int MaxCharLength = 0;        // char and binary
  int MaxNCharLength = 0;       // nchar
  int MaxVarCharLength = 0;     // varchar and varbinary
  int MaxNVarCharLength = 0;    // nvarchar
  // An index name belongs to the whole database, not to its table: two tables cannot both have
  // an index of one name.
  bool IndexNamesPerDatabase = false;
};

struct TqvEngineRow {
  // The engine's name, as in the data-access layer's row ("MySQL").
  std::string Name;
  const TqvCustomConnectionInfo &(*ConnectionInfo)();
  const TqvCustomSQLInfo &(*Dialect)();
  // A new statement generator of the engine working for host (may be null: no live database).
  std::unique_ptr<TqvCustomSQLParser> (*CreateGenerator)(TqvParserHost *host);
  const TqvBuilderClass &(*BuilderClass)();
  const TqvDBResControllerClass &(*ControllerClass)();
  TqvEngineLimits Limits = {};
};

// The generator factory of a row: a Parser working for host.
template <class Parser> std::unique_ptr<TqvCustomSQLParser> MakeGenerator(TqvParserHost *host) {
  return std::make_unique<Parser>(host);
}

// Every row in the order of the engine lists: the built-in engines, then registered ones.
// Rows are added before the table is read from more than one thread.
const std::vector<const TqvEngineRow *> &EngineTable();
// The row of an engine name (ignoring case) or of an engine type; nullptr when none.
const TqvEngineRow *FindEngine(std::string_view name);
const TqvEngineRow *FindEngine(TqvDBType type);
// Adds a row at the end. A name that a row has already is refused with EqvError, and so is a
// name the data-access layer's table does not know (its facts are registered first).
void RegisterEngine(TqvEngineRow row);

// Every engine name in table order.
std::vector<std::string> EngineNames();
// The generator of the engine named engineName (ignoring case) working for builder (may be
// null); none for any other name.
std::unique_ptr<TqvCustomSQLParser> CreateSQLParser(std::string_view engineName, TqvParserHost *builder);
