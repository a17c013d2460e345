/*
 * Text, number and path helpers. Text matching and case changes are ASCII-only and byte-wise.
 * Numbers parse only when the whole trimmed text is consumed. Folders are found from environment
 * variables, the executable's location and the user's home, with fixed fallbacks. AppFolder and
 * ShippedDataFolder cache their first result for the process, unless an environment variable or an
 * override takes precedence.
 */
#include "qvCore/text/qvSysUtils.h"

#include "qvCore/text/qvErrors.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) {
  // Every byte up to the space counts as blank, including control characters. The unsigned cast
  // keeps UTF-8 bytes of 0x80 and above from counting as blank.
  return static_cast<unsigned char>(c) <= ' ';
}

char LowerChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
}

// Length of the UTF-8 sequence that starts with lead (1 for ASCII and for stray bytes).
std::size_t SequenceLength(unsigned char lead) {
  // Lead bytes 0xF5 to 0xFF and the continuation range 0x80 to 0xC1 give 1, so a stray byte
  // advances by a single position.
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  if (lead >= 0xE0)
    return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2)
    return 2;
  return 1;
}

bool ParseDouble(std::string_view text, double &value) {
  std::string trimmed = Trim(text);
  if (trimmed.empty())
    return false;
  const char *begin = trimmed.data();
  // from_chars rejects a leading '+', so it is skipped here. The sign check runs on the trimmed
  // text, so a '+' after leading blanks is also accepted.
  if (*begin == '+')
    ++begin;
  auto result = std::from_chars(begin, trimmed.data() + trimmed.size(), value);
  // The whole text must be consumed, and isfinite rejects "inf" and "nan", which from_chars
  // accepts.
  return result.ec == std::errc() && result.ptr == trimmed.data() + trimmed.size() && std::isfinite(value);
}

// Rounds half to even (banker's rounding), the rounding of every conversion of a value to an
// integer in the program, so that settings and definitions round the same way everywhere.
bool RoundToInt(double value, int &result) {
  // Under the default rounding mode nearbyint maps 2.5 to 2 and 3.5 to 4. The negated range test
  // also rejects NaN, because every comparison with NaN is false.
  double rounded = std::nearbyint(value);
  if (!(rounded >= INT_MIN && rounded <= INT_MAX))
    return false;
  result = static_cast<int>(rounded);
  return true;
}

std::string HomeFolder() {
  // Fallback order: HOME, then the password entry of the effective user, then the temporary
  // folder.
  if (const char *home = std::getenv("HOME"); home && *home)
    return home;
  if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_dir)
    return entry->pw_dir;
  return SystemTempFolder();
}

std::string UserDataFolder() {
  fs::path base;
  // XDG_DATA_HOME is used only when it is absolute; otherwise the standard ~/.local/share is used.
  if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    base = xdg;
  else
    base = fs::path(HomeFolder()) / ".local" / "share";
  fs::path folder = base / "morwen";
  std::error_code ec;
  // Errors from folder creation are ignored; the path is returned regardless.
  fs::create_directories(folder, ec);
  return folder.string();
}

std::string ProgramFolderOrUserData() {
  std::string program = ProgramFileName();
  std::string folder = program.empty() ? std::string() : fs::path(program).parent_path().string();
  // The executable's folder is used only when this process may write to it; otherwise the per-user
  // data folder is used.
  if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0)
    return folder;
  return UserDataFolder();
}

} // namespace

// ---- Text

std::string Trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin]))
    ++begin;
  while (end > begin && IsBlank(text[end - 1]))
    --end;
  return std::string(text.substr(begin, end - begin));
}

std::string TrimLeft(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin]))
    ++begin;
  return std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1]))
    --end;
  return std::string(text.substr(0, end));
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  for (char &c : result)
    c = UpperChar(c);
  return result;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char &c : result)
    c = LowerChar(c);
  return result;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerChar(a[i]) != LowerChar(b[i]))
      return false;
  return true;
}

bool StartsText(std::string_view prefix, std::string_view text) {
  // Matches are case-insensitive in ASCII; for example StartsText("ab", "ABC") is true.
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view text) {
  return text.size() >= suffix.size() && SameText(text.substr(text.size() - suffix.size()), suffix);
}

std::size_t FindText(std::string_view haystack, std::string_view needle, std::size_t from) {
  if (needle.empty())
    return from <= haystack.size() ? from : std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i)
    if (LowerChar(haystack[i]) == LowerChar(needle[0]) && SameText(haystack.substr(i, needle.size()), needle))
      return i;
  return std::string_view::npos;
}

