/*
 * Tries the readings in order, whole number first; only texts TryStrToInt rejects reach the word
 * and decimal checks.
 */
#include "qvCore/model/qvDefinitionBool.h"

#include "qvCore/text/qvSysUtils.h"

#include <charconv>
#include <string>

bool DefinitionBool(std::string_view text, bool absent) {
  int number = 0;
  if (TryStrToInt(text, number))
    return number != 0;
  if (SameText(text, "True"))
    return true;
  if (SameText(text, "False"))
    return false;
  const std::string trimmed = Trim(text);
  double real = 0;
  const char *end = trimmed.data() + trimmed.size();
  const auto [ptr, ec] = std::from_chars(trimmed.data(), end, real);
  // from_chars must consume the whole trimmed text, so "1.5x" falls to absent.
  if (!trimmed.empty() && ec == std::errc() && ptr == end)
    return real != 0;
  return absent;
}
