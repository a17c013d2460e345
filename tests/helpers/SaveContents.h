#pragma once
// The contents that the kill-during-save helper writes in its n-th round, and how a test
// tells from a file which round wrote it. Each round's files differ in size and in every
// part (a column count, names and a long text that all follow n), so a torn or mixed file
// never passes for a whole one.
#include "qvCore/io/qvIniFile.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/xml/qvXML.h"

#include <charconv>
#include <string>

namespace savecontents {

// A round number, or -1 when the text is not one.
inline long parseRound(const std::string &text) {
  long n = -1;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc() && end == text.data() + text.size() && n >= 0 ? n : -1;
}

inline const char *const DefinitionFile = "Orders.qv";
inline const char *const DocumentFile = "layout.xml";
inline const char *const IniFile = "settings.ini";

inline std::string padding(long n, const char *tag) {
  return std::string(static_cast<std::size_t>((n * 7919) % 3001), tag[0]) + std::to_string(n);
}

inline void fillTable(long n, TqvResTableInfo &table) {
  table.Reset("Orders");
  table.Header().DisplayName = "v" + std::to_string(n);
  const int columns = 1 + static_cast<int>(n % 37);
  for (int i = 0; i < columns; ++i) {
    TqvResRecordInfo &column = table.AddColumn();
    column.SetName("C" + std::to_string(i) + "_" + std::to_string(n));
    column.Remark = padding(n + i, "r");
  }
}

// The round that wrote the table, or -1 when the table is not exactly one round's.
inline long tableRound(const TqvResTableInfo &table) {
  const std::string &caption = table.Header().DisplayName;
  if (caption.size() < 2 || caption[0] != 'v')
    return -1;
  const long n = parseRound(caption.substr(1));
  if (n < 0 || table.ColumnCount() != 1 + static_cast<int>(n % 37))
    return -1;
  for (int i = 0; i < table.ColumnCount(); ++i)
    if (table.Column(i).Name != "C" + std::to_string(i) + "_" + std::to_string(n) ||
        table.Column(i).Remark != padding(n + i, "r"))
      return -1;
  return n;
}

inline void fillDocument(long n, TqvXMLDocument &document) {
  TqvXMLItem &root = document.Root();
  root.Clear();
  root.Name = "Layout";
  root.Attributes.clear();
  root.SetAttribute("V", std::to_string(n));
  for (long i = 0; i <= n % 23; ++i) {
    TqvXMLItem &child = root.AddChild();
    child.Name = "Grid";
    child.SetAttribute("Width", padding(n + i, "w"));
  }
}

inline long documentRound(TqvXMLDocument &document) {
  TqvXMLItem &root = document.Root();
  if (root.Name != "Layout")
    return -1;
  const long n = parseRound(root.GetAttribute("V"));
  if (n < 0 || root.ChildCount() != n % 23 + 1)
    return -1;
  for (int i = 0; i < root.ChildCount(); ++i)
    if (root.Child(i).GetAttribute("Width") != padding(n + i, "w"))
      return -1;
  return n;
}

inline std::string iniValue(long n) {
  return std::to_string(n) + ":" + padding(n, "i");
}

inline long iniRound(const std::string &value) {
  const auto colon = value.find(':');
  if (colon == std::string::npos)
    return -1;
  const long n = parseRound(value.substr(0, colon));
  return n >= 0 && value == iniValue(n) ? n : -1;
}

// Reading each file as the programs do; 0 when it does not exist yet, -1 when it is not one
// round's whole content. Read errors propagate.
long readDefinitionRound(const std::string &path);
long readDocumentRound(const std::string &path);
long readIniRound(const std::string &path);

} // namespace savecontents
