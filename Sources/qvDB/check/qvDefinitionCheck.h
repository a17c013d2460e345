#pragma once
// The check of a folder of definition files before anything touches a database: every file
// readable with counts that agree with its elements, table names unique (also ignoring letter
// case), every table with columns and no column twice, index and key columns that exist,
// foreign keys that reach an existing table's primary or unique key of as many columns, sane
// lengths, precisions and scales, and names the engine can take.
//
// Without an engine only the rules that hold for every engine apply (no empty names, no
// control characters, no blanks around a name, sizes not negative, a length for the types that
// need one); with one, also that engine's limits from the engine table (TqvEngineLimits).
// Type names no vocabulary knows are left to the engine: a definition may use a type of its
// own engine.
//
// Warnings tell what the folder asks that the engine cannot make but builds without: a
// foreign-key rule the engine cannot write (the key is built without the rule clause). They do
// not stop a command.
#include <string>
#include <vector>

struct TqvDefinitionProblem {
  std::string File; // the definition file (or the folder, for problems of the folder)
  std::string What; // what is wrong
  std::string Why;  // why it matters
  // The file cannot be read as a definition at all (damaged, counts that disagree): commands
  // report such a table themselves and go on with the others.
  bool Unreadable = false;
};

using TqvDefinitionProblems = std::vector<TqvDefinitionProblem>;

// The problems of the definition files of folder, in file-name order; none when it is clean.
// engineName empty: the rules of every engine; a name the engine table does not know is an
// EqvError, and so is a folder that does not exist. warnings (when given) receives the warnings,
// in file-name order.
TqvDefinitionProblems CheckDefinitionFolder(const std::string &folder, const std::string &engineName = {},
                                            TqvDefinitionProblems *warnings = nullptr);

// "FILE: what: why", one line.
std::string ProblemLine(const TqvDefinitionProblem &problem);
