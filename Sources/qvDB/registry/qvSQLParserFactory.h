#pragma once
// Chooses the statement generator of an engine by its name.
#include "qvDB/sql/qvCustomSQLParser.h"

#include <memory>
#include <string_view>
#include <vector>

// The generator of the engine named engineName ("SQLServer", "Oracle", "Access",
// "SQLAnyWhere", "MySQL", compared ignoring case), working for builder (may be
// null); none for any other name.
std::unique_ptr<TqvCustomSQLParser> CreateSQLParser(std::string_view engineName, TqvParserHost *builder);

// The engine names CreateSQLParser knows, in the order the engine lists show them.
std::vector<std::string> SQLEngineNames();
