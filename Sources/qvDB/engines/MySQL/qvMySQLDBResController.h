#pragma once
// The database resource controller of MySQL and MariaDB: the generic controller working with the
// engine's table builder (TqvMySQLMorwen).
#include "qvDB/controller/qvDBResController.h"

class TqvMySQLDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};
