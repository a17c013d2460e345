/*
 * Reads and edits ini files while keeping their text as it was. The file is cached as lines_ (each
 * line's original text plus its parsed kind, name and value), together with its BOM, its line
 * ending and whether it ends in a line break. Every public call first runs Refresh, which reparses
 * only when the file's stamp differs from the last one read. Each write edits lines_, then Save
 * writes the whole file back and rereads it.
 */
#include "qvCore/io/qvIniFile.h"

#include "qvCore/io/qvFileIO.h"
#include "qvCore/io/qvStreams.h"
#include "qvCore/text/qvErrors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string UnquoteValue(std::string value) {
  // Strips one matching pair of double or single quotes: 'abc' gives abc, while "abc' and a lone
  // quote stay as they are.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::int64_t Nanoseconds(const timespec &time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

TqvIniFile::TqvIniFile(std::string fileName, std::optional<mode_t> createMode)
    : fileName_(std::move(fileName)), createMode_(createMode) {}

TqvIniFile::Line TqvIniFile::MakeLine(std::string text) {
  Line line;
  line.text = std::move(text);
  // The kind is decided on the trimmed text; text keeps the line untouched so that Save writes it
  // back unchanged.
  std::string trimmed = Trim(line.text);
  if (trimmed.empty()) {
    line.kind = Line::Kind::Other;
  } else if (trimmed[0] == ';') {
    line.kind = Line::Kind::Comment;
  } else if (trimmed[0] == '[') {
    line.kind = Line::Kind::Section;
    auto close = trimmed.find(']');
    // The name lies between '[' and the first ']', or runs to the end when there is no ']': "[ a ]
    // x" gives "a".
    line.name =
        Trim(std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else if (auto equals = trimmed.find('='); equals != std::string::npos) {
    line.kind = Line::Kind::Key;
    line.name = Trim(std::string_view(trimmed).substr(0, equals));
    // The value is trimmed before unquoting, so k = ' x ' keeps the spaces inside the quotes.
    line.value = UnquoteValue(Trim(std::string_view(trimmed).substr(equals + 1)));
  }
  return line;
}

void TqvIniFile::Parse(const std::string &bytes) const {
  lines_.clear();
  bom_.clear();
  lineEnd_ = "\n";
  endsWithLineEnd_ = true;
  std::string_view rest = bytes;
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
    bom_ = rest.substr(0, 3);
    rest.remove_prefix(3);
  }
  // The line ending is taken from the first line only, and Save uses it for every line.
  if (auto firstBreak = rest.find('\n');
      firstBreak != std::string_view::npos && firstBreak > 0 && rest[firstBreak - 1] == '\r')
    lineEnd_ = "\r\n";
  // An empty file counts as ending in a line break.
  endsWithLineEnd_ = rest.empty() || rest.back() == '\n';
  while (!rest.empty()) {
    auto lineBreak = rest.find('\n');
    std::string_view text = rest.substr(0, lineBreak);
    rest.remove_prefix(lineBreak == std::string_view::npos ? rest.size() : lineBreak + 1);
    if (!text.empty() && text.back() == '\r')
      text.remove_suffix(1);
    lines_.push_back(MakeLine(std::string(text)));
  }
}

void TqvIniFile::Refresh() const {
  int fd = qvio::OpenDescriptor(fileName_, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is not an error: it reads as empty.
    if (errno != ENOENT)
      throw EqvError("Cannot open file \"" + fileName_ + "\". " + std::strerror(errno));
    // Reparses only when the cache is not already that of a missing file, so repeated calls on a
    // missing file leave lines_ alone.
    if (!loaded_ || stamp_.exists) {
      Parse({});
      stamp_ = FileStamp{};
      loaded_ = true;
    }
    return;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    throw EqvError("Cannot open file \"" + fileName_ + "\". " + std::strerror(error));
  }
  FileStamp stamp{true,
                  static_cast<std::int64_t>(info.st_dev),
                  static_cast<std::int64_t>(info.st_ino),
                  static_cast<std::int64_t>(info.st_size),
                  Nanoseconds(info.st_mtim),
                  Nanoseconds(info.st_ctim)};
  // With the same stamp as the last read, the cached lines stand and the file is not read.
  if (loaded_ && stamp == stamp_) {
    ::close(fd);
    return;
  }
  std::string bytes;
  const qvio::TqvTransfer read = qvio::ReadToEnd(fd, bytes);
  ::close(fd);
  if (read.Error)
    throw EqvError("Cannot read file \"" + fileName_ + "\". " + std::strerror(read.Error));
  Parse(bytes);
  stamp_ = stamp;
  loaded_ = true;
}

void TqvIniFile::Save() {
  std::string bytes = bom_;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    bytes += lines_[i].text;
    // A final line break is written only if the file had one: the lines [a] and k=1, with CRLF and
    // no final break, give [a], CRLF, k=1 and nothing after.
    if (i + 1 < lines_.size() || endsWithLineEnd_)
      bytes += lineEnd_;
  }
  SaveFileBytes(fileName_, bytes, createMode_);
  loaded_ = false; // the next access takes the new file's stamp
  Refresh();
}

// Names in the file are trimmed, so the names asked for are trimmed too (as the profile
// functions do): " a " finds "[a]", and a write to it updates that section.
int TqvIniFile::FindSection(std::string_view section, std::size_t &end) const {
  const std::string wanted = Trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Line::Kind::Section && SameText(lines_[i].name, wanted)) {
      // The section runs to the next header or to the end of the file; with duplicate headers only
      // the first is found.
      end = i + 1;
      while (end < lines_.size() && lines_[end].kind != Line::Kind::Section)
        ++end;
      return static_cast<int>(i);
    }
  }
  end = 0;
  return -1;
}

