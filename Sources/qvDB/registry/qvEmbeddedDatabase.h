#pragma once
// The embedded default database: what the programs work on when nothing else is configured,
// so that a fresh machine needs no database server. It is the SQLite file "default.db" in the
// application folder, made on first use.
#include <string>

// The file of the embedded default database.
std::string EmbeddedDatabaseFile();
// The stored connection string naming it.
std::string EmbeddedDatabaseConnection();
