/*
 * Registers the SQL Server resource controller class by pairing it with TqvSQLServerMorwen through
 * ControllerClassOf, under its class name.
 */
#include "qvDB/engines/SQLServer/qvSQLDBResController.h"

#include "qvDB/engines/SQLServer/qvSQLServerMorwen.h"

const TqvDBResControllerClass &TqvSQLDBResController::Class() {
  return ControllerClassOf<TqvSQLDBResController, TqvSQLServerMorwen>("TqvSQLDBResController");
}

const TqvDBResControllerClass &TqvSQLDBResController::ControllerClass() const {
  return Class();
}
