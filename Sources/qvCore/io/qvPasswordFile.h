#pragma once
// Passwords the programs take without a command line showing them: the first line of a file,
// or the environment variable MORWEN_PASSWORD.
#include <optional>
#include <string>

// The first line of a password file; an EqvError naming the file when it cannot be read.
std::string ReadPasswordFile(const std::string &file);

// The password of file when one is given, else of MORWEN_PASSWORD; nullopt when neither is.
std::optional<std::string> GivenPassword(const std::optional<std::string> &file);
