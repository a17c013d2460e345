#pragma once
// The connection dialog: the fields of a connection (TqvConnectionFieldsWidget) with a button
// that tests the connection, and OK and Cancel.
#include <QDialog>
#include <string>

class TqvConnectionFieldsWidget;

class TqvConnectionDialog : public QDialog {
  Q_OBJECT
public:
  explicit TqvConnectionDialog(QWidget *parent = nullptr);

  void SetConnectionString(const std::string &connectionString);
  std::string ConnectionString() const;
  TqvConnectionFieldsWidget &Fields() { return *fields_; }

private:
  // Tests the connection and shows the outcome as a hint.
  void TestConnection();

  TqvConnectionFieldsWidget *fields_;
};

// Shows the connection dialog loaded with connectionString. OK replaces the string with the
// dialog's and returns true; Cancel or closing the dialog leaves it as it was and returns false.
bool EditConnectionString(std::string &connectionString, QWidget *parent = nullptr);
