#pragma once
// Definition files: one XML file per table ("<table name>.qv").
//
//   <?xml version="1.0" encoding="utf-8"?>
//   <QV NAME="QV" DISPLAYNAME="QV DEFINE FILE" TYPE="DB" VERSION="1.0">
//     <TABLE NAME=... ITEMCOUNT=... INDEXCOUNT=... CONSTRAINTCOUNT=...>
//       <ROWS> one <ROW .../> per column </ROWS>
//       <TABLEINDEXS> one <INDEX .../> per index row </TABLEINDEXS>
//       <TABLECONSTRAINTS> one <TABLECONSTRAINT .../> per constraint row </TABLECONSTRAINTS>
//     </TABLE>
//     <HISTORY/>
//   </QV>
//
// Booleans are written "1"/"0" and read as any number (0 false) or True/False in any
// case; integers are signed decimal ("$" hexadecimal also read). An attribute that is
// absent or unreadable takes its default. A section whose number of elements differs
// from its count attribute fails with an assertion error.
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/res/qvResFiler.h"

#include <string>

class TqvXMLReader;
class TqvXMLWriter;

class TqvDBResXMLFiler : public TqvResXMLFiler {
public:
  // resInfo must be a TqvResTableInfo.
  explicit TqvDBResXMLFiler(TqvResInfo &resInfo);

  // Reads one definition file into table, adding to what it holds (pass a new or Reset
  // table). A root other than "QV" (ignoring case) leaves the table unchanged. Under a "QV"
  // root, an element whose attributes are not a list of XML attributes (XMLCheckAttributes: no
  // blank between two, a value not closed, without quotes or missing, a name twice, a bare
  // "&") fails with EqvFormatError naming the line where its tag starts and what was expected;
  // the writer's files are proven well formed as they are read, others are checked whole.
  static void ReadTable(TqvXMLReader &reader, TqvResTableInfo &table);
  // The same for a file that must hold a definition: no root element, a root other than "QV",
  // a "QV" without a TABLE element and a file that ends before an end tag fail with
  // EqvFormatError naming the line and what was expected, and leave the table unchanged.
  static void ReadDefinition(TqvXMLReader &reader, TqvResTableInfo &table);
  // Writes table as a formatted definition file; the writer is flushed.
  static void WriteTable(TqvXMLWriter &writer, const TqvResTableInfo &table);

  // Read and Write of the filer use ReadDefinition and WriteTable on the filer's table.
  void Read(TqvReader &reader) override;
  void Write(TqvWriter &writer) override;

  TqvResTableInfo &Table() const { return static_cast<TqvResTableInfo &>(ResInfo()); }

private:
  static void ReadTable(TqvXMLReader &reader, TqvResTableInfo &table, bool whole);
};
