#pragma once
// What the commands of morwen-cli share: the language option, the scheme or folder with a
// database connection, passwords, and progress lines on standard error.
//
// Passwords never come from the command line: they are read from the file named by
// --password-file (its first line) or from the environment variable MORWEN_PASSWORD.
#include "CliArgs.h"

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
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
// Languages/NAME.en in the application folder), else the one App.xml names, else English
// when its file is there. An unknown name is a UsageError.
void ApplyLanguage(const Args &args);

// The timeouts of the connections the command opens: the program settings (section
// "Connection" of morwen-cli.ini), then --connect-timeout and --query-timeout. A value that is
// not a whole number of seconds from 0 up is a UsageError.
void ApplyTimeoutOptions(const Args &args);

// Whether any connection option is given.
bool HasConnectionOptions(const Args &args);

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
// exist is an EqvError. needConnection: a target without a connection is a UsageError.
Target ResolveTarget(const Args &args, bool needConnection);

// The controller of a target: the engine's controller (by --engine, else by the connection
// string's provider or driver; the generic one without either), its work folder set (which
// must exist) and, with a connection, connected. Messages of the builder (an announcement or
// a table name) go to err as progress lines. A server that cannot be reached is an EqvError.
std::unique_ptr<TqvDBResController> OpenController(const Target &target, const Args &args, std::ostream &err);

// The target, once its folder has passed the definition check (qvDB/check) for the engine of
// its connection (without one: the rules of every engine). Commands run it before they touch a
// database: each problem is one line "FILE: what: why" on err, and any problem is an EqvError
// that ends the command before anything else happens.
Target CheckedTarget(Target target, std::ostream &err);

// The indexes of the --table options (all tables without any), in the order given; a name
// that is not in the list is an EqvError.
std::vector<int> SelectedTables(TqvDBResController &controller, const Args &args);

// Progress lines "[ 42%] message" on err (a negative percent: the message alone); empty
// messages are not shown.
void PrintProgress(std::ostream &err, const std::string &message, double percent);

} // namespace cli
