/*
 * Fills a registry with each engine-table row's controller class, and creates controllers by
 * finding an entry, by engine name or by a connection string's provider, then asking that entry's
 * class to create one.
 */
#include "qvDB/registry/qvDBResControllers.h"

#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvEngineTable.h"

void RegisterControllerClasses(TqvDBList &list) {
  for (const TqvEngineRow *row : EngineTable())
    list.Register(row->ControllerClass());
}

namespace {

std::unique_ptr<TqvDBResController> CreateFrom(const TqvDBRec *entry) {
  if (!entry)
    return nullptr;
  // An entry whose class is not a resource controller class yields nullptr, the same as a missing
  // entry.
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
