/*
 * Gives the SQLite resource controller its class, pairing the generic controller with
 * TqvSQLiteMorwen; every instance reports that class.
 */
#include "qvDB/engines/SQLite/qvSQLiteDBResController.h"

#include "qvDB/engines/SQLite/qvSQLiteMorwen.h"

const TqvDBResControllerClass &TqvSQLiteDBResController::Class() {
  return ControllerClassOf<TqvSQLiteDBResController, TqvSQLiteMorwen>("TqvSQLiteDBResController");
}

const TqvDBResControllerClass &TqvSQLiteDBResController::ControllerClass() const {
  return Class();
}