bool TryStrToInt(std::string_view text, int &value) {
  std::string trimmed = Trim(text);
  std::string_view rest = trimmed;
  bool negative = false;
  // A sign may precede the "$" or "0x" marker, so "-$10" gives -16.
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
    negative = rest[0] == '-';
    rest.remove_prefix(1);
  }
  int base = 10;
  if (!rest.empty() && rest[0] == '$') {
    base = 16;
    rest.remove_prefix(1);
  } else if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    base = 16;
    rest.remove_prefix(2);
  }
  if (rest.empty())
    return false;
  long long magnitude = 0;
  auto result = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
  // from_chars accepts a minus sign for signed types, so "--5" would parse as -5. The magnitude<0
  // test rejects it.
  if (result.ec != std::errc() || result.ptr != rest.data() + rest.size() || magnitude < 0)
    return false;
  long long signedValue = negative ? -magnitude : magnitude;
  if (base == 16 && !negative && signedValue > INT_MAX && signedValue <= UINT_MAX)
    signedValue = static_cast<int>(static_cast<unsigned>(signedValue)); // $FFFFFFFF is -1
  // Values outside int fail; for example "$100000000" exceeds UINT_MAX and is not wrapped.
  if (signedValue < INT_MIN || signedValue > INT_MAX)
    return false;
  value = static_cast<int>(signedValue);
  return true;
}

int StrToIntDef(std::string_view text, int defaultValue) {
  int value;
  return TryStrToInt(text, value) ? value : defaultValue;
}

void AppendText(std::string &text, std::string_view part, std::string_view separator, bool atFront) {
  // A text holding only blanks is replaced by part, with no separator.
  if (Trim(text).empty()) {
    text = part;
    return;
  }
  if (atFront)
    text = std::string(part) + std::string(separator) + text;
  else
    (text += separator) += part;
}

std::string JoinText(const TqvStringArray &values, std::string_view separator) {
  std::string result;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0)
      result += separator;
    result += values[i];
  }
  return result;
}

// Splits at any byte in delimiters, except inside matching single or double quotes: "a,'b,c',d" on
// "," gives a, 'b,c' and d. CR and LF at the start of an item are skipped. Two adjacent delimiters
// give an empty item, and a trailing delimiter adds none.
TqvStringArray SplitText(std::string_view text, std::string_view delimiters) {
  TqvStringArray items;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && (text[i] == '\r' || text[i] == '\n'))
      ++i;
    if (i >= n)
      break;
    std::size_t start = i;
    char quote = 0;
    while (i < n) {
      char c = text[i];
      if (quote) {
        if (c == quote)
          quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (delimiters.find(c) != std::string_view::npos) {
        break;
      }
      // Multi-byte UTF-8 sequences are stepped over whole, so their bytes are never tested as
      // delimiters.
      i += SequenceLength(static_cast<unsigned char>(c));
    }
    i = std::min(i, n); // a truncated sequence at the end
    items.emplace_back(text.substr(start, i - start));
    if (i < n)
      ++i; // the delimiter
  }
  // When no item is found, for example for empty text, the result holds text itself as its one
  // element.
  if (items.empty())
    items.emplace_back(text);
  return items;
}

int VarToIntDef(const TqvVariant &value) {
  struct Visitor {
    int operator()(std::monostate) const { return 0; }
    int operator()(bool v) const { return v ? 1 : 0; }
    // Values outside int give 0 rather than a clamped value.
    int operator()(std::int64_t v) const { return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : 0; }
    int operator()(double v) const {
      int result;
      return RoundToInt(v, result) ? result : 0;
    }
    int operator()(const std::string &v) const {
      int result;
      // Integer syntax is tried first, including hex; then decimals are rounded, so "12.5" gives
      // 12 and "abc" gives 0.
      if (TryStrToInt(v, result))
        return result;
      double number;
      if (ParseDouble(v, number) && RoundToInt(number, result))
        return result;
      return 0;
    }
    int operator()(const TqvBytes &) const { return 0; }
  };
  return std::visit(Visitor{}, value.value());
}

bool VarToBoolDef(const TqvVariant &value) {
  struct Visitor {
    bool operator()(std::monostate) const { return false; }
    bool operator()(bool v) const { return v; }
    bool operator()(std::int64_t v) const { return v != 0; }
    bool operator()(double v) const { return v != 0; }
    bool operator()(const std::string &v) const {
      std::string trimmed = Trim(v);
      // " TRUE " is true. "0x0", "0.0" and any unparsable text are false.
      if (SameText(trimmed, "true"))
        return true;
      if (SameText(trimmed, "false"))
        return false;
      int integer;
      if (TryStrToInt(trimmed, integer))
        return integer != 0;
      double number;
      return ParseDouble(trimmed, number) && number != 0;
    }
    bool operator()(const TqvBytes &) const { return false; }
  };
  return std::visit(Visitor{}, value.value());
}

// ---- Files and folders

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  // An empty path gives the delimiter alone.
  if (result.empty() || result.back() != PathDelim)
    result += PathDelim;
  return result;
}

