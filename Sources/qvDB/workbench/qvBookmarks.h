#pragma once
// The workbench's bookmarks: table names or display names, newest first, kept in "am.txt" of
// the application folder (one per line). A text is added once (the same text, letter case
// included, is not added again); the list keeps the newest Limit texts, dropping the oldest.
#include <string>
#include <vector>

class TqvBookmarks {
public:
  static constexpr std::size_t Limit = 11;

  // Reads the file; a missing file gives no bookmarks.
  void Load(const std::string &fileName);
  // Writes every bookmark, also none (an empty file).
  void Save(const std::string &fileName) const;
  // Adds text (trimmed) at the top; false when it is blank or listed already.
  bool Add(const std::string &text);
  const std::vector<std::string> &Items() const { return items_; }

  // "am.txt" in the application folder.
  static std::string FileName();

private:
  std::vector<std::string> items_;
};
