/*
 * Supplies the PostgreSQL controller's class record, which pairs the controller with
 * TqvPostgreSQLMorwen under its class name.
 */
#include "qvDB/engines/PostgreSQL/qvPostgreSQLDBResController.h"

#include "qvDB/engines/PostgreSQL/qvPostgreSQLMorwen.h"

const TqvDBResControllerClass &TqvPostgreSQLDBResController::Class() {
  return ControllerClassOf<TqvPostgreSQLDBResController, TqvPostgreSQLMorwen>("TqvPostgreSQLDBResController");
}

const TqvDBResControllerClass &TqvPostgreSQLDBResController::ControllerClass() const {
  return Class();
}
