/*
 * Installs hooks that read the program settings file afresh on each call: the driver map asks for
 * an engine's driver by engine name, and each new connection's timeouts are read from the
 * "Connection" section.
 */
#include "qvDB/registry/qvProgramSettings.h"

#include "qvADO/qvConnectionString.h"
#include "qvADO/qvTimeouts.h"
#include "qvCore/io/qvIniFile.h"
#include "qvCore/res/qvResIniSet.h"

void UseProgramSettingsDrivers() {
  TqvDriverMap::Instance().SetSettingsHook([](TqvDBType engine) {
    return TqvIniFile(ProgramSettingsFileName()).ReadString("Drivers", DBTypeName(engine), "");
  });
}

void UseProgramSettingsTimeouts() {
  SetTimeoutsSettings([](TqvTimeouts &timeouts) {
    TqvIniFile settings(ProgramSettingsFileName());
    auto read = [&settings](const char *key, int &seconds) {
      // The -1 default catches a missing or negative entry, so only values from 0 up override.
      // QueryTimeout=0 sets no limit, while a missing key keeps the built-in value.
      const int value = settings.ReadInteger("Connection", key, -1);
      if (value >= 0)
        seconds = value;
    };
    read("ConnectTimeout", timeouts.ConnectSeconds);
    read("QueryTimeout", timeouts.QuerySeconds);
  });
}
