#pragma once
// Editing one item of a connection string in place.
#include <string>

// The connection string with the value of key (written with its "=", as "UID=") replaced: the
// first item whose key equals key, ignoring case and the blanks around it (a longer key that
// merely ends like it, "Jet OLEDB:Database Password=", is another item). Without such an item,
// key and value are appended as a new item. A value holding ";" or starting with a quote or
// brace is written in double quotes, inner quotes doubled; every other item stays as written.
std::string SetConnectionValue(const std::string &connectionString, const std::string &key,
                               const std::string &value);
