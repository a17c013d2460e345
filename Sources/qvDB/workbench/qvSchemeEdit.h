#pragma once
// The scheme editor's fields without its window: read from a scheme, checked, and written back.
//
//   Scheme        the scheme's settings file, without folder and ".ini"
//   DisplayName   the name the scheme is listed and chosen by (required)
//   WorkPath      its definition folder (the default one when empty)
//   Connection    its connection string (shown only as set or empty)
#include "qvCore/res/qvResSet.h"

#include <string>

class TqvDBResSchemeController;

struct TqvSchemeFields {
  std::string Scheme;
  std::string DisplayName;
  std::string WorkPath;
  std::string Connection;
};

TqvSchemeFields SchemeFieldsOf(const TqvResSetInfo &scheme);
// What keeps the fields from being saved as scheme index of schemes (empty: nothing): no display
// name; a display name or settings file another scheme has; a settings file name that would
// leave the schemes folder.
std::string CheckSchemeFields(TqvDBResSchemeController &schemes, int index, const TqvSchemeFields &fields);
// Writes the trimmed fields into scheme (file name: Scheme + ".ini").
void ApplySchemeFields(TqvResSetInfo &scheme, const TqvSchemeFields &fields);
// "<已设置>" or "<空>": how the editor and the scheme list show a connection string.
std::string ConnectionShownAs(const std::string &connection);
