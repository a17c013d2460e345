#include "qvDB/registry/qvProgramSettings.h"

#include "qvADO/qvConnectionString.h"
#include "qvCore/io/qvIniFile.h"
#include "qvCore/res/qvResIniSet.h"

void UseProgramSettingsDrivers() {
  TqvDriverMap::Instance().SetSettingsHook([](TqvDBType engine) {
    return TqvIniFile(ProgramSettingsFileName()).ReadString("Drivers", DBTypeName(engine), "");
  });
}
