#pragma once
// What an installation does, as the installer's settings file ("Morwick.ini", section "Master")
// gives it, with the fields the installer's user fills in besides (user and password are never
// stored in the file).
//
//   DBType      engine name                              default "SQLServer"
//   DBName      the database to create                   default empty
//   Server      server, "host:port" where the engine     default the loopback host name
//               takes a port
//   Database    the database connected to for creating  default the engine's master database
//               the new one
//   ResPath     the definition folder to build           default the folder "DBRes" of the
//                                                         application folder
//   DataFile    data package loaded as initial data      default none
//   UpdateList  text file listing update scripts         default none
//   UpdateDir   folder whose files are update scripts    default none
//
// Paths may begin with "$/" (the application folder); a relative path is taken from the folder
// of the settings file.
#include <string>
#include <vector>

struct TqvInstallSettings {
  std::string DBType = "SQLServer";
  std::string DBName;
  std::string Server;
  std::string Database;
  std::string ResPath;
  std::string DataFile;
  std::string UpdateList;
  std::string UpdateDir;

  // Not in the settings file.
  std::string User;
  std::string Password;
  std::string DataPath;         // the folder of new database files ("Data" of the application folder)
  int SizeMB = 5;               // the size of a new database
  std::string DatabasePassword; // the new database's own password (Oracle's user, Access's file)
  bool OnlyCreateDB = false;    // create and connect to the database, nothing more
  bool ImportData = true;       // load DataFile when there is one
  // Load the initial data also into tables that hold rows already, replacing them (else such a
  // load is left out and said so: the rows may be the users').
  bool ReplaceData = false;
  // Run build statements that may lose data (the definitions narrow what a database holds).
  bool AllowDestructive = false;
};

// The settings with every default filled in for the engine DBType names (the engine's user,
// password and master database, the loopback host, DBRes and Data of the application folder).
TqvInstallSettings DefaultInstallSettings(const std::string &engine = "SQLServer");

// Settings read from a file, and what was wrong with it. Problems leave the defaults in place:
// a file that does not exist, an engine name no engine answers to.
struct TqvInstallSettingsFile {
  TqvInstallSettings Settings;
  std::vector<std::string> Problems;
};

// Reads section "Master" of fileName (see above).
TqvInstallSettingsFile ReadInstallSettings(const std::string &fileName);

// The settings file of the installer program: "Morwick.ini" in the application folder.
std::string InstallSettingsFileName();
