#pragma once
// What the commands of morwen-cli share: the language option, the scheme or folder with a
// database connection, passwords, and progress lines on standard error.
//
// Passwords never come from the command line: they are read from the file named by
// --password-file (its first line) or from the environment variable MORWEN_PASSWORD.
#include "CliArgs.h"

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TqvDBResController;

namespace cli {

// --lang NAME
extern const OptionSpec LangOption;
// --scheme NAME, --folder DIR
extern const OptionSpec SchemeOption;
extern const OptionSpec FolderOption;
// --connection STRING, --engine NAME, --server HOST, --port N, --database NAME, --user NAME,
// --password-file FILE
extern const OptionSpec ConnectionOption;
extern const OptionSpec EngineOption;
extern const OptionSpec ServerOption;
extern const OptionSpec PortOption;
extern const OptionSpec DatabaseOption;
extern const OptionSpec UserOption;
extern const OptionSpec PasswordFileOption;
// --connect-timeout SECONDS, --query-timeout SECONDS
extern const OptionSpec ConnectTimeoutOption;
extern const OptionSpec QueryTimeoutOption;

// The options of the commands that work on a scheme or a folder with a connection: --lang,
// --scheme, --folder and the connection options above, followed by the command's own.
std::vector<OptionSpec> TargetOptions(std::initializer_list<OptionSpec> own);

// Chooses the language of the framework's texts: --lang NAME (a language file
// Languages/NAME.en shipped with the program), else the one App.xml names, else the locale's
// (TqvAppInfo::LocaleLanguageName). An unknown --lang is a UsageError.
void ApplyLanguage(const Args &args);

// The timeouts of the connections the command opens: the program settings (section
// "Connection" of morwen-cli.ini), then --connect-timeout and --query-timeout. A value that is
// not a whole number of seconds from 0 up is a UsageError.
void ApplyTimeoutOptions(const Args &args);

// Whether any connection option is given.
bool HasConnectionOptions(const Args &args);

// The password of --password-file (the file's first line), else of MORWEN_PASSWORD, else empty.
std::string ReadPassword(const Args &args);

// The connection string the options describe, with the password from --password-file or
// MORWEN_PASSWORD put in. A password inside --connection is a UsageError, and so are
// --engine values no engine answers to and contradicting options.
std::string ConnectionFromOptions(const Args &args);

// The work folder and connection of a command.
struct Target {
  std::string SchemeName;       // with --scheme
  std::string WorkPath;         // the folder of definition files (may begin with "$/")
  std::string ConnectionString; // empty without a connection
};

// From --scheme (a stored scheme: its folder and connection) or --folder with the
// connection options. Missing both, or giving both, is a UsageError; a scheme that does not
// exist is an EqvError. needConnection: a folder without connection options (and without
// --engine) works on the embedded default database (qvEmbeddedDatabase.h); --engine without the rest of a
// connection is a UsageError.
Target ResolveTarget(const Args &args, bool needConnection);

// The controller of a target: the engine's controller (by --engine, else by the connection
// string's provider or driver; the generic one without either), its work folder set (which
// must exist, see CheckFolder) and, with a connection, connected; a connection that names no
// database is an EqvError. Messages of the builder (an announcement or
// a table name) go to err as progress lines. A server that cannot be reached is an EqvError.
std::unique_ptr<TqvDBResController> OpenController(const Target &target, const Args &args, std::ostream &err);

// A controller whose folder holds no definition files is an EqvError.
void RequireTables(TqvDBResController &controller);

// The target, once its folder has passed the definition check (qvDB/check) for the engine of
// its connection (without one: the rules of every engine). Commands run it before they touch a
// database: each problem is one line "FILE: what: why" on err, and any problem is an EqvError
// that ends the command before anything else happens. Files that cannot be read as definitions
// are left to the command, which fails their tables one by one and goes on with the others.
Target CheckedTarget(Target target, std::ostream &err);

// The indexes of the --table options (all tables without any), in the order given; a name
// that is not in the list, and a folder without tables, are EqvErrors.
std::vector<int> SelectedTables(TqvDBResController &controller, const Args &args);

// Whether the builder of a controller OpenController made wrote a failure (its message and the
// statement or connection it came from) into the SQL log during this run.
bool FailuresLogged();

// The tables a command could not work on (a definition file that cannot be read, a definition
// refused). Each is reported at once on err as one line "morwen-cli COMMAND: MESSAGE"; the
// command goes on with the other tables and fails at the end (ThrowIfAny).
class TableFailures {
public:
  TableFailures(std::string command, std::ostream &err) : command_(std::move(command)), err_(err) {}
  void Add(const std::string &table, const std::string &message);
  // A handler for the controller's OnTableFailed.
  std::function<void(const std::string &, const std::string &)> Handler();
  bool Has(const std::string &table) const;
  bool Any() const { return !tables_.empty(); }
  const std::vector<std::string> &Tables() const { return tables_; }
  // "WHAT: A, B" as an EqvError when any table failed.
  void ThrowIfAny(const std::string &what) const;

private:
  std::string command_;
  std::ostream &err_;
  std::vector<std::string> tables_;
};

// Progress lines "[ 42%] message" on err (a negative percent: the message alone); empty
// messages are not shown.
void PrintProgress(std::ostream &err, const std::string &message, double percent);

} // namespace cli
