/*
 * Builds the PostgreSQL connection string from its stored parts through one shared instance.
 */
#include "qvDB/engines/PostgreSQL/qvPostgreSQLConnectionInfo.h"

const TqvPostgreSQLConnectionInfo &TqvPostgreSQLConnectionInfo::Instance() {
  static const TqvPostgreSQLConnectionInfo instance;
  return instance;
}

// The items are joined in the order provider, server, database, user, password.
std::string TqvPostgreSQLConnectionInfo::BuildConnectionString(const std::string &server,
                                                               const std::string &database,
                                                               const std::string &user,
                                                               const std::string &password) const {
  return Item(ProviderKey(), ProviderName()) + Item(ServerKey(), server) + Item(DatabaseKey(), database) +
         Item(UserKey(), user) + Item(PasswordKey(), password);
}
