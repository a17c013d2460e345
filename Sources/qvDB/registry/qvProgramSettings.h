#pragma once
// Settings of the program settings file (the program's name with ".ini" in the application
// folder) that the framework applies at start-up:
//
//   [Drivers]   MySQL=MariaDB Unicode     the ODBC driver of an engine (by engine name),
//                                         instead of the one detected among the installed
//   [Security]  CipherKey=...             the key text of stored connection strings
//                                         (read where it is used: CipherKeyText)
//   [Connection] ConnectTimeout=15        seconds to wait for a server while connecting
//                                         (0: as long as the driver waits)
//                QueryTimeout=0           seconds a statement may run (0: no limit)
#include <string>

// Makes the driver map consult section "Drivers" of the program settings file (read at each
// connection, so a change applies to the next connection).
void UseProgramSettingsDrivers();

// Makes new connections take their timeouts from section "Connection" of the program settings
// file (read at each connection). A value that is not a whole number of seconds from 0 up
// keeps the built-in one.
void UseProgramSettingsTimeouts();
