#pragma once
// An installation: creates a database, connects to it, builds every table of a definition
// folder, loads the initial data package and runs the update scripts, reporting each step and
// its progress. The installer's wizard, its batch mode and `morwen-cli install` all run it.
//
// Steps (each announced through OnStep with its localised caption):
//  0. before anything runs (unless only creating the database): the definition folder passes
//     the definition check, the update scripts exist and the data package exists (when given);
//  1. "RSInfoCreateDB": the database is created (a database that exists already is kept);
//  2. with an empty definition path the installation ends here;
//  3. "RSInfoConnectDB": the connection moves to the new database;
//  4. unless OnlyCreateDB: "RSInfoBuildDBInfo" every table is built (statements that may lose
//     data are refused unless AllowDestructive or OnAsk agrees); "RSInfoInitData" the data package is loaded
//     (each table emptied first; tables holding rows already are left as they are unless
//     ReplaceData or OnAsk agrees, and named through OnMessage); "RSInfoUpdateData" the update
//     scripts run;
//  5. "RSInfoCompleteInstall".
// The first failure ends the installation with an EqvError naming what failed; what was done
// before it stays (the database, the tables built). A stop asked for (qvRequestCancel) ends it
// at the next table, statement or script with EqvCancelled.
#include "qvDB/installer/qvInstallSettings.h"

#include <functional>
#include <memory>
#include <string>

class TqvDBResController;

class TqvInstaller {
public:
  explicit TqvInstaller(TqvInstallSettings settings);
  ~TqvInstaller();
  TqvInstaller(const TqvInstaller &) = delete;
  TqvInstaller &operator=(const TqvInstaller &) = delete;

  const TqvInstallSettings &Settings() const { return settings_; }

  // The connection string of the server connection the database is created through.
  std::string ServerConnectionString() const;

  // Runs the installation (see above).
  void Run();

  // A step begins: its localised caption.
  std::function<void(const std::string &caption)> OnStep;
  // Progress within a step: a message (a table, a script) and the percentage done.
  std::function<void(const std::string &message, int percent)> OnProgress;
  // Something the user should know that is no failure (a database kept, data left out, a
  // warning of the definition check, a statement a build ran).
  std::function<void(const std::string &text)> OnMessage;
  // A yes/no question the settings leave open (replace the rows of tables that hold some, run
  // statements that lose data): true agrees. Unset, the settings decide (ReplaceData,
  // AllowDestructive).
  std::function<bool(const std::string &question)> OnAsk;

private:
  void step(const std::string &caption);
  void message(const std::string &text);
  bool agrees(const std::string &question);
  void checkBeforeRunning();
  void createDatabase();
  void connectDatabase();
  void buildStructure();
  void loadInitialData();
  void runUpdates();

  TqvInstallSettings settings_;
  std::unique_ptr<TqvDBResController> controller_;
  std::vector<std::string> updates_;
};
