/*
 * Makes the driver map read each engine's driver from the Drivers section of the program settings
 * file, with an empty default.
 */
#include "qvDB/qvProgramSettings.h"

#include "qvADO/qvConnectionString.h"
#include "qvCore/qvIniFile.h"
#include "qvCore/qvResIniSet.h"

void UseProgramSettingsDrivers() {
  TqvDriverMap::Instance().SetSettingsHook([](TqvDBType engine) {
    return TqvIniFile(ProgramSettingsFileName()).ReadString("Drivers", DBTypeName(engine), "");
  });
}
