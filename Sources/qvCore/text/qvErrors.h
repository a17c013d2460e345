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

// A broken invariant: what is wrong, and the unit that found it ("the builder has no
// connection (internal check in qvCustomBuilder)"), so that even a fault of the program
// tells the user what failed.
class EqvAssertionError : public EqvError {
public:
  EqvAssertionError(const std::string &unit, const std::string &what);
};

// Raises EqvAssertionError when condition is false; what says in plain words what is wrong.
inline void qvAssert(bool condition, const char *unit, const char *what) {
  if (!condition)
    throw EqvAssertionError(unit, what);
}
