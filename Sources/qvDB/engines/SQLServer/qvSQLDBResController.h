#pragma once
// The database resource controller of SQL Server: the generic controller working with the
// engine's table builder (TqvSQLServerMorwen).
#include "qvDB/controller/qvDBResController.h"

class TqvSQLDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};