std::string SystemTempFolder() {
  // TMPDIR is checked first; if temp_directory_path fails, "/tmp" is used.
  if (const char *tmp = std::getenv("TMPDIR"); tmp && *tmp)
    return tmp;
  std::error_code ec;
  fs::path folder = fs::temp_directory_path(ec);
  return ec ? std::string("/tmp") : folder.string();
}

std::string TempFilePath(std::string_view name) {
  return IncludeTrailingPathDelimiter(SystemTempFolder()) + std::string(name);
}

std::string FileBaseName(std::string_view path) {
  auto slash = path.find_last_of(PathDelim);
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last extension is removed: "/a/b.tar.gz" gives "b.tar".
  auto dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool DeleteTree(const std::string &path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as existing. remove_all deletes a link itself
  // rather than its target.
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec)))
    return false;
  fs::remove_all(path, ec);
  return !ec;
}

void ListFiles(const std::string &folder, TqvStringArray &list, std::string_view extension) {
  std::error_code ec;
  fs::directory_iterator entries(folder, ec);
  // The error is thrown before list is cleared, so list keeps its contents when the folder cannot
  // be opened.
  if (ec)
    throw EqvError("Cannot open folder \"" + folder + "\". " + ec.message());
  TqvStringArray names;
  for (const auto &entry : entries) {
    std::string name = entry.path().filename().string();
    std::error_code typeError;
    // The extension is matched case-insensitively; entries whose type cannot be read are not
    // treated as directories.
    if (EndsText(extension, name) && !entry.is_directory(typeError))
      names.push_back(std::move(name));
  }
  // Names are sorted by byte value, and each is returned with the folder prefixed.
  std::sort(names.begin(), names.end());
  std::string prefix = IncludeTrailingPathDelimiter(folder);
  list.clear();
  list.reserve(names.size());
  for (const auto &name : names)
    list.push_back(prefix + name);
}

std::string CurrentUserName() {
  std::string name;
  if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
    name = entry->pw_name;
  else if (const char *user = std::getenv("USER"))
    name = user;
  // The name is cut to 256 bytes.
  if (name.size() > 256)
    name.resize(256);
  return name;
}

std::string ProgramFileName() {
  std::error_code ec;
  // This reads a Linux /proc link; on error the result is empty.
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : program.string();
}

std::string ProgramName() {
  return FileBaseName(ProgramFileName());
}

std::string AppFolder() {
  // The environment variable is read on every call, so it takes effect at once. A relative value
  // is made absolute against the current directory, and the folder is created.
  if (const char *home = std::getenv("MORWEN_HOME"); home && *home) {
    std::error_code ec;
    fs::path folder = fs::absolute(home, ec);
    if (ec)
      folder = home;
    fs::create_directories(folder, ec);
    return IncludeTrailingPathDelimiter(folder.string());
  }
  // Without the variable, the folder is worked out once and kept for the life of the process.
  static const std::string folder = IncludeTrailingPathDelimiter(ProgramFolderOrUserData());
  return folder;
}

namespace {

std::string &shippedDataOverride() {
  static std::string folder;
  return folder;
}

std::string findShippedDataFolder() {
  const std::string program = ProgramFileName();
  if (program.empty())
    return AppFolder();
  const fs::path folder = fs::path(program).parent_path();
  std::error_code ec;
  // Order: the executable's folder when it holds "Languages", then a fixed folder under the
  // sibling "share", then the executable's folder. When the executable is unknown, AppFolder is
  // used.
  if (fs::is_directory(folder / "Languages", ec))
    return IncludeTrailingPathDelimiter(folder.string());
  const fs::path shared = folder.parent_path() / "share" / "morwen";
  if (fs::is_directory(shared, ec))
    return IncludeTrailingPathDelimiter(shared.string());
  return IncludeTrailingPathDelimiter(folder.string());
}

} // namespace

std::string ShippedDataFolder() {
  // An override set through SetShippedDataFolder takes precedence over the cached search result.
  if (!shippedDataOverride().empty())
    return shippedDataOverride();
  static const std::string folder = findShippedDataFolder();
  return folder;
}

void SetShippedDataFolder(const std::string &folder) {
  // An empty folder clears the override.
  shippedDataOverride() = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
}

std::string ExpandAppPath(std::string_view path) {
  std::string trimmed = Trim(path);
  // Only a leading '$' marks an application-relative path; any other text is returned trimmed and
  // otherwise unchanged.
  if (trimmed.empty() || trimmed[0] != '$')
    return trimmed;
  std::string_view rest = std::string_view(trimmed).substr(1);
  // Both "$/Defs" and "$\Defs" give AppFolder()+"Defs", while "$" alone gives AppFolder().
  if (!rest.empty() && (rest[0] == '/' || rest[0] == '\\'))
    rest.remove_prefix(1);
  return AppFolder() + std::string(rest);
}
