#pragma once
// The private MariaDB server of the live tests: where it listens, and scratch databases on it.
// The server is started by the CTest fixture (scripts/test-mariadb.sh) in the folder named by
// MORWEN_TEST_MARIADB; its port is in the file "port" there.
#include "qvADO/qvConnection.h"

#include <string>

namespace livetest {

// The server's port; fails the current test when no server was started for it.
int MariaDBPort();

// A connection string in the form the system stores for MySQL, pointing at the private server.
std::string ConnectionString(const std::string &database, const std::string &password = "");

// A database of its own for one test (utf8mb4), dropped when the object goes.
class ScratchDatabase {
public:
  explicit ScratchDatabase(const std::string &prefix = "t");
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase &) = delete;
  ScratchDatabase &operator=(const ScratchDatabase &) = delete;

  const std::string &Name() const { return name_; }
  std::string ConnectionString() const { return livetest::ConnectionString(name_); }
  // A new open connection to this database.
  TqvConnectionPtr Connect() const;
  // Runs statements on an administrative connection (no result expected).
  void Run(const std::string &sql) const;

private:
  std::string name_;
  TqvConnectionPtr admin_;
};

// A database the program under test is to make (an installation): its name is reserved for the
// test, and the database is dropped before and after.
class NewDatabase {
public:
  explicit NewDatabase(const std::string &prefix = "inst");
  ~NewDatabase();
  NewDatabase(const NewDatabase &) = delete;
  NewDatabase &operator=(const NewDatabase &) = delete;

  const std::string &Name() const { return name_; }
  bool Exists() const;
  // A new open connection to the database, once made.
  TqvConnectionPtr Connect() const;
  // Its rows of sql, as testsupport::RowsText shows them.
  std::string Rows(const std::string &sql) const;

private:
  void drop() const;
  std::string name_;
  TqvConnectionPtr admin_;
};

} // namespace livetest
