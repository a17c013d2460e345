#pragma once
// File-type filters of the file dialogs. The framework gives them in the pipe form
// "Caption(*.ext)|*.ext|Any File(*.*)|*.*": description and patterns (separated by ";")
// alternating. Qt's file dialog wants one "Description (pattern pattern)" text per type.
#include <QStringList>
#include <string>

// The Qt filters of a pipe-form filter, in its order: "SQL Script(*.sql)|*.sql;*.ddl" gives
// "SQL Script (*.sql *.ddl)". A description's own trailing "(...)" is replaced by the patterns;
// "*.*" becomes "*" (a name without a dot matches too); a description without patterns takes
// them from its trailing "(...)", or is left out when it has none. Empty for an empty filter.
QStringList QtNameFilters(const std::string &filter);
