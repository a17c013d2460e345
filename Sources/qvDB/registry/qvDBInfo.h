#pragma once
// Recognising the engine of a connection string and reading its fields: the class-level
// operations the engine registry, the connection dialog and the builders use.
#include "qvADO/qvEngineFacts.h"
#include "qvDB/registry/qvConnectionInfo.h"

#include <string>

class TqvDBInfo {
public:
  // The engine of a name ("SQLServer", "Oracle", "Access", "SQLAnyWhere", "MySQL"; any case).
  static TqvDBType TypeOfName(const std::string &name) { return DBTypeOfName(name); }
  static const TqvCustomConnectionInfo &InfoClassOfName(const std::string &name);
  // The engine of a provider or driver text, by its prefix.
  static TqvDBType TypeOfProvider(const std::string &provider) { return DBTypeOfProvider(provider); }
  static const TqvCustomConnectionInfo &InfoClassOfType(TqvDBType type) {
    return TqvCustomConnectionInfo::OfType(type);
  }
  // The value of "DRIVER=", or of "Provider=" when that is empty.
  static std::string ProviderOf(const std::string &connectionString);
  static const TqvCustomConnectionInfo &InfoClassOf(const std::string &connectionString);
  static std::string EngineNameOf(const std::string &connectionString);
  static std::string UserOf(const std::string &connectionString);
  static std::string PasswordOf(const std::string &connectionString);
  static std::string ServerOf(const std::string &connectionString);
  static std::string DatabaseOf(const std::string &connectionString);
};
