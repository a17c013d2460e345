/*
 * Queries the codeset of the current LC_CTYPE and, when needed, switches it to a UTF-8 locale.
 */
#include "qvCore/text/qvLocale.h"

#include "qvCore/text/qvSysUtils.h"

#include <clocale>
#include <langinfo.h>

bool CharacterTypeIsUtf8() {
  const char *codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (SameText(codeset, "UTF-8") || SameText(codeset, "utf8"));
}

bool UseUtf8CharacterType() {
  if (CharacterTypeIsUtf8())
    return true;
  // An empty locale name takes the environment's locale. The fixed names are then tried in order,
  // and the first one that yields UTF-8 is kept.
  if (std::setlocale(LC_CTYPE, "") != nullptr && CharacterTypeIsUtf8())
    return true;
  for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (std::setlocale(LC_CTYPE, name) != nullptr && CharacterTypeIsUtf8())
      return true;
  return false;
}
