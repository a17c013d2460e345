/*
 * Gives the Oracle controller its class record, which pairs it with TqvOracleMorwen under its
 * name; both accessors return that record.
 */
#include "qvDB/engines/Oracle/qvOracleDBResController.h"

#include "qvDB/engines/Oracle/qvOracleMorwen.h"

const TqvDBResControllerClass &TqvOracleDBResController::Class() {
  return ControllerClassOf<TqvOracleDBResController, TqvOracleMorwen>("TqvOracleDBResController");
}

const TqvDBResControllerClass &TqvOracleDBResController::ControllerClass() const {
  return Class();
}
