/*
 * Decides which update scripts run and runs one of them. UpdateScripts reads the list file line by
 * line, resolves each relative path from the list's folder, and rejects missing files before
 * anything runs. It then appends the files of the update folder. RunUpdateScript splits a script
 * into statements and wraps them in one transaction, unless any statement controls transactions
 * itself. It then executes them in order and names the failing statement by its number and
 * shortened text.
 */
#include "qvDB/installer/qvUpdateScripts.h"

#include "qvADO/qvConnection.h"
#include "qvADO/qvTransaction.h"
#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvCancellation.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/sql/qvSQLScript.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string listedPath(const std::string &line, const fs::path &listFolder) {
  // A path that is absolute after expansion is returned unchanged; otherwise it is joined to the
  // list folder and normalised, so "sub/../a.sql" under /x gives "/x/a.sql".
  const std::string path = ExpandAppPath(line);
  if (fs::path(path).is_absolute())
    return path;
  return (listFolder / path).lexically_normal().string();
}

// The first words of a statement, upper case.
std::string firstWords(std::string_view statement, int count) {
  std::string words;
  // Leading comments are dropped before reading, and the stream splits words at whitespace.
  std::istringstream in{std::string(StripLeadingComments(statement))};
  std::string word;
  for (int i = 0; i < count && in >> word; ++i)
    words += (words.empty() ? "" : " ") + UpperCase(word);
  return words;
}

// Whether a statement begins, ends or marks a transaction ("BEGIN x; END" is a block).
bool controlsTransaction(const std::string &statement) {
  // Both words must match exactly: "BEGIN TRAN" matches, but "BEGIN X" (a block) does not.
  const std::string words = firstWords(statement, 2);
  for (const char *exact :
       {"BEGIN", "COMMIT", "ROLLBACK", "END", "BEGIN TRANSACTION", "BEGIN TRAN", "BEGIN WORK",
        "BEGIN DEFERRED", "BEGIN IMMEDIATE", "BEGIN EXCLUSIVE", "END TRANSACTION", "START TRANSACTION"})
    if (words == exact)
      return true;
  // The appended space lets "COMMIT" alone match "COMMIT " while "COMMITTED" does not; "COMMIT
  // WORK" matches by its prefix.
  for (const char *start : {"COMMIT ", "ROLLBACK ", "SAVEPOINT ", "RELEASE "})
    if (StartsText(start, words + " "))
      return true;
  return false;
}

bool managesTransactions(const std::vector<std::string> &statements) {
  return std::any_of(statements.begin(), statements.end(), controlsTransaction);
}

// The statement as a message shows it: on one line, at most 200 characters.
std::string shown(std::string_view statement) {
  std::string text;
  for (char c : Trim(StripLeadingComments(statement))) {
    // Runs of whitespace collapse to one space; no leading space is possible because the text is
    // trimmed first.
    const bool blank = c == '\r' || c == '\n' || c == '\t' || c == ' ';
    if (!blank)
      text += c;
    else if (!text.empty() && text.back() != ' ')
      text += ' ';
  }
  // Longer text is cut to 197 characters plus "...", exactly 200.
  if (text.size() > 200)
    text = text.substr(0, 197) + "...";
  return text;
}

} // namespace

std::vector<std::string> UpdateScripts(const std::string &updateList, const std::string &updateFolder) {
  std::vector<std::string> scripts;
  std::error_code error;
  if (!Trim(updateList).empty()) {
    const std::string list = ExpandAppPath(updateList);
    if (!fs::is_regular_file(list, error))
      throw EqvError(list + ": the update list does not exist");
    std::istringstream lines(ReadFileBytes(list));
    const fs::path folder = fs::absolute(list, error).parent_path();
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
      ++number;
      line = Trim(line);
      // A UTF-8 byte order mark is stripped from the first line only.
      if (number == 1 && StartsText("\xEF\xBB\xBF", line))
        line = Trim(line.substr(3));
      if (line.empty() || line[0] == '#')
        continue;
      const std::string path = listedPath(line, folder);
      // The reported number is the file line, which counts blank and "#" lines too.
      if (!fs::is_regular_file(path, error))
        throw EqvError(list + ", line " + std::to_string(number) + ": the update script " + path +
                       " does not exist; no update was run");
      scripts.push_back(path);
    }
  }
  if (!Trim(updateFolder).empty()) {
    const std::string folder = ExpandAppPath(updateFolder);
    if (!fs::is_directory(folder, error))
      throw EqvError(folder + ": the update folder does not exist");
    TqvStringArray files;
    ListFiles(folder, files, "");
    // Folder files come after the listed ones, so a file named in both runs twice.
    scripts.insert(scripts.end(), files.begin(), files.end());
  }
  return scripts;
}

void RunUpdateScript(TqvMorwen &builder, const std::string &file) {
  std::string text;
  try {
    text = ReadFileBytes(file);
  } catch (const std::exception &error) {
    throw EqvError(file + ": the update script cannot be read (" + error.what() + ")");
  }
  if (StartsText("\xEF\xBB\xBF", text))
    text.erase(0, 3);
  const std::vector<std::string> statements = SplitSQLScript(text, builder.Info().BackslashEscapes());
  // Connect comes first, so GetConnection has a connection for the transaction.
  builder.Connect();
  const TqvConnectionPtr connection = builder.GetConnection();
  std::optional<TqvTransaction> transaction;
  if (!managesTransactions(statements))
    transaction.emplace(*connection);
  int number = 0;
  for (const std::string &statement : statements) {
    // Comment-only pieces are neither run nor numbered, so numbers count only the statements that
    // ran.
    if (StripLeadingComments(statement).empty())
      continue;
    ++number;
    qvCheckCancelled();
    try {
      builder.Execute(statement, qvado::adExecuteNoRecords);
    } catch (const EqvCancelled &) {
      throw;
    } catch (const std::exception &error) {
      throw EqvError(file + ": statement " + std::to_string(number) + " failed: " + shown(statement) + ": " +
                     error.what());
    }
  }
  // The commit comes only after every statement has run.
  if (transaction)
    transaction->Commit();
}
