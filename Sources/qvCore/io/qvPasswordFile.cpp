/*
 * Supplies a password from the first line of a given file, or else from MORWEN_PASSWORD. A file
 * that cannot be read fails with an EqvError naming it.
 */
#include "qvCore/io/qvPasswordFile.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvErrors.h"

#include <cstdlib>

std::string ReadPasswordFile(const std::string &file) {
  std::string text;
  try {
    text = ReadFileBytes(file);
  } catch (const std::exception &) {
    throw EqvError("password file '" + file + "' cannot be read");
  }
  // Cuts at the first \r or \n, so "abc\r\n" yields "abc", and a file without a line end is
  // returned whole.
  const std::size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

std::optional<std::string> GivenPassword(const std::optional<std::string> &file) {
  if (file)
    return ReadPasswordFile(*file);
  if (const char *password = std::getenv("MORWEN_PASSWORD"))
    return std::string(password);
  return std::nullopt;
}
