#pragma once
// The database resource controller of SQL Anywhere: the generic controller working with the
// engine's table builder (TqvSQLAnyWhereMorwen).
#include "qvDB/controller/qvDBResController.h"

class TqvSQLAnyWhereDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};
