#pragma once
// The file of a SQLite database, checked before a connection opens it, so that a wrong path
// fails with a message naming the file and nothing is written: a folder, a file that is not a
// SQLite database, a missing file whose folder cannot be made or written.
#include <string>

namespace qvsqlite {

// The file a stored SQLite connection string names; empty when it names none.
std::string DatabaseFileOf(const std::string &connectionString);

// Whether the file starts as a SQLite 3 database does (an empty file is an empty database).
bool IsDatabaseFile(const std::string &file);

// Fails (EqvError naming the file) for an empty name, a folder, a file that cannot be read or is
// not a SQLite database, and a missing file whose folder cannot be created or written. The folder
// of a missing file is created: the connection then makes the database file in it.
void CheckDatabaseFile(const std::string &file);

// A database error of SQLite that names no file (a read-only or locked database, a file that
// cannot be opened), as a message that names it and says nothing was written; empty for other
// errors and for a message that names the file already.
std::string ExplainFileError(const std::string &file, const std::string &message);

} // namespace qvsqlite
