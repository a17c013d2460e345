#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"

#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvTransaction.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLocale.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvSchemaCache.h"
#include "qvDB/engines/SQLite/qvSQLiteCatalogReader.h"
#include "qvDB/engines/SQLite/qvSQLiteConnectionInfo.h"
#include "qvDB/engines/SQLite/qvSQLiteDatabaseFile.h"
#include "qvDB/engines/SQLite/qvSQLiteDialect.h"
#include "qvDB/engines/SQLite/qvSQLiteRebuildError.h"
#include "qvDB/sql/qvSQLScript.h"

#include <cctype>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const TqvCustomSQLInfo &info() {
  return TqvSQLiteInfo::Instance();
}
std::unique_ptr<TqvMorwen> create() {
  return std::make_unique<TqvSQLiteMorwen>();
}
// Registers the builder under its name with the SQLite statement catalogue and a factory making a
// fresh TqvSQLiteMorwen.
constexpr TqvBuilderClass builderClass("TqvSQLiteMorwen", &info, &create);

// The statement's words in upper case, blanks collapsed: "PRAGMA FOREIGN_KEYS = OFF".
std::string normalized(const std::string &statement) {
  std::string out;
  for (char c : Trim(statement)) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank) {
      if (!out.empty() && out.back() != ' ')
        out += ' ';
    } else {
      out += c;
    }
  }
  return UpperCase(out);
}

bool isForeignKeysSwitch(const std::string &statement) {
  return StartsText("PRAGMA FOREIGN_KEYS", normalized(statement));
}
bool isForeignKeyCheck(const std::string &statement) {
  return StartsText("PRAGMA FOREIGN_KEY_CHECK", normalized(statement));
}

// The error again, naming the file where SQLite's own text does not (a read-only or locked
// database); the SQL state and code stay for callers that tell errors apart.
[[noreturn]] void rethrowNamingFile(const std::string &file, const EqvDatabaseError &error) {
  // An empty explanation, for other errors or a message already naming the file, rethrows the
  // error unchanged.
  const std::string explained = qvsqlite::ExplainFileError(file, error.what());
  if (explained.empty())
    throw error;
  throw EqvDatabaseError(explained, error.SQLState, error.NativeError);
}

} // namespace

TqvSQLiteMorwen::TqvSQLiteMorwen() : TqvMorwen(dbtSQLite, &MakeParser<TqvSQLiteParser>) {}

const TqvBuilderClass &TqvSQLiteMorwen::Class() {
  return builderClass;
}
const TqvBuilderClass &TqvSQLiteMorwen::BuilderClass() const {
  return Class();
}

std::unique_ptr<TqvRecordset> TqvSQLiteMorwen::ReadSchema(int schema,
                                                          const std::vector<TqvVariant> &restrictions) {
  try {
    return TqvSQLiteCatalogReader::Rowset(OpenConnection(), schema, restrictions, OwnerName());
  } catch (const EqvDatabaseError &error) {
    rethrowNamingFile(databaseFile(), error);
  }
}

std::unique_ptr<TqvSchemaCache> TqvSQLiteMorwen::ReadCatalogSnapshot(const std::string &) {
  try {
    return TqvSQLiteCatalogReader::Snapshot(OpenConnection(), OwnerName());
  } catch (const EqvDatabaseError &error) {
    rethrowNamingFile(databaseFile(), error);
  }
}

std::string TqvSQLiteMorwen::databaseFile() const {
  return qvsqlite::DatabaseFileOf(ConnectionString());
}

void TqvSQLiteMorwen::Open() {
  // The driver takes text in the character set of LC_CTYPE only.
  if (!UseUtf8CharacterType())
    throw EqvError(databaseFile() + ": the system has no UTF-8 locale, so text outside ASCII would be "
                                    "corrupted on its way to SQLite; install one (C.UTF-8)");
  // The file is checked before the base class opens it, so a wrong path fails before SQLite
  // creates or touches anything.
  qvsqlite::CheckDatabaseFile(databaseFile());
  try {
    TqvMorwen::Open();
  } catch (const EqvDatabaseError &error) {
    rethrowNamingFile(databaseFile(), error);
  }
}

std::unique_ptr<TqvRecordset> TqvSQLiteMorwen::Execute(const std::string &statement, int options) {
  try {
    return TqvMorwen::Execute(statement, options);
  } catch (const EqvDatabaseError &error) {
    rethrowNamingFile(databaseFile(), error);
  }
}

