/*
 * Fuzz check for definition files: the input is read as a table, and each field read must equal
 * what the XML document's own attribute gives under the same value rules. The table is then
 * written, read back and compared field by field, and written again. The second write must give
 * the same bytes as the first. The FieldCheck lists drive both comparisons, so a field missing
 * from a list is never checked. readTable tells the reader's expected refusals apart from
 * failures, and a refused input ends the check without error.
 */
#include "FuzzChecks.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/model/qvDefinitionBool.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXML.h"

#include <functional>
#include <memory>

namespace fuzzchecks {

namespace {

// ---- the value rules of definition files: integers as TryStrToInt reads them, booleans by the
// files' own rule (DefinitionBool)

std::int32_t intValue(const std::string &text, std::int32_t absent) {
  // Text that TryStrToInt refuses, such as "x" or an empty attribute, gives absent. So intField's
  // "x" yields -1, while "12" yields 12.
  int value = 0;
  return TryStrToInt(text, value) ? value : absent;
}

// One field of a row: its attribute, how to compare two rows on it and how to check it
// against an element's attribute.
template <typename Row> struct FieldCheck {
  // The attribute name is looked up with GetAttribute on the XML element and is also used in
  // messages.
  const char *attribute;
  std::function<std::string(const Row &)> show; // for messages and comparison
  // Must give the same text form as show, because the two results are compared as strings. For an
  // int field, show gives "7" for 7, and the text "7" gives "7" too.
  std::function<std::string(const std::string &attributeValue)> expectedFromText; // same form as show
};

// Text fields compare exactly: the attribute's text must be the member's value unchanged.
template <typename Row> FieldCheck<Row> textField(const char *attribute, std::string Row::*member) {
  return {attribute, [member](const Row &row) { return row.*member; },
          [](const std::string &value) { return value; }};
}
template <typename Row>
FieldCheck<Row> intField(const char *attribute, std::int32_t Row::*member, std::int32_t absent = -1) {
  // An unreadable or missing integer must read as absent: -1 by default, 0 for the header's
  // RESINDEX.
  return {attribute, [member](const Row &row) { return std::to_string(row.*member); },
          [absent](const std::string &value) { return std::to_string(intValue(value, absent)); }};
}
template <typename Row> FieldCheck<Row> boolField(const char *attribute, bool Row::*member, bool absent) {
  // Booleans compare as "1" or "0". absent is DefinitionBool's second argument, so a VALID with no
  // usable text is expected to read as true.
  return {
      attribute, [member](const Row &row) { return std::string(row.*member ? "1" : "0"); },
      [absent](const std::string &value) { return std::string(DefinitionBool(value, absent) ? "1" : "0"); }};
}

using C = TqvResRecordInfo;
using I = TqvResIndexItemInfo;
using K = TqvResConstraintItemInfo;
using H = TqvResTableHeaderInfo;

const std::vector<FieldCheck<C>> &columnFields() {
  // Built once on first use. Each entry's absent value is what this check expects the filer to
  // store when the attribute gives no number or boolean.
  static const std::vector<FieldCheck<C>> fields = {
      boolField<C>("VALID", &C::Valid, true),
      textField<C>("NAME", &C::Name),
      textField<C>("DISPLAYNAME", &C::DisplayName),
      boolField<C>("ISPK", &C::IsPk, false),
      intField<C>("INDEX", &C::Index),
      textField<C>("TYPENAME", &C::TypeName),
      intField<C>("PRECISION", &C::Precision),
      intField<C>("SCALE", &C::Scale),
      intField<C>("LENGTH", &C::Length),
      boolField<C>("ALLOWNULL", &C::AllowNull, true),
      boolField<C>("IDENTITY", &C::Identity, false),
      boolField<C>("VISIBLE", &C::Visible, true),
      textField<C>("DEFAULT", &C::Default),
      textField<C>("REMARK", &C::Remark),
      textField<C>("OLDCOLUMNNAME", &C::OldColumnName),
      intField<C>("DISPLAYWIDTH", &C::DisplayWidth),
      textField<C>("PICKLIST", &C::PickList),
      textField<C>("SOURCE", &C::Source),
      textField<C>("SOURCEITEMS", &C::SourceItems),
      textField<C>("DESTITEMS", &C::DestItems),
      textField<C>("RESERVED1", &C::Reserved1),
      textField<C>("RESERVED2", &C::Reserved2),
      textField<C>("RESERVED3", &C::Reserved3),
      textField<C>("RESERVED4", &C::Reserved4),
      textField<C>("RESERVED5", &C::Reserved5),
      textField<C>("RESERVED6", &C::Reserved6),
      textField<C>("RESERVED7", &C::Reserved7),
  };
  return fields;
}

const std::vector<FieldCheck<I>> &indexFields() {
  static const std::vector<FieldCheck<I>> fields = {
      boolField<I>("VALID", &I::Valid, true),
      textField<I>("TABLENAME", &I::TableName),
      textField<I>("INDEXNAME", &I::IndexName),
      boolField<I>("PRIMARYKEY", &I::PrimaryKey, false),
      boolField<I>("CONSTRAINT", &I::Constraint, false),
      boolField<I>("UNIQUE", &I::Unique, false),
      boolField<I>("CLUSTERED", &I::Clustered, false),
      intField<I>("INDEXTYPE", &I::IndexType),
      boolField<I>("AUTOUPDATE", &I::AutoUpdate, false),
      intField<I>("NULLCOLLATION", &I::NullCollation),
      intField<I>("ORDINALPOSITION", &I::OrdinalPosition),
      textField<I>("COLUMNNAME", &I::ColumnName),
      intField<I>("COLLATION", &I::Collation),
      intField<I>("CARDINALITY", &I::Cardinality),
      boolField<I>("INTEGRATED", &I::Integrated, false),
      textField<I>("REMARK", &I::Remark),
  };
  return fields;
}

const std::vector<FieldCheck<K>> &constraintFields() {
  static const std::vector<FieldCheck<K>> fields = {
      boolField<K>("VALID", &K::Valid, true),       textField<K>("TABLENAME", &K::TableName),
      textField<K>("PKTABLENAME", &K::PkTableName), textField<K>("PKCOLUMNNAME", &K::PkColumnName),
      textField<K>("FKTABLENAME", &K::FkTableName), textField<K>("FKCOLUMNNAME", &K::FkColumnName),
      intField<K>("ORDINAL", &K::Ordinal),          textField<K>("UPDATERULE", &K::UpdateRule),
      textField<K>("DELETERULE", &K::DeleteRule),   textField<K>("PKNAME", &K::PkName),
      textField<K>("FKNAME", &K::FkName),           intField<K>("DEFERRABILITY", &K::Deferrability),
      textField<K>("REMARK", &K::Remark),
  };
  return fields;
}

const std::vector<FieldCheck<H>> &headerFields() {
  static const std::vector<FieldCheck<H>> fields = {
      textField<H>("NAME", &H::Name),
      intField<H>("RESINDEX", &H::ResIndex, 0),
      textField<H>("DISPLAYNAME", &H::DisplayName),
      textField<H>("HEADERSIGN", &H::HeaderSign),
      boolField<H>("VALID", &H::Valid, true),
      textField<H>("PKNAME", &H::PkName),
      textField<H>("PK", &H::Pk),
      textField<H>("VERSION", &H::Version),
      textField<H>("CREATESIGN", &H::CreateSign),
      textField<H>("CREATETIME", &H::CreateTime),
      textField<H>("LASTUPDATETIME", &H::LastUpdateTime),
      textField<H>("LASTUPDATESIGN", &H::LastUpdateSign),
  };
  return fields;
}

template <typename Row>
void compareRows(const Row &a, const Row &b, const std::vector<FieldCheck<Row>> &fields,
                 const std::string &where) {
  // Rows are compared through show, so integers compare by their decimal text and booleans as
  // "1"/"0". Messages show both sides.
  for (const auto &field : fields)
    FUZZ_EXPECT(field.show(a) == field.show(b), where + " " + field.attribute + " changes from " +
                                                    Show(field.show(a)) + " to " + Show(field.show(b)));
}

// The stored fields of two tables are equal.
void compareTables(const TqvResTableInfo &a, const TqvResTableInfo &b, const std::string &what) {
  compareRows(a.Header(), b.Header(), headerFields(), what + ": table");
  // The row loops below run over a's counts, so these count checks are what catch rows added or
  // lost on b's side.
  FUZZ_EXPECT(a.ColumnCount() == b.ColumnCount(), what + ": column count changes");
  FUZZ_EXPECT(a.IndexCount() == b.IndexCount(), what + ": index row count changes");
  FUZZ_EXPECT(a.ConstraintCount() == b.ConstraintCount(), what + ": constraint row count changes");
  for (int i = 0; i < a.ColumnCount(); ++i)
    compareRows(a.Column(i), b.Column(i), columnFields(), what + ": column " + std::to_string(i));
  for (int i = 0; i < a.IndexCount(); ++i)
    compareRows(a.IndexRow(i), b.IndexRow(i), indexFields(), what + ": index row " + std::to_string(i));
  for (int i = 0; i < a.ConstraintCount(); ++i)
    compareRows(a.ConstraintRow(i), b.ConstraintRow(i), constraintFields(),
                what + ": constraint row " + std::to_string(i));
}

// Every field read equals the element's attribute, taken with GetAttribute and the value
// rules: the filer's own attribute parsing must agree with the XML element's.
template <typename Row>
void compareWithElement(const Row &row, const TqvXMLItem *element, const std::vector<FieldCheck<Row>> &fields,
                        const std::string &where) {
  for (const auto &field : fields) {
    // With no element, every attribute counts as empty text. The row must then hold each field's
    // value for empty text, e.g. -1 for an int field.
    const std::string attribute = element ? element->GetAttribute(field.attribute) : std::string();
    const std::string expected = field.expectedFromText(attribute);
    FUZZ_EXPECT(field.show(row) == expected, where + " " + field.attribute + " reads " +
                                                 Show(field.show(row)) + " but the attribute says " +
                                                 Show(expected));
  }
}

// Every element of an accepted definition file has attributes in a form XML allows.
void expectWellFormed(const TqvXMLItem &element, int depth = 0) {
  try {
    // XMLCheckAttributes throws EqvError for attributes XML does not allow, which turns an
    // accepted but malformed file into a failure here.
    XMLCheckAttributes(element.Attributes);
  } catch (const EqvError &error) {
    Fail("the reader accepts the attributes " + Show(element.Attributes) +
         ", which are not XML: " + error.what());
  }
  // The depth cap of 300 keeps recursion bounded on deeply nested input.
  if (depth < 300)
    for (int i = 0; i < element.ChildCount(); ++i)
      expectWellFormed(element.Child(i), depth + 1);
}

void compareWithDocument(const TqvResTableInfo &table, std::string_view input) {
  TqvXMLDocument document;
  // The same bytes are parsed a second time by the general XML document, so the filer's result can
  // be checked against an independent reading.
  document.LoadStream(std::make_unique<TqvMemoryStream>(std::string(input)), false);
  const TqvXMLItem &root = document.Root();
  // A root not named "QV" (compared regardless of case) must leave every field as a
  // default-constructed table has it.
  if (!SameText(root.Name, "QV")) {
    // Another root: the table stays as it was.
    TqvResTableInfo fresh;
    compareTables(fresh, table, "a file of another kind");
    return;
  }
  expectWellFormed(root);
  const int tableAt = root.IndexOfChild("TABLE");
  // Without a TABLE child, tableElement is null, so every header field must match its value for
  // empty text.
  const TqvXMLItem *tableElement = tableAt >= 0 ? &root.Child(tableAt) : nullptr;
  compareWithElement(table.Header(), tableElement, headerFields(), "table");
  auto section = [&](const char *name) -> const TqvXMLItem * {
    int at = tableElement ? tableElement->IndexOfChild(name) : -1;
    return at >= 0 ? &tableElement->Child(at) : nullptr;
  };
  // rowAt is a generic lambda, so one check serves columns, index rows and constraint rows with
  // their own field lists.
  auto check = [&](const char *name, int count, auto rowAt, const auto &fields, const char *what) {
    const TqvXMLItem *rows = section(name);
    // A section may be absent only when no rows were read. Otherwise it must hold exactly count
    // children, and child i is compared with row i.
    FUZZ_EXPECT(count == 0 || (rows && rows->ChildCount() == count),
                std::string(what) + " count differs from the file");
    for (int i = 0; i < count; ++i)
      compareWithElement(rowAt(i), &rows->Child(i), fields, std::string(what) + " " + std::to_string(i));
  };
  // The explicit reference return type keeps the lambda from returning a copy of each row.
  check(
      "ROWS", table.ColumnCount(), [&](int i) -> const C & { return table.Column(i); }, columnFields(),
      "column");
  check(
      "TABLEINDEXS", table.IndexCount(), [&](int i) -> const I & { return table.IndexRow(i); }, indexFields(),
      "index row");
  check(
      "TABLECONSTRAINTS", table.ConstraintCount(), [&](int i) -> const K & { return table.ConstraintRow(i); },
      constraintFields(), "constraint row");
}

// Reads a definition file; false when the reader refuses it with one of its documented errors.
bool readTable(std::string_view bytes, TqvResTableInfo &table) {
  TqvMemoryStream stream{std::string(bytes)};
  try {
    // The reader is built inside the try, so errors raised while it is constructed are sorted by
    // the same catches.
    TqvXMLReader reader(stream);
    TqvDBResXMLFiler::ReadTable(reader, table);
    return true;
  } catch (const EqvDefinitionError &error) {
    // Only definition errors whose message holds " but the file holds " count as a documented
    // refusal.
    FUZZ_EXPECT(std::string(error.what()).find(" but the file holds ") != std::string::npos,
                std::string("unexpected definition error: ") + error.what());
  } catch (const EqvFormatError &error) {
    // Format errors must begin with the line-number prefix. rfind at position 0 tests only the
    // start of the message.
    FUZZ_EXPECT(std::string(error.what()).rfind("Invalid file format at line ", 0) == 0,
                std::string("unexpected format error: ") + error.what());
  } catch (const EqvAssertionError &error) {
    // Assertions are accepted only when the message names the filer.
    FUZZ_EXPECT(std::string(error.what()).find("qvDBResXMLFiler") != std::string::npos,
                std::string("unexpected assertion: ") + error.what());
  } catch (const EqvListError &error) {
    // A list index error is never an accepted refusal.
    Fail(std::string("list index error while reading: ") + error.what());
  } catch (const EqvError &error) {
    // A bad numeric reference: "'<digits>' is not a valid integer value" (the digits may
    // hold a NUL, which ends what()).
    FUZZ_EXPECT(error.what()[0] == '\'', std::string("unexpected error: ") + error.what());
  }
  // Reached after any accepted refusal, so the caller stops without comparing.
  return false;
}

std::string writeTable(const TqvResTableInfo &table) {
  TqvMemoryStream out;
  {
    TqvXMLWriter writer(out);
    TqvDBResXMLFiler::WriteTable(writer, table);
  }
  return out.DataString();
}

} // namespace

void CheckDefinitionFile(std::string_view input) {
  TqvResTableInfo table;
  // Input the reader refuses with a documented error ends the check here.
  if (!readTable(input, table))
    return;
  compareWithDocument(table, input);

  const std::string written = writeTable(table);
  TqvResTableInfo again;
  // The writer's own output must always be readable.
  if (!readTable(written, again))
    Fail("the reader refuses the writer's file " + Show(written));
  compareTables(table, again, "write -> read");
  // The header's loaded counts must match the rows actually read.
  FUZZ_EXPECT(again.Header().LoadedIndexCount == table.IndexCount() &&
                  again.Header().LoadedConstraintCount == table.ConstraintCount(),
              "the loaded counts differ from the rows read");
  const std::string rewritten = writeTable(again);
  // Writing what was read back must reach a fixed point: the bytes equal the first write exactly.
  FUZZ_EXPECT(rewritten == written,
              "the second write differs from the first: " + Show(written) + " then " + Show(rewritten));
}

} // namespace fuzzchecks
