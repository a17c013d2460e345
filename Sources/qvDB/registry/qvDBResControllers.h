#pragma once
// The database resource controllers of the five engines. They differ only in the table
// builder they use; the engine registry maps engine names to them.
#include "qvDB/controller/qvDBResController.h"

class TqvSQLDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};

class TqvOracleDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};

class TqvAccessDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};

class TqvSQLAnyWhereDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};

class TqvMySQLDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};

// Registers the five controller classes, in the order the engine lists show them: Access,
// SQLServer, Oracle, MySQL, SQLAnyWhere. Engines registered already keep their entry.
void RegisterControllerClasses(TqvDBList &list = DBList());

// A new controller for an engine name (ignoring case), or for the engine of a connection
// string's provider or driver: the class registered for it, or nullptr when no registered
// controller class serves it.
std::unique_ptr<TqvDBResController> CreateController(const std::string &engineName,
                                                     const TqvDBList &list = DBList());
std::unique_ptr<TqvDBResController> CreateControllerForConnection(const std::string &connectionString,
                                                                  const TqvDBList &list = DBList());