void TqvSQLiteMorwen::ExecuteScript(const std::string &script) {
  const auto pieces = SplitSQLScript(script, false);
  const bool keysOff = std::any_of(pieces.begin(), pieces.end(), [](const std::string &piece) {
    return normalized(piece) == "PRAGMA FOREIGN_KEYS = OFF";
  });
  const bool legacyRename = std::any_of(pieces.begin(), pieces.end(), [](const std::string &piece) {
    return normalized(piece) == "PRAGMA LEGACY_ALTER_TABLE = ON";
  });
  auto connection = GetConnection();
  if (!connection)
    CheckConnection(true);
  // A closed connection is opened through Open, so the locale and file checks run first.
  if (connection->State() == qvado::adStateClosed)
    Open();
  try {
    // SQLite changes foreign-key enforcement only outside a transaction.
    if (keysOff)
      ExecSQL("PRAGMA foreign_keys = OFF", true);
    // Also when the script fails: enforcement, and renames in the current way, are on again.
    TqvScopeGuard keysOn([&] {
      if (keysOff && connection->IsOpen())
        connection->Execute("PRAGMA foreign_keys = ON", nullptr, qvado::adExecuteNoRecords);
      if (legacyRename && connection->IsOpen())
        connection->Execute("PRAGMA legacy_alter_table = OFF", nullptr, qvado::adExecuteNoRecords);
    });
    TqvTransaction transaction(*connection);
    for (const auto &piece : pieces) {
      if (Trim(piece).empty() || isForeignKeysSwitch(piece))
        continue;
      if (!isForeignKeyCheck(piece)) {
        ExecSQL(piece, true);
        continue;
      }
      // A check runs through Execute to read its rows: columns 0 to 2 are the child table, its
      // rowid and the referenced table.
      auto rows = Execute(piece);
      if (rows && rows->RecordCount() > 0) {
        rows->MoveFirst();
        // Only the first row is named, while the count covers all, e.g. three rows give "(3 rows
        // in all)". EqvError is not caught below, so the commit is never reached.
        const std::string message =
            "The foreign key of table " + rows->Value(0).ToString() + " no longer holds for its row " +
            rows->Value(1).ToString() + ": the row of " + rows->Value(2).ToString() +
            " it references is missing (" + std::to_string(rows->RecordCount()) +
            (rows->RecordCount() == 1 ? " row" : " rows") + " in all); nothing was changed";
        LogError(piece, message);
        throw EqvError(message);
      }
    }
    transaction.Commit();
  } catch (const EqvDatabaseError &error) {
    // A rebuild explanation replaces the message only when the error is not about the file; file
    // errors go through rethrowNamingFile instead.
    const std::string rebuild = ExplainSQLiteRebuildError(error.what(), pieces);
    if (!rebuild.empty() && qvsqlite::ExplainFileError(databaseFile(), error.what()).empty())
      throw EqvDatabaseError(rebuild, error.SQLState, error.NativeError);
    rethrowNamingFile(databaseFile(), error);
  }
}

bool TqvSQLiteMorwen::BuildTable(const std::string &table, const TqvResTableInfo &definition, bool dropFirst,
                                 int parts) {
  // An invalid definition returns false before any statement runs.
  if (!IsTableValid(definition))
    return false;
  const std::string name = TargetTableName(table);
  const auto built = BuildDefinition(definition);
  // dropFirst counts only when parts include the table part.
  ExecuteScript(GetTableScript(name, *built, dropFirst && (parts & qvPartTable), parts));
  return true;
}

std::vector<TqvIncomingKey> TqvSQLiteMorwen::IncomingKeys(const std::string &) {
  return {};
}

std::string TqvSQLiteMorwen::DefaultDatabaseFile(const std::string &name) {
  const fs::path given(name);
  // A name with a folder or the .db extension is the file itself (data/shop stays without .db),
  // while shop becomes AppFolder()/Data/shop.db.
  if (given.has_parent_path() || given.extension() == ".db")
    return ExpandAppPath(name);
  return (fs::path(AppFolder()) / "Data" / (name + ".db")).string();
}

bool TqvSQLiteMorwen::CreateDatabase(const std::string &name, int, const std::string &, bool,
                                     const std::string &fileName) {
  const std::string file = fileName.empty() ? DefaultDatabaseFile(name) : ExpandAppPath(fileName);
  std::error_code error;
  // An existing file returns false untouched; the size, password and force arguments are not used.
  if (fs::exists(file, error))
    return false;
  // Creates a missing folder and refuses a folder path; the stream below then leaves an empty
  // file, which IsDatabaseFile accepts.
  qvsqlite::CheckDatabaseFile(file);
  // An empty file is an empty SQLite database.
  std::ofstream out(file, std::ios::binary);
  if (!out)
    throw EqvError(file + ": the database file cannot be created");
  return true;
}

bool TqvSQLiteMorwen::DatabaseExists(const std::string &name) {
  // Looks only at the default file for name, not at the current connection's file.
  const std::string file = DefaultDatabaseFile(name);
  std::error_code error;
  return fs::is_regular_file(file, error) && qvsqlite::IsDatabaseFile(file);
}

void TqvSQLiteMorwen::UseDatabase(const std::string &database, const std::string &,
                                  const std::string &folder) {
  const TqvCustomConnectionInfo &connection = ConnectionInfo();
  const std::string file = Trim(folder).empty()
                               ? DefaultDatabaseFile(database)
                               : connection.DatabaseFileName(ExpandAppPath(folder), database);
  // The new connection string carries only the file; the other arguments of BuildConnectionString
  // stay empty.
  SetConnectionString(connection.BuildConnectionString({}, file, {}, {}));
}
