/*
 * Ties the Access resource controller to the Access table builder through one class object, which
 * every controller instance reports as its own class.
 */
#include "qvDB/engines/Access/qvAccessDBResController.h"

#include "qvDB/engines/Access/qvAccessMorwen.h"

const TqvDBResControllerClass &TqvAccessDBResController::Class() {
  return ControllerClassOf<TqvAccessDBResController, TqvAccessMorwen>("TqvAccessDBResController");
}

const TqvDBResControllerClass &TqvAccessDBResController::ControllerClass() const {
  return Class();
}
