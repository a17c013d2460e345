#pragma once
// The database resource controller of SQLite: the generic controller working with the engine's
// table builder (TqvSQLiteMorwen).
#include "qvDB/controller/qvDBResController.h"

class TqvSQLiteDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};
