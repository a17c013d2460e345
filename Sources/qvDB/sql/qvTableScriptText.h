#pragma once
// Script text of tables as it is shown and saved: each table's script under a
// comment line naming the table, and the scripts of several tables joined into one.
// Comment lines end with ";" so that a statement runner splitting at ";" sees them
// as pieces of their own (and skips them).
#include <string>

class TqvCustomSQLParser;
class TqvResTableInfo;

// "--[table];" CR LF (when withHeader), then the table's script of the given parts,
// or "--[No Update];" (localised) when there is nothing to do.
std::string TableScriptText(const TqvCustomSQLParser &parser, const std::string &table,
                            const TqvResTableInfo &definition, bool recreate, bool withHeader, int parts);

// Appends one table's script text on a new line. Table scripts end without ";", so
// the last statement of text is ended first: otherwise the next table's comment line
// would run on inside that statement, which MySQL rejects.
void AppendTableScriptText(std::string &text, const std::string &tableText);
