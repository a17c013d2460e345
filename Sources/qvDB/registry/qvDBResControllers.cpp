#include "qvDB/registry/qvDBResControllers.h"

#include "qvDB/engines/Access/qvAccessMorwen.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/engines/Oracle/qvOracleMorwen.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereMorwen.h"
#include "qvDB/engines/SQLServer/qvSQLServerMorwen.h"
#include "qvDB/registry/qvDBInfo.h"

namespace {

template <class Controller, class Builder> const TqvDBResControllerClass &ClassOf(const char *name) {
  static const TqvDBResControllerClass instance(name, &Builder::Class, [] {
    return std::unique_ptr<TqvDBResController>(std::make_unique<Controller>());
  });
  return instance;
}

} // namespace

const TqvDBResControllerClass &TqvSQLDBResController::Class() {
  return ClassOf<TqvSQLDBResController, TqvSQLServerMorwen>("TqvSQLDBResController");
}
const TqvDBResControllerClass &TqvSQLDBResController::ControllerClass() const {
  return Class();
}

const TqvDBResControllerClass &TqvOracleDBResController::Class() {
  return ClassOf<TqvOracleDBResController, TqvOracleMorwen>("TqvOracleDBResController");
}
const TqvDBResControllerClass &TqvOracleDBResController::ControllerClass() const {
  return Class();
}

const TqvDBResControllerClass &TqvAccessDBResController::Class() {
  return ClassOf<TqvAccessDBResController, TqvAccessMorwen>("TqvAccessDBResController");
}
const TqvDBResControllerClass &TqvAccessDBResController::ControllerClass() const {
  return Class();
}

const TqvDBResControllerClass &TqvSQLAnyWhereDBResController::Class() {
  return ClassOf<TqvSQLAnyWhereDBResController, TqvSQLAnyWhereMorwen>("TqvSQLAnyWhereDBResController");
}
const TqvDBResControllerClass &TqvSQLAnyWhereDBResController::ControllerClass() const {
  return Class();
}

const TqvDBResControllerClass &TqvMySQLDBResController::Class() {
  return ClassOf<TqvMySQLDBResController, TqvMySQLMorwen>("TqvMySQLDBResController");
}
const TqvDBResControllerClass &TqvMySQLDBResController::ControllerClass() const {
  return Class();
}

void RegisterControllerClasses(TqvDBList &list) {
  list.Register(TqvAccessDBResController::Class());
  list.Register(TqvSQLDBResController::Class());
  list.Register(TqvOracleDBResController::Class());
  list.Register(TqvMySQLDBResController::Class());
  list.Register(TqvSQLAnyWhereDBResController::Class());
}

namespace {

std::unique_ptr<TqvDBResController> CreateFrom(const TqvDBRec *entry) {
  if (!entry)
    return nullptr;
  const auto *controllerClass = dynamic_cast<const TqvDBResControllerClass *>(entry->ControllerClass);
  return controllerClass ? controllerClass->Create() : nullptr;
}

} // namespace

std::unique_ptr<TqvDBResController> CreateController(const std::string &engineName, const TqvDBList &list) {
  return CreateFrom(list.Find(engineName));
}

std::unique_ptr<TqvDBResController> CreateControllerForConnection(const std::string &connectionString,
                                                                  const TqvDBList &list) {
  return CreateFrom(list.FindByProvider(TqvDBInfo::ProviderOf(connectionString)));
}
