#pragma once
// The database resource controller of Oracle: the generic controller working with the
// engine's table builder (TqvOracleMorwen).
#include "qvDB/controller/qvDBResController.h"

class TqvOracleDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};
