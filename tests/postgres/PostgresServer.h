#pragma once
// The private PostgreSQL server of the live tests: where it listens, and scratch databases on it.
// The server is started by the CTest fixture (scripts/test-postgres.sh) in the folder named by
// MORWEN_TEST_POSTGRES; its port is in the file "port" there. The superuser "postgres" logs in
// without a password.
#include "qvADO/qvConnection.h"

#include <string>

namespace pgtest {

// The server's port; fails the current test when no server was started for it.
int PostgresPort();

// A connection string in our stored form for PostgreSQL, pointing at a database of the private
// server ("postgres", the cluster's own, when database is empty).
std::string ConnectionString(const std::string &database);

// A database of its own for one test (UTF8), dropped when the object goes.
class ScratchDatabase {
public:
  explicit ScratchDatabase(const std::string &prefix = "t");
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase &) = delete;
  ScratchDatabase &operator=(const ScratchDatabase &) = delete;

  const std::string &Name() const { return name_; }
  std::string ConnectionString() const { return pgtest::ConnectionString(name_); }
  // A new open connection to this database.
  TqvConnectionPtr Connect() const;
  // Runs statements on a connection to this database (no result expected).
  void Run(const std::string &sql) const;
  // The rows of a query, as testsupport::RowsText shows them.
  std::string Rows(const std::string &sql) const;

private:
  std::string name_;
  TqvConnectionPtr admin_;
  mutable TqvConnectionPtr own_;
};

// A database the program under test is to make: its name is reserved for the test, and the
// database is dropped before and after.
class NewDatabase {
public:
  explicit NewDatabase(const std::string &prefix = "inst");
  ~NewDatabase();
  NewDatabase(const NewDatabase &) = delete;
  NewDatabase &operator=(const NewDatabase &) = delete;

  const std::string &Name() const { return name_; }
  bool Exists() const;

private:
  void drop() const;
  std::string name_;
  TqvConnectionPtr admin_;
};

} // namespace pgtest
