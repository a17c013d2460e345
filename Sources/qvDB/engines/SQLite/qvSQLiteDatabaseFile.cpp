/*
 * Finds the database file a SQLite connection string names, checks that file before a connection
 * opens or creates it, and rewrites SQLite's file-related error texts into messages that name it.
 * CheckDatabaseFile throws EqvError for a path that cannot work, and creates the missing folder of
 * a new file as a side effect.
 */
#include "qvDB/engines/SQLite/qvSQLiteDatabaseFile.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qvsqlite {

namespace {

// What SQLite says, and what it means for the file.
struct FileError {
  // A fragment of SQLite's message, matched anywhere in it, and the explanation that replaces it;
  // the first matching entry wins.
  const char *said;
  const char *meaning;
};
constexpr FileError fileErrors[] = {
    {"attempt to write a readonly database", "the database file is read-only"},
    {"database is locked", "the database is locked by another program"},
    {"database table is locked", "the database is locked by another program"},
    {"unable to open database file", "the database file or its folder cannot be opened for writing"},
    {"file is not a database", "the file is not a SQLite database"},
    {"disk I/O error", "the database file cannot be read or written"},
};

} // namespace

std::string DatabaseFileOf(const std::string &connectionString) {
  const TqvSQLiteConnectionInfo &info = TqvSQLiteConnectionInfo::Instance();
  std::string file = info.ConnectionValue(connectionString, info.DatabaseKey());
  if (file.empty()) // an ODBC string written by hand
    file = info.ConnectionValue(connectionString, "Database=");
  // Surrounding blanks are dropped, so a value of only blanks counts as no file and
  // CheckDatabaseFile refuses it.
  return Trim(file);
}

bool IsDatabaseFile(const std::string &file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return false;
  char header[16] = {};
  in.read(header, sizeof header);
  const std::streamsize read = in.gcount();
  // Zero bytes read means an empty file, accepted as an empty database; otherwise all 16 bytes
  // must equal the literal including its terminating NUL, so a 10-byte file fails.
  return read == 0 || (read == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0);
}

void CheckDatabaseFile(const std::string &file) {
  if (file.empty())
    throw EqvError("The SQLite connection names no database file");
  std::error_code error;
  const fs::path path(file);
  if (fs::is_directory(path, error))
    throw EqvError(file + ": this is a folder, not a SQLite database file");
  // An existing file is only checked for reading and for its header; its folder is neither tested
  // for writing nor created.
  if (fs::exists(path, error)) {
    if (access(file.c_str(), R_OK) != 0)
      throw EqvError(file + ": the database file cannot be read (" + std::strerror(errno) + ")");
    if (!IsDatabaseFile(file))
      throw EqvError(file + ": the file is not a SQLite database; nothing was written to it");
    return;
  }
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::exists(folder, error)) {
    fs::create_directories(folder, error);
    if (error)
      throw EqvError(file + ": the folder of the new database cannot be created (" + error.message() + ")");
  }
  if (!fs::is_directory(folder, error))
    throw EqvError(file + ": " + folder.string() + " is not a folder");
  if (access(folder.c_str(), W_OK) != 0)
    throw EqvError(file + ": the database cannot be created, its folder is read-only");
}

std::string ExplainFileError(const std::string &file, const std::string &message) {
  // Explained already on its way up (a statement's error passes the builder twice).
  if (StartsText(file + ": ", message))
    return {};
  // A message already prefixed with the file returned empty above, so one passing twice is wrapped
  // once; otherwise the first known fragment found gives the text, with SQLite's own message kept
  // in parentheses.
  for (const FileError &known : fileErrors)
    if (FindText(message, known.said) != std::string::npos)
      return file + ": " + known.meaning + "; nothing was written (" + Trim(message) + ")";
  return {};
}

} // namespace qvsqlite
