#pragma once
// Building sets of table definitions on the private server and comparing what the server holds
// with the definitions, for the live tests of the table builder.
#include "qvCore/model/qvDBInfo.h"
#include "qvDB/builder/qvMorwen.h"

#include <memory>
#include <string>
#include <vector>

namespace livetest {

// A set of table definitions, built and scripted in order.
using Schema = std::vector<std::unique_ptr<TqvResTableInfo>>;

Schema CopySchema(const Schema &schema);
// The definitions of a folder of definition files, in file-name order.
Schema LoadSchema(const std::string &folder);
TqvResTableInfo &Table(Schema &schema, const std::string &name);

// Builds every table as "build all" does: each table with part bits 7, then each with part bits 8.
void BuildAll(TqvMorwen &builder, const Schema &schema, bool rebuild = false);
// The statements a build of the schema would run, in the same order, joined as scripts are.
std::string ScriptAll(TqvMorwen &builder, const Schema &schema);

// The differences between the live tables and the definitions, one line each; empty when the
// server holds exactly what the definitions say (columns with type, length, precision and
// scale where the type has them, nullability and default; indexes with their kind and columns;
// foreign keys with their tables, columns and rules).
std::string CompareWithServer(TqvMorwen &builder, const Schema &schema);
// The same for one table, its foreign keys only with foreignKeys.
std::string CompareTableWithServer(TqvMorwen &builder, const TqvResTableInfo &table, bool foreignKeys);

} // namespace livetest
