#pragma once
// The database resource controller of PostgreSQL: the generic controller working with the
// engine's table builder (TqvPostgreSQLMorwen).
#include "qvDB/controller/qvDBResController.h"

class TqvPostgreSQLDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};
