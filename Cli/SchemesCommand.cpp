// morwen-cli schemes: the schemes the workbench lists (a folder of definition files with a
// database connection under a display name), kept in dbsys.ini and the Schemes folder of the
// application folder.
#include "CliCommon.h"
#include "Commands.h"

#include "qvADO/qvConnectionString.h"
#include "qvCore/io/qvApp.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/schemes/qvDBResSchemeController.h"

#include <filesystem>
#include <ostream>

namespace cli {

namespace {

// The first nine entries are the shared connection and folder options; the last three are
// action-specific, and runSchemes refuses each of them on any action they do not name.
const OptionSpec options[] = {
    LangOption,
    FolderOption,
    ConnectionOption,
    EngineOption,
    ServerOption,
    PortOption,
    DatabaseOption,
    UserOption,
    PasswordFileOption,
    {"file", "FILE", false, false,
     "add: the scheme's settings file in the Schemes folder (default: NAME.ini)"},
    {"default", nullptr, false, false, "add: make it the default scheme"},
    {"delete-file", nullptr, false, false, "remove: delete the scheme's settings file too"},
};

// A scheme saved without a connection string shows "-" in the engine column instead of asking
// TqvDBInfo to name an engine for an empty string.
std::string engineOf(const std::string &connection) {
  return connection.empty() ? std::string("-") : TqvDBInfo::EngineNameOf(connection);
}

// Prints one tab-separated line per scheme: name, settings file, work path and engine. Only the
// scheme whose name equals the default name, compared exactly, gets a fifth field "default". The
// default name is read once, before the loop.
int listSchemes(std::ostream &out) {
  TqvDBResSchemeController schemes;
  const std::string defaultName = schemes.DefaultSchemeName();
  for (int i = 0; i < schemes.Count(); ++i) {
    const TqvResSetInfo &scheme = schemes.Schemes(i);
    out << scheme.SchemeName() << "\t" << scheme.SettingsFile() << "\t" << scheme.GetWorkPath() << "\t"
        << engineOf(scheme.ConnectionString()) << (scheme.SchemeName() == defaultName ? "\tdefault" : "")
        << "\n";
  }
  return Done;
}

// An unknown name fails with an error before anything is printed. The engine is derived from the
// stored connection string, but the printed connection goes through MaskPasswords first.
int showScheme(const std::string &name, std::ostream &out) {
  TqvDBResSchemeController schemes;
  const int index = schemes.IndexOf(name);
  if (index < 0)
    throw EqvError("scheme '" + name + "' does not exist");
  const TqvResSetInfo &scheme = schemes.Schemes(index);
  out << "name: " << scheme.SchemeName() << "\n"
      << "file: " << scheme.SettingsFile() << "\n"
      << "folder: " << scheme.GetWorkPath() << "\n"
      << "engine: " << engineOf(scheme.ConnectionString()) << "\n"
      << "connection: " << MaskPasswords(scheme.ConnectionString()) << "\n";
  return Done;
}

int addScheme(const std::string &name, const Args &args, std::ostream &out) {
  if (!args.Has("folder"))
    throw UsageError("missing option '--folder'");
  // The connection is built from the options before the folder is checked, so a bad connection
  // option is reported ahead of any folder or name error.
  const std::string connection = ConnectionFromOptions(args);
  // A relative folder is kept as an absolute one: the scheme is used from anywhere later.
  std::string folder = Trim(args.Value("folder"));
  // An empty folder stays empty, and a folder beginning with '$' is kept exactly as written. Only
  // other paths are made absolute and normalised; for example, "defs/../sales" run from /home/u
  // becomes /home/u/sales.
  if (!folder.empty() && folder[0] != '$')
    folder = std::filesystem::absolute(folder).lexically_normal().string();
  // The error_code overloads keep an unreadable path from throwing. exists() then yields false, so
  // a folder that does not exist yet is accepted, and only an existing non-directory is refused.
  std::error_code ec;
  if (std::filesystem::exists(ExpandAppPath(folder), ec) &&
      !std::filesystem::is_directory(ExpandAppPath(folder), ec))
    throw EqvError("'" + folder + "' is a file, not a folder of definition files");
  TqvDBResSchemeController schemes;
  if (schemes.IndexOf(name) >= 0)
    throw EqvError("scheme '" + name + "' exists already");
  // A new scheme never takes over another scheme's settings file: saving it would replace
  // that scheme's folder and connection.
  const std::string file = args.Has("file") ? args.Value("file") : name + ".ini";
  // Compares the chosen file with every stored scheme's settings file using SameText. For example,
  // adding "b" with --file a.ini while scheme "a" owns a.ini fails and names "(a)".
  for (int i = 0; i < schemes.Count(); ++i)
    if (SameText(schemes.Schemes(i).SettingsFile(), file))
      throw EqvError(Lookup("RSSchemeFileInUse", "The settings file belongs to another scheme") + " \"" +
                     file + "\" (" + schemes.Schemes(i).SchemeName() + ")");
  // The name is set inside BeginUpdate/EndUpdate and the other settings after it. SaveScheme
  // writes only this new index.
  const int index = schemes.AddScheme();
  TqvResSetInfo &scheme = schemes.Schemes(index);
  scheme.BeginUpdate();
  scheme.SetSchemeName(name);
  scheme.EndUpdate();
  scheme.SetSettingsFile(file);
  scheme.SetWorkPath(folder);
  scheme.SetConnectionString(connection);
  schemes.SaveScheme(index);
  // The default is set only after SaveScheme, so it never names a scheme that was not stored.
  if (args.Has("default"))
    schemes.IniSettings().SetDefaultSchemeName(name);
  out << name << "\n";
  return Done;
}

int removeScheme(const std::string &name, const Args &args, std::ostream &out) {
  TqvDBResSchemeController schemes;
  const int index = schemes.IndexOf(name);
  if (index < 0)
    throw EqvError("scheme '" + name + "' does not exist");
  // Without --delete-file, DeleteScheme is told to keep the settings file, and only the list entry
  // goes.
  schemes.DeleteScheme(index, args.Has("delete-file"));
  out << name << "\n";
  return Done;
}

// Checks the command line in a fixed order (action, word count, then options that belong to other
// actions) before any scheme is read or written.
int runSchemes(const Args &args, std::ostream &out, std::ostream & /*err*/) {
  const auto &words = args.Positionals();
  const std::string action = words.empty() ? "list" : words[0];
  const bool named = action == "add" || action == "remove" || action == "show";
  if (!named && action != "list")
    throw UsageError("unknown action '" + action + "' (list, show, add or remove)");
  // Named actions need exactly two words, the action and the name; list allows at most one. For
  // example, "list foo" gives two words with named false, which fails as "'list' takes no name".
  // An empty command line gives 0 words with named false, which passes as list.
  if (named != (words.size() == 2))
    throw UsageError(named ? "'" + action + "' needs the scheme's name" : "'list' takes no name");
  // --lang is left out of this list, so it is accepted with every action.
  if (action != "add")
    for (const char *option : {"folder", "connection", "engine", "server", "port", "database", "user",
                               "password-file", "file", "default"})
      if (args.Has(option))
        throw UsageError(std::string("--") + option + " applies to 'add' only");
  if (action != "remove" && args.Has("delete-file"))
    throw UsageError("--delete-file applies to 'remove' only");
  if (action == "list")
    return listSchemes(out);
  if (action == "show")
    return showScheme(words[1], out);
  if (action == "add")
    return addScheme(words[1], args, out);
  // After the checks above, the only action left is "remove".
  return removeScheme(words[1], args, out);
}

} // namespace

// The final 2 is the number of positional words Args::Parse is given for this command, matching
// the action plus the scheme's name.
const Command SchemesCommand = {
    "schemes",
    "[list | show NAME | add NAME --folder DIR CONNECTION | remove NAME [--delete-file]]",
    "list, show, add or remove the stored schemes",
    "A scheme is a folder of definition files with a database connection under a name,\n"
    "as the workbench keeps them: listed in dbsys.ini, each in its own settings file in\n"
    "the Schemes folder of the application folder. The connection string is stored\n"
    "encrypted and the settings file is readable by its owner only.\n"
    "\n"
    "  list            one line per scheme: name, settings file, folder, engine, and\n"
    "                  \"default\" for the default scheme (tab-separated)\n"
    "  show NAME       the scheme's settings, the password masked\n"
    "  add NAME        stores a new scheme: --folder and the connection options\n"
    "                  (--connection, or --engine with --server, --database, --user;\n"
    "                  the password from --password-file or MORWEN_PASSWORD)\n"
    "  remove NAME     removes the scheme from the list",
    options,
    &runSchemes,
    2,
};

} // namespace cli
