/*
 * Picks a statement generator by scanning a fixed array of engine names in order and comparing
 * each with SameText. The first match's factory builds the parser for the given builder.
 * SQLEngineNames lists the same array in the same order, so every name it returns is one
 * CreateSQLParser accepts.
 */
#include "qvDB/registry/qvSQLParserFactory.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/Access/qvAccessDialect.h"
#include "qvDB/engines/MySQL/qvMySQLDialect.h"
#include "qvDB/engines/Oracle/qvOracleDialect.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDialect.h"
#include "qvDB/engines/SQLServer/qvSQLServerDialect.h"
#include "qvDB/sql/qvSQLText.h"

namespace {

template <class Parser> std::unique_ptr<TqvCustomSQLParser> make(TqvParserHost *builder) {
  return std::make_unique<Parser>(builder);
}

struct EngineEntry {
  const char *name;
  std::unique_ptr<TqvCustomSQLParser> (*create)(TqvParserHost *);
};

// Only these five names are known here: any other name, such as "SQLite", gets nullptr from
// CreateSQLParser.
const EngineEntry engines[] = {{"Access", &make<TqvAccessParser>},
                               {"SQLServer", &make<TqvSQLServerParser>},
                               {"Oracle", &make<TqvOracleParser>},
                               {"MySQL", &make<TqvMySQLParser>},
                               {"SQLAnyWhere", &make<TqvSQLAnyWhereParser>}};

} // namespace

std::unique_ptr<TqvCustomSQLParser> CreateSQLParser(std::string_view engineName, TqvParserHost *builder) {
  for (const EngineEntry &entry : engines)
    if (SameText(entry.name, engineName))
      return entry.create(builder);
  return nullptr;
}

std::vector<std::string> SQLEngineNames() {
  std::vector<std::string> names;
  for (const EngineEntry &entry : engines)
    names.emplace_back(entry.name);
  return names;
}
