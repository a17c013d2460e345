#pragma once
// The controller classes of the engine table in the engine registry, and new controllers by
// engine name or connection string.
#include "qvDB/controller/qvDBResController.h"

// Registers the controller class of every row of the engine table, in table order (the order
// the engine lists show them). Engines registered already keep their entry.
void RegisterControllerClasses(TqvDBList &list = DBList());

// A new controller for an engine name (ignoring case), or for the engine of a connection
// string's provider or driver: the class registered for it, or nullptr when no registered
// controller class serves it.
std::unique_ptr<TqvDBResController> CreateController(const std::string &engineName,
                                                     const TqvDBList &list = DBList());
std::unique_ptr<TqvDBResController> CreateControllerForConnection(const std::string &connectionString,
                                                                  const TqvDBList &list = DBList());
