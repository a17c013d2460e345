#pragma once
// The SQL error log, "dbres_sqllog.txt" in the application folder. Every failure adds one record
// of five entries, each ending with a line break: the date and time, the localised "error
// information" caption, the error message, the localised "error source" caption, and the source
// (the failing statement, or the connection string). Entries keep their own line breaks.
// Passwords and other secrets are masked before anything is written.
#include <string>

std::string SQLLogFileName();

// Appends one record. Throws EqvError when the log cannot be written.
void AppendSQLLog(const std::string &source, const std::string &message);
