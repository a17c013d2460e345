#pragma once
// Settings of the program settings file (the program's name with ".ini" in the application
// folder) that the framework applies at start-up:
//
//   [Drivers]   MySQL=MariaDB Unicode     the ODBC driver of an engine (by engine name),
//                                         instead of the one detected among the installed
//   [Security]  CipherKey=...             the key text of stored connection strings
//                                         (read where it is used: CipherKeyText)
#include <string>

// Makes the driver map consult section "Drivers" of the program settings file (read at each
// connection, so a change applies to the next connection).
void UseProgramSettingsDrivers();
