/*
 * Answers field questions about a connection string by finding the engine object from its driver
 * or provider value, then reading the value under that engine's own key.
 */
#include "qvDB/registry/qvDBInfo.h"

const TqvCustomConnectionInfo &TqvDBInfo::InfoClassOfName(const std::string &name) {
  return InfoClassOfType(TypeOfName(name));
}

std::string TqvDBInfo::ProviderOf(const std::string &s) {
  const auto &base = TqvCustomConnectionInfo::Instance();
  // An ODBC string names a driver instead of a provider; the driver wins when both are present.
  std::string driver = base.ConnectionValue(s, "DRIVER=");
  return driver.empty() ? base.ConnectionValue(s, base.ProviderKey()) : driver;
}

const TqvCustomConnectionInfo &TqvDBInfo::InfoClassOf(const std::string &s) {
  return InfoClassOfType(TypeOfProvider(ProviderOf(s)));
}

std::string TqvDBInfo::EngineNameOf(const std::string &s) {
  return InfoClassOf(s).EngineName();
}

std::string TqvDBInfo::UserOf(const std::string &s) {
  const auto &info = InfoClassOf(s);
  return info.ConnectionValue(s, info.UserKey());
}

std::string TqvDBInfo::PasswordOf(const std::string &s) {
  const auto &info = InfoClassOf(s);
  return info.ConnectionValue(s, info.PasswordKey());
}

std::string TqvDBInfo::ServerOf(const std::string &s) {
  const auto &info = InfoClassOf(s);
  // For engines without a server key the answer is empty even if the string holds a server item.
  return info.ServerKey().empty() ? std::string() : info.ConnectionValue(s, info.ServerKey());
}

std::string TqvDBInfo::DatabaseOf(const std::string &s) {
  const auto &info = InfoClassOf(s);
  return info.ConnectionValue(s, info.DatabaseKey());
}
