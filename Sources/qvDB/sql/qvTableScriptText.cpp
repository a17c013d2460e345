#include "qvDB/sql/qvTableScriptText.h"

#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvCustomSQLParser.h"
#include "qvDB/sql/qvSQLText.h"

namespace {

// A table name inside a comment line: a line break or ";" would end the comment and
// let the rest of the name run as a statement, so they become blanks.
std::string commentName(const std::string &name) {
  std::string result = name;
  for (char &c : result)
    if (c == '\r' || c == '\n' || c == ';')
      c = ' ';
  return result;
}

} // namespace

std::string TableScriptText(const TqvCustomSQLParser &parser, const std::string &table,
                            const TqvResTableInfo &definition, bool recreate, bool withHeader, int parts) {
  std::string text;
  if (withHeader)
    text = "--" + qvsql::Format("[%s];", {commentName(table)}) + "\r\n";
  const std::string script = parser.TableScript(table, definition, recreate, parts);
  if (Trim(script).empty())
    text += "--" + qvsql::Format("[%s];", {Lookup("RSTableNoUpdate", "No Update")});
  else
    text += script;
  return text;
}

void AppendTableScriptText(std::string &text, const std::string &tableText) {
  const std::string last = TrimRight(text);
  if (!last.empty() && last.back() != ';')
    text = last + ";";
  AppendText(text, tableText, "\r\n");
}
