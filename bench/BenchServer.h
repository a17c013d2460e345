#pragma once
// The private MariaDB server a benchmark runs against (bench/with-mariadb.sh starts it and
// names its folder in MORWEN_BENCH_MARIADB).
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace benchserver {

// The server's port; fails naming script when the benchmark was started without a server.
inline std::string Port(const char *script) {
  const char *dir = std::getenv("MORWEN_BENCH_MARIADB");
  if (!dir || !*dir)
    throw std::runtime_error(std::string("MORWEN_BENCH_MARIADB is not set: run ") + script);
  std::ifstream in(std::string(dir) + "/port");
  std::string port;
  std::getline(in, port);
  return port;
}

// A connection string for database on the server (none: the server alone), as root.
inline std::string ConnectionString(const std::string &database, const char *script) {
  return "DRIVER={MySQL Connector/ODBC v5}; SERVER=127.0.0.1;" +
         (database.empty() ? std::string() : " DATABASE=" + database + ";") +
         " UID=root; PWD=; OPTION=3; PORT=" + Port(script) + ";";
}

} // namespace benchserver