int TqvIniFile::FindKey(std::size_t begin, std::size_t end, std::string_view key) const {
  const std::string wanted = Trim(key);
  for (std::size_t i = begin; i < end; ++i)
    if (lines_[i].kind == Line::Kind::Key && SameText(lines_[i].name, wanted))
      return static_cast<int>(i);
  return -1;
}

std::string TqvIniFile::ReadString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const {
  Refresh();
  std::size_t end;
  int header = FindSection(section, end);
  if (header < 0)
    return std::string(defaultValue);
  int line = FindKey(static_cast<std::size_t>(header) + 1, end, key);
  return line < 0 ? std::string(defaultValue) : lines_[static_cast<std::size_t>(line)].value;
}

void TqvIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  std::string trimmedKey = Trim(key), trimmedSection = Trim(section);
  // Rejects input that would parse back differently. That means a line break anywhere, ']' in the
  // section, an empty key, '=' in the key, or a key starting with ';' or '[', which would read as
  // a comment or a section. The value may hold '=', because only the first '=' splits a line.
  if (HasLineBreak(section) || trimmedSection.find(']') != std::string::npos || HasLineBreak(key) ||
      trimmedKey.empty() || trimmedKey.find('=') != std::string::npos || trimmedKey[0] == ';' ||
      trimmedKey[0] == '[' || HasLineBreak(value))
    throw EqvError("Unable to write to " + fileName_ + ": invalid section, key or value");
  Refresh();
  std::size_t end;
  int header = FindSection(section, end);
  if (header < 0) {
    // A missing section is appended at the end of the file, with the names as given, untrimmed.
    lines_.push_back(MakeLine("[" + std::string(section) + "]"));
    lines_.push_back(MakeLine(std::string(key) + "=" + std::string(value)));
  } else if (int line = FindKey(static_cast<std::size_t>(header) + 1, end, key); line >= 0) {
    Line &existing = lines_[static_cast<std::size_t>(line)];
    // The text up to and including '=' is kept, so "Name = old" written with "new" becomes "Name
    // =new".
    existing = MakeLine(existing.text.substr(0, existing.text.find('=') + 1) + std::string(value));
  } else {
    // A new key goes after the section's last key line, so blank or comment lines at the end of
    // the section stay after it. With the header at 3, keys at 4 and 5 and a blank line at 6, the
    // new key goes to 6.
    std::size_t place = static_cast<std::size_t>(header) + 1;
    for (std::size_t i = place; i < end; ++i)
      if (lines_[i].kind == Line::Kind::Key)
        place = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(place),
                  MakeLine(std::string(key) + "=" + std::string(value)));
  }
  Save();
}

int TqvIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
  return StrToIntDef(ReadString(section, key, ""), defaultValue);
}

void TqvIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

bool TqvIniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  // Accepts "true" and "false" in any case, or else an integer where nonzero means true: "2" gives
  // true, and "yes" gives the default.
  std::string text = Trim(ReadString(section, key, ""));
  if (SameText(text, "true"))
    return true;
  if (SameText(text, "false"))
    return false;
  int value;
  return TryStrToInt(text, value) ? value != 0 : defaultValue;
}

void TqvIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

TqvStringArray TqvIniFile::ReadSection(std::string_view section) const {
  TqvStringArray keys;
  for (auto &pair : ReadSectionValues(section))
    keys.push_back(std::move(pair.first));
  return keys;
}

std::vector<std::pair<std::string, std::string>>
TqvIniFile::ReadSectionValues(std::string_view section) const {
  Refresh();
  std::vector<std::pair<std::string, std::string>> values;
  std::size_t end;
  int header = FindSection(section, end);
  if (header >= 0)
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i)
      if (lines_[i].kind == Line::Kind::Key)
        values.emplace_back(lines_[i].name, lines_[i].value);
  return values;
}

TqvStringArray TqvIniFile::ReadSections() const {
  Refresh();
  TqvStringArray sections;
  for (const auto &line : lines_)
    if (line.kind == Line::Kind::Section)
      sections.push_back(line.name);
  return sections;
}

void TqvIniFile::EraseSection(std::string_view section) {
  Refresh();
  bool changed = false;
  std::size_t end;
  // FindSection returns the first match each time, so every duplicate section is erased, from its
  // header through its last line.
  for (int header; (header = FindSection(section, end)) >= 0; changed = true)
    lines_.erase(lines_.begin() + header, lines_.begin() + static_cast<std::ptrdiff_t>(end));
  if (changed)
    Save();
}

void TqvIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Refresh();
  std::size_t end;
  int header = FindSection(section, end);
  if (header < 0)
    return;
  bool changed = false;
  // Each erase shifts the section's end up one line, hence --end; every duplicate of the key is
  // removed.
  for (int line; (line = FindKey(static_cast<std::size_t>(header) + 1, end, key)) >= 0; changed = true, --end)
    lines_.erase(lines_.begin() + line);
  if (changed)
    Save();
}

bool TqvIniFile::SectionExists(std::string_view section) const {
  // True only when the section holds a key: a bare header reports false.
  return !ReadSectionValues(section).empty();
}

bool TqvIniFile::ValueExists(std::string_view section, std::string_view key) const {
  Refresh();
  std::size_t end;
  int header = FindSection(section, end);
  return header >= 0 && FindKey(static_cast<std::size_t>(header) + 1, end, key) >= 0;
}
