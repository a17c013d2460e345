#pragma once
// A table SQLite cannot alter in place is made anew under a name of its own ("qv_new_<table>")
// while its rows are copied. An error of that script names the new table; users know the table
// by its own name.
#include <string>
#include <vector>

// The name a table is made anew under.
std::string SQLiteRebuildingName(const std::string &table);

// SQLite's error of a script (its statements) that makes tables anew, told as the failure of
// the table it names ("Table T could not be made anew with its rows: ...; nothing was
// changed"); empty when the message names none of them. Table names may hold any character.
std::string ExplainSQLiteRebuildError(const std::string &message, const std::vector<std::string> &statements);
