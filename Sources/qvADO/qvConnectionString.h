#pragma once
// Connection strings as the system stores them (OLE DB "Provider=...;" strings, or ODBC "DRIVER=...;"
// strings for MySQL) and their translation into the ODBC connection strings unixODBC opens.
//
// The translation picks the installed ODBC driver for the engine through TqvDriverMap: drivers are
// detected with SQLDrivers, and a settings hook (filled from the program settings) or an explicit
// entry overrides the detected choice.
#include "qvADO/qvEngineFacts.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct TqvConnectionItem {
  std::string Key;   // as written, blanks around it removed
  std::string Value; // unquoted
};

// Splits "key=value;key=value". A value may be quoted with "..." or '...' (a doubled quote inside
// stands for one) or with {...} (ODBC; "}}" inside stands for "}"); quoted values may hold ";".
// Items without "=" are kept with an empty value.
std::vector<TqvConnectionItem> ParseConnectionItems(const std::string &connectionString);

// One ODBC attribute value: {...} when it holds ";", braces, blanks at either end, or starts
// with a quote.
std::string QuoteODBCValue(const std::string &value);

// Replaces the values of password items (keys "PWD", "Password" and keys ending in "Password",
// any case) by "***"; empty passwords stay empty. Safe on any text, not only connection strings.
std::string MaskPasswords(const std::string &text);

// MaskPasswords, and the secret after "IDENTIFIED BY" in statements that create or alter users.
std::string MaskSecrets(const std::string &text);

class TqvDriverMap {
public:
  // Answers the configured driver of an engine, or empty to keep the detected one.
  using SettingsHook = std::function<std::string(TqvDBType)>;

  // The process-wide map used when a connection opens.
  static TqvDriverMap &Instance();

  void SetSettingsHook(SettingsHook hook) { hook_ = std::move(hook); }
  // An explicit choice for one engine; empty removes it.
  void SetDriver(TqvDBType engine, std::string driver);
  // Replaces the detected driver list (tests; a later Refresh asks SQLDrivers again).
  void SetInstalledDrivers(std::vector<std::string> drivers);
  void Refresh();

  const std::vector<std::string> &InstalledDrivers() const;
  bool IsInstalled(const std::string &driver) const;

  // The driver for an engine: explicit entry, then the settings hook, then the best installed
  // driver for it; empty when there is none.
  std::string DriverFor(TqvDBType engine) const;
  // The explicit entry or the settings hook's answer; empty when neither names one.
  std::string ConfiguredDriver(TqvDBType engine) const;
  // The best installed driver for the engine; empty when none is installed.
  std::string DetectedDriver(TqvDBType engine) const;

private:
  SettingsHook hook_;
  std::map<TqvDBType, std::string> explicit_;
  mutable std::optional<std::vector<std::string>> installed_;
};

// The ODBC connection string for one of ours. Throws EqvDatabaseError naming the engine when no
// driver is installed for it. Strings that name neither a provider nor a driver pass unchanged.
std::string ToODBCConnectionString(const std::string &connectionString,
                                   const TqvDriverMap &drivers = TqvDriverMap::Instance());
