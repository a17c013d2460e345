/*
 * Gives the MySQL controller its class record, pairing it with the TqvMySQLMorwen table builder.
 */
#include "qvDB/engines/MySQL/qvMySQLDBResController.h"

#include "qvDB/engines/MySQL/qvMySQLMorwen.h"

const TqvDBResControllerClass &TqvMySQLDBResController::Class() {
  return ControllerClassOf<TqvMySQLDBResController, TqvMySQLMorwen>("TqvMySQLDBResController");
}

// Instances report the same record as the static Class().
const TqvDBResControllerClass &TqvMySQLDBResController::ControllerClass() const {
  return Class();
}
