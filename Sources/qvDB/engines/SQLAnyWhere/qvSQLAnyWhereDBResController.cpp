/*
 * Registers the SQL Anywhere resource controller class by pairing it with TqvSQLAnyWhereMorwen
 * through ControllerClassOf, under the controller's class name.
 */
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDBResController.h"

#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereMorwen.h"

const TqvDBResControllerClass &TqvSQLAnyWhereDBResController::Class() {
  return ControllerClassOf<TqvSQLAnyWhereDBResController, TqvSQLAnyWhereMorwen>(
      "TqvSQLAnyWhereDBResController");
}

const TqvDBResControllerClass &TqvSQLAnyWhereDBResController::ControllerClass() const {
  return Class();
}
