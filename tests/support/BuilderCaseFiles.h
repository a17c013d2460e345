#pragma once
// The table builder's cases as data (tests/builder-cases, described in its README.md): each case
// is a folder with the tables of the current and of the desired schema in definition files and
// the statements expected, per engine, when a database holding one schema is brought to the other.
#include "qvCore/model/qvDBInfo.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace buildercases {

// A set of table definitions, scripted and built in order.
using Schema = std::vector<std::unique_ptr<TqvResTableInfo>>;

// The engines every case gives statements for.
const std::vector<std::string> &Engines();

struct BuilderCase {
  std::string name;
  Schema current;
  Schema desired;
  // Script (statements joined as scripts join them) by engine: "MySQL" from the current schema
  // to the desired one, "MySQL reverse" back.
  std::map<std::string, std::string> expected;
  // Message by section, where the engine cannot make the change: the section is one line
  // "! MESSAGE", and scripting the change fails with an error containing MESSAGE.
  std::map<std::string, std::string> refused;

  const std::string &Expected(const std::string &engine, bool reverse) const;
  // The refusal's message; empty when the engine makes the change.
  std::string Refusal(const std::string &engine, bool reverse) const;
};

// The folder of the cases, and the name of every case in it (every folder but "base"), sorted.
std::string CasesFolder();
std::vector<std::string> CaseNames();

// Reads a case; a missing or unreadable file, a missing section of expected.sql or a statement
// without its ending ";" fails with an error naming the file.
BuilderCase LoadCase(const std::string &name);

} // namespace buildercases
