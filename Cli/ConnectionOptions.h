#pragma once
// The options that name a database connection, shared by the commands that reach a database:
//   --connection STRING                        a connection string as the programs store it, or
//   --engine NAME --server ... --database ... --user ...   its fields;
// the password comes from --password-file FILE or the environment variable MORWEN_PASSWORD,
// never from the command line (which other users of the machine can read).
#include "CliArgs.h"

#include "qvDB/qvMorwen.h"

#include <memory>
#include <string>
#include <vector>

namespace cli {

// The connection options, for a command's option list.
std::vector<OptionSpec> ConnectionOptions();

// Whether the command line names a connection (--connection, --server, --database or --user).
bool NamesConnection(const Args &args);

// The table builder of the named engine with its connection string set and opened. Fails with
// UsageError when the command line is inconsistent (no engine, an unknown engine, a password in
// --connection), and with the database's error when the connection cannot be opened.
std::unique_ptr<TqvMorwen> ConnectedBuilder(const Args &args);

// The builder of an engine name without a connection (scripts that need no database); nullptr
// for an unknown engine.
std::unique_ptr<TqvMorwen> OfflineBuilder(const std::string &engine);

} // namespace cli
