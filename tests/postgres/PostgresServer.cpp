/*
 * Finds the private PostgreSQL server through the folder named by MORWEN_TEST_POSTGRES, builds
 * connection strings to it, and manages test databases over an admin connection to the "postgres"
 * database. ScratchDatabase creates its database when constructed and drops it when destroyed, and
 * Run and Rows share one connection that the first of them opens. NewDatabase only drops its name
 * before and after, leaving the creation to the code under test.
 */
#include "PostgresServer.h"

#include "support/RowsText.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace pgtest {

namespace {

// Process id plus a shared counter keeps names apart across processes and within one, e.g. prefix
// "t" in process 4321 gives "t_4321_0", then "t_4321_1".
std::string uniqueName(const std::string &prefix) {
  static std::atomic<int> counter{0};
  return prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

TqvConnectionPtr open(const std::string &database) {
  auto connection = TqvConnection::Create();
  connection->Open(ConnectionString(database));
  return connection;
}

// Ends the other sessions of the database first: a database with sessions cannot be dropped.
void dropDatabase(TqvConnection &admin, const std::string &name) {
  admin.Execute("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)", nullptr, qvado::adExecuteNoRecords);
}

} // namespace

int PostgresPort() {
  const char *dir = std::getenv("MORWEN_TEST_POSTGRES");
  if (!dir || !*dir)
    throw std::runtime_error("MORWEN_TEST_POSTGRES is not set: run the PostgreSQL tests through ctest, which "
                             "starts the private server");
  const std::string port = testsupport::readFile(std::string(dir) + "/port");
  if (port.empty())
    throw std::runtime_error(std::string("no private PostgreSQL server is running in ") + dir);
  // std::stoi throws when the file does not start with a number.
  return std::stoi(port);
}

std::string ConnectionString(const std::string &database) {
  return "Provider=PostgreSQL;Server=127.0.0.1;Port=" + std::to_string(PostgresPort()) +
         ";Database=" + (database.empty() ? std::string("postgres") : database) +
         ";User ID=postgres;Password=;";
}

ScratchDatabase::ScratchDatabase(const std::string &prefix) : name_(uniqueName(prefix)), admin_(open("")) {
  // Dropping first means a leftover database of the same name cannot make CREATE fail.
  dropDatabase(*admin_, name_);
  // template0 is needed because PostgreSQL only lets a new database choose its own encoding when
  // copied from it.
  admin_->Execute("CREATE DATABASE " + name_ + " ENCODING 'UTF8' TEMPLATE template0", nullptr,
                  qvado::adExecuteNoRecords);
}

ScratchDatabase::~ScratchDatabase() {
  try {
    // Closes this object's own session before the drop.
    own_.reset();
    dropDatabase(*admin_, name_);
  } catch (...) {
  }
}

TqvConnectionPtr ScratchDatabase::Connect() const {
  return open(name_);
}

void ScratchDatabase::Run(const std::string &sql) const {
  if (!own_)
    own_ = Connect();
  own_->Execute(sql, nullptr, qvado::adExecuteNoRecords);
}

std::string ScratchDatabase::Rows(const std::string &sql) const {
  if (!own_)
    own_ = Connect();
  return testsupport::RowsText(own_->Execute(sql).get());
}

NewDatabase::NewDatabase(const std::string &prefix) : name_(uniqueName(prefix)), admin_(open("")) {
  drop();
}

NewDatabase::~NewDatabase() {
  try {
    drop();
  } catch (...) {
  }
}

void NewDatabase::drop() const {
  dropDatabase(*admin_, name_);
}

bool NewDatabase::Exists() const {
  auto rows = admin_->Execute("SELECT COUNT(*) FROM pg_database WHERE datname = '" + name_ + "'");
  // COUNT(*) is "0" only when no database has the name.
  return rows->ValueAt(0, 0).ToString() != "0";
}

} // namespace pgtest
