#pragma once
// Ini files, the settings format of the programs, read and written by these rules:
//  - "[section]" lines and "key=value" lines; section and key names compare ignoring case
//    (ASCII); names and values are trimmed; a value in matching double or single quotes is
//    read without them; lines starting with ";" are comments;
//  - every read comes from the file (it is parsed again when it changed on disk) and every
//    write reaches the file at once, replacing it atomically (temporary file, fsync, rename);
//  - rewriting keeps the order of sections and keys, comment lines, unknown lines and the
//    file's line ends ("\r\n" or "\n"); new keys go after the last key of their section, new
//    sections at the end;
//  - a missing file reads as empty; the first write creates it (its folder must exist).
// The first occurrence of a section or key is the one read and written.
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class TqvIniFile {
public:
  // createMode: permission bits of a file this object creates (0600 for files holding
  // secrets); by default 0666 less the umask. An existing file keeps its permissions.
  explicit TqvIniFile(std::string fileName, std::optional<mode_t> createMode = std::nullopt);

  const std::string &FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Names holding line breaks, a key holding "=" or starting with ";" or "[", a section
  // holding "]", and values holding line breaks cannot be stored: they fail with EqvError
  // before the file is touched. Write errors fail with EqvError as well.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Decimal, "$hex" or "0xhex"; defaultValue when missing or not a number.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // Any number (0 is false) or True/False; defaultValue otherwise.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  // Writes "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The keys of section, in file order.
  TqvStringArray ReadSection(std::string_view section) const;
  // The key/value pairs of section, in file order.
  std::vector<std::pair<std::string, std::string>> ReadSectionValues(std::string_view section) const;
  TqvStringArray ReadSections() const;
  // Removes every section of that name with all its lines.
  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view key);
  // True when the section holds at least one key (a section line without keys does not count).
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

private:
  struct Line {
    enum class Kind { Other, Comment, Section, Key } kind = Kind::Other;
    std::string text; // the line as in the file, without its line end
    std::string name; // section name or key, trimmed
    std::string value;
  };
  struct FileStamp {
    bool exists = false;
    std::int64_t device = 0, inode = 0, size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp &) const = default;
  };

  void Refresh() const;
  void Parse(const std::string &bytes) const;
  void Save();
  // Index of the first header of section, or -1; the section's lines are (header, end).
  int FindSection(std::string_view section, std::size_t &end) const;
  int FindKey(std::size_t begin, std::size_t end, std::string_view key) const;
  static Line MakeLine(std::string text);

  std::string fileName_;
  std::optional<mode_t> createMode_;
  mutable std::vector<Line> lines_;
  mutable std::string bom_;
  mutable std::string lineEnd_ = "\n";
  mutable bool endsWithLineEnd_ = true;
  mutable FileStamp stamp_;
  mutable bool loaded_ = false;
};
