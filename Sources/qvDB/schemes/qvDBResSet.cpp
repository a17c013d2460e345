/*
 * Both holders build the default work folder the same way: the application folder, then "DBRes",
 * then a path delimiter.
 */
#include "qvDB/schemes/qvDBResSet.h"

#include "qvCore/text/qvSysUtils.h"

std::string TqvDBResSetInfo::DefaultWorkPath() const {
  return AppFolder() + "DBRes" + PathDelim;
}

std::string TqvDBResIniSetInfo::DefaultWorkPath() const {
  return AppFolder() + "DBRes" + PathDelim;
}
