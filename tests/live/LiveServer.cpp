/*
 * Finds the private server and gives each test databases of its own on it. MariaDBPort reads the
 * port from the file "port" in the folder named by MORWEN_TEST_MARIADB, and ConnectionString puts
 * that port into every connection string. ScratchDatabase makes a fresh utf8mb4 database through
 * an administrative connection opened without a database, and drops it when destroyed. NewDatabase
 * only reserves a name and drops that database before and after, leaving its creation to the
 * program under test.
 */
#include "LiveServer.h"

#include "support/RowsText.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

namespace livetest {

int MariaDBPort() {
  const char *dir = std::getenv("MORWEN_TEST_MARIADB");
  if (!dir || !*dir)
    throw std::runtime_error("MORWEN_TEST_MARIADB is not set: run the live tests through ctest, which starts "
                             "the private server");
  std::string port = testsupport::readFile(std::string(dir) + "/port");
  if (port.empty())
    throw std::runtime_error(std::string("no private MariaDB server is running in ") + dir);
  // std::stoi throws when the file holds no number.
  return std::stoi(port);
}

std::string ConnectionString(const std::string &database, const std::string &password) {
  return "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1; DATABASE=" + database +
         "; UID=root; PWD=" + password + "; OPTION=3;PORT=" + std::to_string(MariaDBPort()) + ";";
}

ScratchDatabase::ScratchDatabase(const std::string &prefix) {
  static std::atomic<int> counter{0};
  // For example, prefix "ident" in process 4242 gives "ident_4242_0" first, so parallel test
  // processes and several objects in one test get different names.
  name_ = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  admin_ = TqvConnection::Create();
  admin_->Open(livetest::ConnectionString(""));
  // Dropping first empties a database left with the same name by an earlier run.
  admin_->Execute("DROP DATABASE IF EXISTS `" + name_ + "`");
  admin_->Execute("CREATE DATABASE `" + name_ + "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
  // Makes the new database the admin connection's default, so Run's statements act on it.
  admin_->Execute("USE `" + name_ + "`");
}

ScratchDatabase::~ScratchDatabase() {
  // Errors are swallowed because a destructor that throws during unwinding ends the program.
  try {
    admin_->Execute("DROP DATABASE IF EXISTS `" + name_ + "`");
  } catch (...) {
  }
}

TqvConnectionPtr ScratchDatabase::Connect() const {
  auto connection = TqvConnection::Create();
  connection->Open(ConnectionString());
  return connection;
}

void ScratchDatabase::Run(const std::string &sql) const {
  admin_->Execute(sql, nullptr, qvado::adExecuteNoRecords);
}

NewDatabase::NewDatabase(const std::string &prefix) {
  static std::atomic<int> counter{0};
  name_ = prefix + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  admin_ = TqvConnection::Create();
  admin_->Open(livetest::ConnectionString(""));
  // Exists is false until the program under test creates the database.
  drop();
}

NewDatabase::~NewDatabase() {
  try {
    drop();
  } catch (...) {
  }
}

void NewDatabase::drop() const {
  admin_->Execute("DROP DATABASE IF EXISTS `" + name_ + "`");
}

bool NewDatabase::Exists() const {
  auto rows =
      admin_->Execute("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '" + name_ + "'");
  return rows->ValueAt(0, 0).ToString() != "0";
}

TqvConnectionPtr NewDatabase::Connect() const {
  auto connection = TqvConnection::Create();
  connection->Open(livetest::ConnectionString(name_));
  return connection;
}

std::string NewDatabase::Rows(const std::string &sql) const {
  return testsupport::RowsText(Connect()->Execute(sql).get());
}

} // namespace livetest
