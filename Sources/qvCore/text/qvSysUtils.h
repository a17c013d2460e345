#pragma once
// Small text and file helpers used throughout the framework.
// Texts are UTF-8 byte strings; case-insensitive comparisons fold ASCII letters only.
#include "qvCore/text/qvVariant.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using TqvStringArray = std::vector<std::string>;

// ---- Text

// Removes characters up to and including the blank (control characters and spaces).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view text);
bool EndsText(std::string_view suffix, std::string_view text);
// Position of needle in haystack ignoring case, or npos.
std::size_t FindText(std::string_view haystack, std::string_view needle, std::size_t from = 0);

// Position of the first item of list whose name is text ignoring case (SameText), or -1. The
// name of an item is name(item): the item itself by default, or for instance a member
// (IndexOfText(fields, "Id", &TqvFieldInfo::Name)).
template <typename List, typename Name = std::identity>
int IndexOfText(const List &list, std::string_view text, Name name = {}) {
  int index = 0;
  for (const auto &item : list) {
    if (SameText(std::invoke(name, item), text))
      return index;
    ++index;
  }
  return -1;
}
// Whether some item of list is named text ignoring case (see IndexOfText).
template <typename List, typename Name = std::identity>
bool ContainsText(const List &list, std::string_view text, Name name = {}) {
  return IndexOfText(list, text, std::move(name)) >= 0;
}

// Integer parsing as the settings files need it: surrounding blanks ignored, an optional sign,
// decimal digits, or hexadecimal after "$" or "0x". False when the text is not such a number
// or does not fit in 32 bits.
bool TryStrToInt(std::string_view text, int &value);
int StrToIntDef(std::string_view text, int defaultValue);

// When text is empty or blank it becomes part; otherwise part is joined to it with separator
// in between, in front when atFront, else at the end.
void AppendText(std::string &text, std::string_view part, std::string_view separator, bool atFront = false);
std::string JoinText(const TqvStringArray &values, std::string_view separator);
// Splits text at any of the delimiter characters outside quoted stretches (" or '), keeping the
// quotes; line breaks at the start of an item are skipped; a trailing delimiter gives no empty
// last item; when nothing is produced the result is the whole text as one item. Multi-byte
// UTF-8 sequences are stepped over as one unit.
TqvStringArray SplitText(std::string_view text, std::string_view delimiters);

// The variant as an integer (0 when null or not convertible) or boolean (false likewise).
// Texts: integers, decimal numbers (rounded) and, for booleans, True/False.
int VarToIntDef(const TqvVariant &value);
bool VarToBoolDef(const TqvVariant &value);

// ---- Files and folders

constexpr char PathDelim = '/';

std::string IncludeTrailingPathDelimiter(std::string_view path);
// The system's temporary folder: TMPDIR when set (also when it is unusable: then what is made
// there fails and says so, rather than going elsewhere), else the platform's, else /tmp.
std::string SystemTempFolder();
// The system's temporary folder, a delimiter, then name.
std::string TempFilePath(std::string_view name);
// The file name of path without folder and extension.
std::string FileBaseName(std::string_view path);
// Deletes the file or folder with everything in it, silently; true on success (false when
// nothing was there or something could not be removed).
bool DeleteTree(const std::string &path);
// Replaces list by the files (not folders) in folder whose names end with extension (ignoring
// case), as folder + delimiter + name, sorted by name. The process's current folder is not
// touched. Fails with EqvError when the folder cannot be read.
void ListFiles(const std::string &folder, TqvStringArray &list, std::string_view extension);
// The logged-on user's name (at most 256 characters).
std::string CurrentUserName();

// The full path of the running program, and its file name without folder and extension.
std::string ProgramFileName();
std::string ProgramName();

// The application folder, with a trailing delimiter, where the programs keep App.xml,
// settings and logs (the user's files, never what the programs ship):
//  - the folder named by the environment variable MORWEN_HOME when it is set (created when
//    missing);
//  - else the running program's folder when it is writable;
//  - else the per-user data folder $XDG_DATA_HOME/morwen or ~/.local/share/morwen (created).
std::string AppFolder();
// Trims path; a path beginning with "$" has the "$" and the delimiter after it ("/" or "\")
// replaced by the application folder.
std::string ExpandAppPath(std::string_view path);

// The folder of the files shipped with the programs (Languages/ ...), with a trailing
// delimiter: the running program's folder when it holds a Languages folder (a build tree, a
// portable copy), else <prefix>/share/morwen beside the program's bin folder when that
// exists, else the program's folder. It never depends on MORWEN_HOME, so a private
// application folder still finds every shipped language.
std::string ShippedDataFolder();
// Makes ShippedDataFolder() answer folder (an empty folder: find it again as above), for a
// program that keeps its shipped files elsewhere and for tests.
void SetShippedDataFolder(const std::string &folder);
