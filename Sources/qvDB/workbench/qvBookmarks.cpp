/*
 * Keeps a duplicate-free list of at most Limit texts, newest first, in a file with one text per
 * line. Save writes the list in its current order and Load reads it back in that order. Add puts a
 * new text at the front.
 */
#include "qvDB/workbench/qvBookmarks.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvSysUtils.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

void TqvBookmarks::Load(const std::string &fileName) {
  items_.clear();
  std::ifstream in(fileName, std::ios::binary);
  // Reading stops once Limit distinct lines are held. Stripping a trailing CR lets files saved
  // with CR LF compare equal to what Add stored.
  for (std::string line; std::getline(in, line) && items_.size() < Limit;) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // Blank lines are skipped, but a kept line is stored untrimmed, unlike a text given to Add.
    if (!Trim(line).empty() && std::find(items_.begin(), items_.end(), line) == items_.end())
      items_.push_back(line);
  }
}

void TqvBookmarks::Save(const std::string &fileName) const {
  std::string text;
  for (const std::string &item : items_)
    text += item + "\n";
  SaveFileBytes(fileName, text);
}

bool TqvBookmarks::Add(const std::string &text) {
  const std::string item = Trim(text);
  if (item.empty() || std::find(items_.begin(), items_.end(), item) != items_.end())
    return false;
  items_.insert(items_.begin(), item);
  // For example, a twelfth text pushes the oldest, the last one, out.
  if (items_.size() > Limit)
    items_.pop_back();
  return true;
}

std::string TqvBookmarks::FileName() {
  return (std::filesystem::path(AppFolder()) / "am.txt").string();
}
