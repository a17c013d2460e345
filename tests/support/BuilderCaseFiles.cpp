/*
 * Loads the table builder's cases from folders in the source tree. LoadCase layers definition
 * files: both schemas take the shared "base" folder and then the case's "current" folder, and the
 * desired schema afterwards takes the case's "desired" folder, a file replacing any table of the
 * same name. expected.sql is parsed into a script or a refusal per section, and every engine in
 * Engines needs a forward and a reverse section.
 */
#include "support/BuilderCaseFiles.h"

#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/text/qvSysUtils.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace buildercases {

namespace {

namespace fs = std::filesystem;

// Only ".qv" files directly in the folder, sorted so tables apply in a fixed order; a missing
// folder yields none, so a case may leave out "current" or "desired".
std::vector<fs::path> definitionFiles(const fs::path &folder) {
  std::vector<fs::path> files;
  if (fs::is_directory(folder))
    for (const auto &entry : fs::directory_iterator(folder))
      if (entry.path().extension() == ".qv")
        files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Replaces the table of each file's name in schema, or appends it.
void applyFolder(Schema &schema, const fs::path &folder) {
  // The table is named from the file's stem before loading, and matched against the schema
  // ignoring case.
  for (const fs::path &file : definitionFiles(folder)) {
    auto table = std::make_unique<TqvResTableInfo>();
    table->Reset(file.stem().string());
    // A load error is thrown again with the file's path in front of its message.
    try {
      TqvDBResXMLFiler(*table).LoadPath(file.string());
    } catch (const std::exception &error) {
      throw std::runtime_error(file.string() + ": " + error.what());
    }
    auto same = std::find_if(schema.begin(), schema.end(),
                             [&](const auto &t) { return SameText(t->Header().Name, table->Header().Name); });
    if (same != schema.end())
      *same = std::move(table);
    else
      schema.push_back(std::move(table));
  }
}

// Sections "[Engine]" and "[Engine reverse]" of statements, each ending in ";" at the end of a
// line; a statement over several lines keeps its line breaks as "\r\n".
std::map<std::string, std::string> readExpected(const fs::path &file,
                                                std::map<std::string, std::string> &refused) {
  const std::string text = testsupport::readFile(file);
  if (text.empty())
    throw std::runtime_error(file.string() + ": missing or empty");
  std::map<std::string, std::string> sections;
  std::string section, statement;
  auto fail = [&](const std::string &what) { throw std::runtime_error(file.string() + ": " + what); };
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a trailing newline ends at the text's end.
    if (end == std::string::npos)
      end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // A header counts only between statements and needs a name inside: "[]" is read as a statement
    // line.
    if (statement.empty() && line.size() > 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      if (sections.count(section))
        fail("section [" + section + "] appears twice");
      // Creates the section's entry even if it stays empty, so the duplicate check and the final
      // check see it.
      sections[section];
      continue;
    }
    if (statement.empty() && line.empty())
      continue;
    if (section.empty())
      fail("a statement before the first section");
    if (statement.empty() && line.starts_with("! ")) {
      if (!sections[section].empty() || refused.count(section))
        fail("section [" + section + "] holds a refusal and something else");
      refused[section] = line.substr(2);
      continue;
    }
    if (refused.count(section))
      fail("section [" + section + "] holds a refusal and something else");
    // Lines "CREATE TABLE T (" and "A INT);" give "CREATE TABLE T (\r\nA INT"; a later "DROP TABLE
    // U;" makes the script "CREATE TABLE T (\r\nA INT;\r\nDROP TABLE U".
    statement += (statement.empty() ? "" : "\r\n") + line;
    if (!line.empty() && line.back() == ';') {
      statement.pop_back();
      std::string &script = sections[section];
      script += (script.empty() ? "" : ";\r\n") + statement;
      statement.clear();
    }
  }
  if (!statement.empty())
    fail("section [" + section + "] ends inside a statement (no \";\")");
  // Both sections are required for every engine, even where one holds a refusal.
  for (const std::string &engine : Engines())
    for (const std::string &name : {engine, engine + " reverse"})
      if (!sections.count(name))
        fail("no section [" + name + "]");
  return sections;
}

} // namespace

const std::vector<std::string> &Engines() {
  static const std::vector<std::string> engines = {"MySQL",       "SQLServer", "Oracle",    "Access",
                                                   "SQLAnyWhere", "SQLite",    "PostgreSQL"};
  return engines;
}

const std::string &BuilderCase::Expected(const std::string &engine, bool reverse) const {
  // A refused section still has its empty entry here, so this returns "" for it; at() throws only
  // for a name outside Engines.
  return expected.at(reverse ? engine + " reverse" : engine);
}

std::string BuilderCase::Refusal(const std::string &engine, bool reverse) const {
  const auto found = refused.find(reverse ? engine + " reverse" : engine);
  return found == refused.end() ? std::string() : found->second;
}

std::string CasesFolder() {
  return std::string(MORWEN_SOURCE_DIR) + "/tests/builder-cases";
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  // Every folder except "base"; plain files are skipped.
  for (const auto &entry : fs::directory_iterator(CasesFolder()))
    if (entry.is_directory() && entry.path().filename() != "base")
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

BuilderCase LoadCase(const std::string &name) {
  const fs::path folder = fs::path(CasesFolder()) / name;
  if (!fs::is_directory(folder))
    throw std::runtime_error(folder.string() + ": no such case");
  BuilderCase result;
  result.name = name;
  // Each schema loads the files separately, so desired starts as its own copy of current.
  for (Schema *schema : {&result.current, &result.desired}) {
    applyFolder(*schema, fs::path(CasesFolder()) / "base");
    applyFolder(*schema, folder / "current");
  }
  applyFolder(result.desired, folder / "desired");
  result.expected = readExpected(folder / "expected.sql", result.refused);
  return result;
}

} // namespace buildercases
