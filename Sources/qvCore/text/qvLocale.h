#pragma once
// The character type (LC_CTYPE) of the process. ODBC drivers without wide-character entry points
// (the SQLite3 driver) get every name and text converted by the driver manager into the
// character set of LC_CTYPE; under the "C" locale that keeps one byte of each character, and
// text outside ASCII is corrupted without an error. Programs and connections to such drivers make
// sure it is UTF-8.

// Whether LC_CTYPE is UTF-8.
bool CharacterTypeIsUtf8();
// Makes LC_CTYPE UTF-8 when it is not: the environment's locale when that is UTF-8, else C.UTF-8.
// False when the system has no UTF-8 locale.
bool UseUtf8CharacterType();
