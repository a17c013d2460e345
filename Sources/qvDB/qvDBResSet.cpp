/*
 * Both set-info classes default their work path to the DBRes folder inside the application folder.
 */
#include "qvDB/qvDBResSet.h"

#include "qvCore/qvSysUtils.h"

std::string TqvDBResSetInfo::DefaultWorkPath() const {
  return AppFolder() + "DBRes" + PathDelim;
}

std::string TqvDBResIniSetInfo::DefaultWorkPath() const {
  return AppFolder() + "DBRes" + PathDelim;
}
