/*
 * Builds the fixed messages of the framework errors, putting in the list index or the reporting
 * unit.
 */
#include "qvCore/text/qvErrors.h"

EqvFormatError::EqvFormatError() : EqvError("Invalid file format") {}

EqvListError::EqvListError(long long index)
    : EqvError("List index out of bounds (" + std::to_string(index) + ")") {}

EqvAssertionError::EqvAssertionError(const std::string &unit, const std::string &what)
    : EqvError(what + " (internal check in " + unit + ")") {}
