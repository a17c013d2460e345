#pragma once
// The fields of a connection as a form, top to bottom: engine, user, password, server, database
// (with its "..." file chooser). A thin view over TqvConnectionForm: the form holds the values
// and decides what the controls do (an engine's defaults, which controls show, the database
// list, the connection test); the widget shows its fields and passes the user's edits on.
//
// Controls, by object name: "engine", "user", "password", "server", "database",
// "chooseDatabaseFile".
#include "qvDB/registry/qvConnectionForm.h"

#include <QWidget>
#include <string>

class QComboBox;
class QLineEdit;
class QToolButton;
class TqvDropDownComboBox;

class TqvConnectionFieldsWidget : public QWidget {
  Q_OBJECT
public:
  explicit TqvConnectionFieldsWidget(QWidget *parent = nullptr);
  // Shows form, which belongs to the caller and outlives the widget (the installer's wizard
  // keeps its connection page's fields).
  explicit TqvConnectionFieldsWidget(TqvConnectionForm &form, QWidget *parent = nullptr);

  // Loads a connection string into the form and shows its fields (its own values, not the
  // engine's defaults).
  void SetConnectionString(const std::string &connectionString);
  // The connection string the fields make (empty without an engine).
  std::string ConnectionString() const { return form_.ConnectionString(); }
  // Connects with the fields: empty on success, else the error's message.
  std::string TestConnection() const { return form_.TestConnection(); }

  const TqvConnectionForm &Form() const { return form_; }

signals:
  // The user chose another engine; the fields show its defaults.
  void EngineChanged(const QString &engine);

private:
  void ChooseEngine();
  void ChooseDatabaseFile();
  void ListDatabases();
  // Shows the form's fields and its controls, without taking them back as edits.
  void ShowForm();

  TqvConnectionForm ownForm_;
  TqvConnectionForm &form_;
  QComboBox *engine_;
  QLineEdit *user_;
  QLineEdit *password_;
  QLineEdit *server_;
  TqvDropDownComboBox *database_;
  QToolButton *chooseDatabaseFile_;
};
