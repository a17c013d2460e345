#pragma once
// Exceptions of the framework. Every failure is an exception carrying the message
// text the user sees; the programs show it, the command-line tool prints it.
#include <stdexcept>
#include <string>

// Base of all framework errors.
class EqvError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Malformed file contents ("Invalid file format").
class EqvFormatError : public EqvError {
public:
  EqvFormatError();
  using EqvError::EqvError;
};

// A definition file whose parts disagree (a count attribute and the elements it counts): it is
// refused whole, never read as a table with fewer columns, indexes or keys.
class EqvDefinitionError : public EqvFormatError {
public:
  using EqvFormatError::EqvFormatError;
};

// A bad item index ("List index out of bounds (%d)").
class EqvListError : public EqvError {
public:
  explicit EqvListError(long long index);
};

// A broken invariant ("Assertion failure" with the unit it happened in).
class EqvAssertionError : public EqvError {
public:
  explicit EqvAssertionError(const std::string &unit);
};

// Raises EqvAssertionError naming unit when condition is false.
inline void qvAssert(bool condition, const char *unit) {
  if (!condition)
    throw EqvAssertionError(unit);
}
