#pragma once
// The database resource controller of Access: the generic controller working with the
// engine's table builder (TqvAccessMorwen).
#include "qvDB/controller/qvDBResController.h"

class TqvAccessDBResController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class();
  const TqvDBResControllerClass &ControllerClass() const override;
};
