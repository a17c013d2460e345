#include "FuzzChecks.h"

#include "qvCore/io/qvIniFile.h"
#include "qvCore/text/qvSysUtils.h"

#include <utility>

namespace fuzzchecks {

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// A value as a write followed by a read gives it back: trimmed, and without one pair of
// matching quotes (the profile functions' rule).
std::string readBackForm(const std::string &value) {
  std::string trimmed = Trim(value);
  if (trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\'') &&
      trimmed.back() == trimmed.front())
    return trimmed.substr(1, trimmed.size() - 2);
  return trimmed;
}

bool writable(const std::string &text) {
  return text.find_first_of("\r\n") == std::string::npos;
}

// What an ini file holds as its reader sees it: the first section of each name with the
// first key of each name in it.
struct Contents {
  std::vector<std::pair<std::string, Values>> sections;
};

Contents readContents(const TqvIniFile &ini) {
  Contents contents;
  for (const std::string &section : ini.ReadSections()) {
    if (ContainsText(contents.sections, section, &std::pair<std::string, Values>::first))
      continue;
    Values values;
    for (const auto &[key, value] : ini.ReadSectionValues(section)) {
      if (!ContainsText(values, key, &Values::value_type::first))
        values.emplace_back(key, value);
    }
    contents.sections.emplace_back(section, std::move(values));
  }
  return contents;
}

std::vector<std::string> splitLines(const std::string &bytes) {
  std::vector<std::string> lines;
  // A byte-order mark is no part of the first line: it stays in front of whatever comes first.
  std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos)
      end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    // Line ends are compared apart: a file is written with the line end of its first line,
    // so a "\r\n" line of a "\n" file loses its "\r".
    while (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty()) // empty lines carry nothing (and a lone "\r" at the end reads as one)
      lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// True when b is a with some lines inserted or one line changed: every line of a is kept in
// order, and at most `extra` lines of b are new.
bool keepsLines(const std::vector<std::string> &a, const std::vector<std::string> &b, std::size_t changed,
                std::size_t inserted) {
  if (b.size() != a.size() + inserted)
    return false;
  std::size_t i = 0, j = 0, differences = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] == b[j]) {
      ++i, ++j;
    } else if (b.size() - j > a.size() - i) {
      ++j, ++differences; // an inserted line
    } else {
      ++i, ++j, ++differences; // a changed line
    }
  }
  differences += (b.size() - j);
  return i == a.size() && differences <= changed + inserted;
}

} // namespace

void CheckIniFile(std::string_view input) {
  // Input: one length byte n, n bytes "section 0x01 key 0x01 value" of a write, then the file.
  if (input.empty())
    return;
  const std::size_t opLength = std::min<std::size_t>(static_cast<unsigned char>(input[0]), input.size() - 1);
  const std::vector<std::string> op = SplitFields(input.substr(1, opLength), 3);
  const std::string_view fileBytes = input.substr(1 + opLength);

  ClearWorkFolder();
  const std::string path = WorkFolder() + "/input.ini";
  WriteWholeFile(path, fileBytes);
  TqvIniFile ini(path);
  const Contents contents = readContents(ini);

  // 1. Everything read writes into a new file and reads back the same.
  const std::string copyPath = WorkFolder() + "/copy.ini";
  TqvIniFile copy(copyPath);
  Contents expected;
  for (const auto &[section, values] : contents.sections) {
    Values kept;
    for (const auto &[key, value] : values) {
      if (key.empty() || !writable(key) || !writable(value) || !writable(section))
        continue; // "=x" and names or values holding a lone CR cannot be written by anyone
      copy.WriteString(section, key, value);
      kept.emplace_back(key, readBackForm(value));
    }
    if (!kept.empty())
      expected.sections.emplace_back(section, std::move(kept));
  }
  for (const auto &[section, values] : expected.sections)
    for (const auto &[key, value] : values) {
      const std::string got = copy.ReadString(section, key, "\x01missing");
      FUZZ_EXPECT(got == value, "[" + section + "] " + key + " reads back " + Show(got) + " instead of " +
                                    Show(value) + " from " + Show(ReadWholeFile(copyPath)));
      const std::string fresh = TqvIniFile(copyPath).ReadString(section, key, "\x01missing");
      FUZZ_EXPECT(fresh == value,
                  "a new reader of the copy reads " + Show(fresh) + " for [" + section + "] " + key);
    }

  // 2. One write into the file itself: the key reads the new value, every other key its old
  // one, and every other line of the file stays as it was.
  if (op.size() < 3)
    return;
  const std::string &section = op[0], &key = op[1], &value = op[2];
  const std::string before = ReadWholeFile(path);
  try {
    ini.WriteString(section, key, value);
  } catch (const EqvError &error) {
    FUZZ_EXPECT(ReadWholeFile(path) == before, "a refused write changed the file");
    const std::string trimmedKey = Trim(key);
    const bool invalid = !writable(section) || Trim(section).find(']') != std::string::npos ||
                         !writable(key) || trimmedKey.empty() || trimmedKey.find('=') != std::string::npos ||
                         trimmedKey[0] == ';' || trimmedKey[0] == '[' || !writable(value);
    FUZZ_EXPECT(invalid, "a valid write was refused: " + std::string(error.what()));
    return;
  }
  const std::string after = ReadWholeFile(path);
  TqvIniFile reread(path);
  const std::string got = reread.ReadString(section, key, "\x01missing");
  FUZZ_EXPECT(got == readBackForm(value), "after writing [" + Show(section) + "] " + Show(key) + "=" +
                                              Show(value) + " it reads " + Show(got) + "; file " +
                                              Show(after));
  FUZZ_EXPECT(ini.ReadString(section, key, "\x01missing") == got,
              "the writer reads another value than a new reader");
  for (const auto &[otherSection, values] : contents.sections)
    for (const auto &[otherKey, otherValue] : values) {
      if (SameText(Trim(otherSection), Trim(section)) && SameText(Trim(otherKey), Trim(key)))
        continue;
      const std::string now = reread.ReadString(otherSection, otherKey, "\x01missing");
      FUZZ_EXPECT(now == otherValue, "writing [" + Show(section) + "] " + Show(key) + " changed [" +
                                         otherSection + "] " + otherKey + " from " + Show(otherValue) +
                                         " to " + Show(now));
    }
  const auto linesBefore = splitLines(before), linesAfter = splitLines(after);
  FUZZ_EXPECT(keepsLines(linesBefore, linesAfter, 1, 0) || keepsLines(linesBefore, linesAfter, 0, 1) ||
                  keepsLines(linesBefore, linesAfter, 0, 2),
              "the write changed more than its own lines: " + Show(before) + " became " + Show(after));
}

} // namespace fuzzchecks
