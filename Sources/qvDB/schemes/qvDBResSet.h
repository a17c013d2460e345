#pragma once
// Settings holders of the database resource controller. Both differ from their bases only
// in the default work folder: "DBRes" in the application folder.
#include "qvCore/res/qvResIniSet.h"
#include "qvCore/res/qvResSet.h"

// In memory only (no files): the set of a controller that works without a user interface.
class TqvDBResSetInfo : public TqvResSetInfo {
public:
  std::string DefaultWorkPath() const override;
};

// Kept in the program settings file.
class TqvDBResIniSetInfo : public TqvResIniSetInfo {
public:
  std::string DefaultWorkPath() const override;
};
