#pragma once
// Update scripts of an installation: which files run, in which order, and how one runs.
//
// The scripts are the files the update list names, in its order, then every file of the update
// folder, sorted by name. A list line is a path ("$/..." in the application folder; a relative
// one from the list's folder); blank lines and lines starting with "#" are skipped. A listed
// file that does not exist stops the installation before any script runs: it is work the
// installation would otherwise report as done.
//
// A script runs statement by statement (split at ";" as generated scripts are, comments and
// quotes kept whole). Pieces holding only comments are skipped; every other statement runs. The
// statements run in one transaction, so a script that fails changes nothing, where the engine
// undoes all of them (not MySQL's schema changes, which commit at once) — unless the script
// manages transactions itself (a BEGIN, COMMIT, ROLLBACK or START TRANSACTION of its own). The
// first failure stops the script, naming the file, the statement's number and its text.
#include <string>
#include <vector>

class TqvMorwen;

// The update scripts of an installation (see above). updateList and updateFolder may be empty.
std::vector<std::string> UpdateScripts(const std::string &updateList, const std::string &updateFolder);

// Runs one update script on the builder's connection (see above). Throws EqvError naming the
// file and the statement that failed.
void RunUpdateScript(TqvMorwen &builder, const std::string &file);
