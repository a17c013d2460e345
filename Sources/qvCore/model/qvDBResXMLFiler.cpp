#include "qvCore/model/qvDBResXMLFiler.h"

#include "qvCore/model/qvDBResXMLAttributes.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvProgress.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvCore/xml/qvXML.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

namespace {

// The unit named by assertion failures.
const char *const kUnit = "qvDBResXMLFiler";

using qvdbres::AttributeReader;
using qvdbres::RawValue;

// The characters that attribute values carry as character references.
constexpr std::array<bool, 256> makeEscapeTable() {
  std::array<bool, 256> table{};
  for (unsigned char c : {'\n', '\r', '"', '&', '<', '>'})
    table[c] = true;
  return table;
}
constexpr std::array<bool, 256> kNeedsEscape = makeEscapeTable();

// ---- the attributes of the three row kinds, in written order ----

template <typename Row> struct Field {
  enum Kind { Text, Name, Integer, Boolean };
  Kind kind;
  std::string_view name;
  std::string Row::*text = nullptr;
  std::int32_t Row::*integer = nullptr;
  bool Row::*boolean = nullptr;
  std::int32_t intDefault = -1; // the value of an absent or unreadable integer
  bool boolDefault = false;     // the value of an absent or unreadable boolean
  qvdbres::NamePattern first = qvdbres::MakePattern(name, false); // the first attribute
  qvdbres::NamePattern later = qvdbres::MakePattern(name, true);  // the others
};

// Absent values: text empty, integers -1, booleans as given. The item name is read through
// the rename rule.
template <typename Row> constexpr Field<Row> text(std::string_view name, std::string Row::*m) {
  return {Field<Row>::Text, name, m};
}
template <typename Row> constexpr Field<Row> itemName(std::string_view name) {
  return {Field<Row>::Name, name, &Row::Name};
}
template <typename Row> constexpr Field<Row> integer(std::string_view name, std::int32_t Row::*m) {
  return {Field<Row>::Integer, name, nullptr, m};
}
template <typename Row> constexpr Field<Row> boolean(std::string_view name, bool Row::*m, bool absent) {
  return {Field<Row>::Boolean, name, nullptr, nullptr, m, -1, absent};
}

// The attributes of TABLE, in written order.
struct AttributeName {
  std::string_view text;
  qvdbres::NamePattern first = qvdbres::MakePattern(text, false);
  qvdbres::NamePattern later = qvdbres::MakePattern(text, true);
};
constexpr AttributeName kName{"NAME"}, kResIndex{"RESINDEX"}, kDisplayName{"DISPLAYNAME"},
    kHeaderSign{"HEADERSIGN"}, kItemCount{"ITEMCOUNT"}, kIndexCount{"INDEXCOUNT"},
    kConstraintCount{"CONSTRAINTCOUNT"}, kValid{"VALID"}, kPkName{"PKNAME"}, kPk{"PK"}, kVersion{"VERSION"},
    kCreateSign{"CREATESIGN"}, kCreateTime{"CREATETIME"}, kLastUpdateTime{"LASTUPDATETIME"},
    kLastUpdateSign{"LASTUPDATESIGN"};

template <const AttributeName &Name> RawValue attribute(AttributeReader &attributes) {
  return attributes.Get<Name.first, Name.later>(Name.text);
}

using C = TqvResRecordInfo;
using I = TqvResIndexItemInfo;
using K = TqvResConstraintItemInfo;

constexpr Field<C> kColumnFields[] = {
    boolean<C>("VALID", &C::Valid, true),
    itemName<C>("NAME"),
    text<C>("DISPLAYNAME", &C::DisplayName),
    boolean<C>("ISPK", &C::IsPk, false),
    integer<C>("INDEX", &C::Index),
    text<C>("TYPENAME", &C::TypeName),
    integer<C>("PRECISION", &C::Precision),
    integer<C>("SCALE", &C::Scale),
    integer<C>("LENGTH", &C::Length),
    boolean<C>("ALLOWNULL", &C::AllowNull, true),
    boolean<C>("IDENTITY", &C::Identity, false),
    boolean<C>("VISIBLE", &C::Visible, true),
    text<C>("DEFAULT", &C::Default),
    text<C>("REMARK", &C::Remark),
    text<C>("OLDCOLUMNNAME", &C::OldColumnName),
    integer<C>("DISPLAYWIDTH", &C::DisplayWidth),
    text<C>("PICKLIST", &C::PickList),
    text<C>("SOURCE", &C::Source),
    text<C>("SOURCEITEMS", &C::SourceItems),
    text<C>("DESTITEMS", &C::DestItems),
    text<C>("RESERVED1", &C::Reserved1),
    text<C>("RESERVED2", &C::Reserved2),
    text<C>("RESERVED3", &C::Reserved3),
    text<C>("RESERVED4", &C::Reserved4),
    text<C>("RESERVED5", &C::Reserved5),
    text<C>("RESERVED6", &C::Reserved6),
    text<C>("RESERVED7", &C::Reserved7),
};

constexpr Field<I> kIndexFields[] = {
    boolean<I>("VALID", &I::Valid, true),
    text<I>("TABLENAME", &I::TableName),
    text<I>("INDEXNAME", &I::IndexName),
    boolean<I>("PRIMARYKEY", &I::PrimaryKey, false),
    boolean<I>("CONSTRAINT", &I::Constraint, false),
    boolean<I>("UNIQUE", &I::Unique, false),
    boolean<I>("CLUSTERED", &I::Clustered, false),
    integer<I>("INDEXTYPE", &I::IndexType),
    boolean<I>("AUTOUPDATE", &I::AutoUpdate, false),
    integer<I>("NULLCOLLATION", &I::NullCollation),
    integer<I>("ORDINALPOSITION", &I::OrdinalPosition),
    text<I>("COLUMNNAME", &I::ColumnName),
    integer<I>("COLLATION", &I::Collation),
    integer<I>("CARDINALITY", &I::Cardinality),
    boolean<I>("INTEGRATED", &I::Integrated, false),
    text<I>("REMARK", &I::Remark),
};

constexpr Field<K> kConstraintFields[] = {
    boolean<K>("VALID", &K::Valid, true),    text<K>("TABLENAME", &K::TableName),
    text<K>("PKTABLENAME", &K::PkTableName), text<K>("PKCOLUMNNAME", &K::PkColumnName),
    text<K>("FKTABLENAME", &K::FkTableName), text<K>("FKCOLUMNNAME", &K::FkColumnName),
    integer<K>("ORDINAL", &K::Ordinal),      text<K>("UPDATERULE", &K::UpdateRule),
    text<K>("DELETERULE", &K::DeleteRule),   text<K>("PKNAME", &K::PkName),
    text<K>("FKNAME", &K::FkName),           integer<K>("DEFERRABILITY", &K::Deferrability),
    text<K>("REMARK", &K::Remark),
};

// Builds a raw attribute text as SetAttribute does for new attributes of a new element:
// name="escaped value", separated by one blank.
class AttributeWriter {
public:
  AttributeWriter() { text_.reserve(1024); }

  void Add(std::string_view name, std::string_view value) {
    bool plain = true;
    for (char c : value)
      plain &= !kNeedsEscape[static_cast<unsigned char>(c)];
    if (!text_.empty())
      text_ += ' ';
    text_.append(name).append("=\"", 2);
    if (plain)
      text_.append(value);
    else
      text_.append(XMLEscape(value));
    text_ += '"';
  }
  void Add(std::string_view name, const std::string &value) { Add(name, std::string_view(value)); }
  void Add(std::string_view name, const char *value) { Add(name, std::string_view(value)); }
  void Add(std::string_view name, std::int32_t value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    Add(name, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  void Add(std::string_view name, bool value) { Add(name, std::string_view(value ? "1" : "0")); }
  std::string Take() { return std::move(text_); }

private:
  std::string text_;
};

template <typename Row, std::size_t N>
void writeFields(TqvXMLItem &element, const char *tag, const Row &row, const Field<Row> (&fields)[N]) {
  AttributeWriter attributes;
  for (const Field<Row> &field : fields) {
    switch (field.kind) {
    case Field<Row>::Text:
    case Field<Row>::Name:
      attributes.Add(field.name, row.*field.text);
      break;
    case Field<Row>::Integer:
      attributes.Add(field.name, row.*field.integer);
      break;
    case Field<Row>::Boolean:
      attributes.Add(field.name, row.*field.boolean);
      break;
    }
  }
  element.Name = tag;
  element.Attributes = attributes.Take();
}

// One field of a row, everything about it known at compile time.
template <const auto &Fields, std::size_t F, typename Row>
[[gnu::always_inline]] inline void readField(AttributeReader &attributes, Row &row, std::string &name) {
  constexpr const Field<Row> &field = Fields[F];
  const RawValue value = attributes.Get<field.first, field.later>(field.name);
  if constexpr (field.kind == Field<Row>::Text) {
    qvdbres::AssignText(row.*field.text, value);
  } else if constexpr (field.kind == Field<Row>::Name) {
    if (value.escaped()) {
      qvdbres::AssignText(name, value);
      row.SetName(name);
    } else {
      row.SetName(value.text());
    }
  } else if constexpr (field.kind == Field<Row>::Integer) {
    row.*field.integer = qvdbres::ReadInt(value, field.intDefault);
  } else {
    row.*field.boolean = qvdbres::ReadBool(value, field.boolDefault);
  }
}

template <const auto &Fields, typename Row, std::size_t... F>
void readFields(AttributeReader &attributes, Row &row, std::index_sequence<F...>) {
  std::string name;
  (readField<Fields, F>(attributes, row, name), ...);
}

// Reads the fields of a row from its attributes, in written order.
template <const auto &Fields, typename Row> void readFields(AttributeReader &attributes, Row &row) {
  readFields<Fields>(attributes, row, std::make_index_sequence<std::size(Fields)>());
}

void reportProgress(int i, int n) {
  if (ProgressHook)
    ProgressHook(std::string(), static_cast<int>(static_cast<long long>(i) * 100 / n));
}

// The number of elements of a section; an absent section (or table element) holds none.
int sectionSize(const TqvXMLView &view, const TqvXMLView::Element *tableElement, const char *sectionName) {
  const int section = tableElement ? view.ChildByName(*tableElement, sectionName) : -1;
  return section >= 0 ? view[section].ChildCount : 0;
}

// Refuses a count attribute (0 when it is missing) that disagrees with the elements of its
// section: a file whose ITEMCOUNT is lost or wrong must not read as a table with fewer
// columns, which a build would then drop from the live table.
// line: that of the TABLE element, named in the message when known.
void checkCount(const char *attributeName, int count, int held, const char *elementName, int line) {
  if (count != held)
    throw EqvDefinitionError(std::string(attributeName) + " is " + std::to_string(count) +
                             " but the file holds " + std::to_string(held) + " " + elementName + " elements" +
                             (line > 0 ? " (TABLE at line " + std::to_string(line) + ")" : std::string()));
}

// The refusal of a file at a line (0: unknown) for what.
EqvFormatError refusal(int line, const std::string &what) {
  return EqvFormatError("Invalid file format" +
                        (line > 0 ? " at line " + std::to_string(line) : std::string()) + ": " + what);
}

// Refuses an element whose attribute text is not a list of XML attributes, naming its line and
// what was expected.
template <typename LineOf> void checkAttributes(const TqvXMLView::Element &element, LineOf lineOf) {
  try {
    XMLCheckAttributes(element.Attributes);
  } catch (const EqvError &e) {
    throw refusal(lineOf(element), e.what());
  }
}

// Reads an element's fields with read(attributes) and refuses the element (checkAttributes)
// when its attribute text is not a list of XML attributes. The text is checked whole only when
// the reading did not prove it well formed, as it proves the writer's texts; a value whose
// reference names no character is refused with the first fault of the text.
template <typename LineOf, typename Read>
void readElement(const TqvXMLView::Element &element, LineOf lineOf, Read read) {
  std::string fallback;
  AttributeReader attributes(element.Attributes, fallback);
  try {
    read(attributes);
  } catch (const EqvFormatError &) {
    throw;
  } catch (const EqvError &e) {
    checkAttributes(element, lineOf);
    throw refusal(lineOf(element), e.what());
  }
  if (!attributes.ProvedWellFormed()) [[unlikely]]
    checkAttributes(element, lineOf);
}

// The positions of the elements whose attributes are checked as they are read: the TABLE
// element (-1 when none) and the rows of its sections (the children of those, -1 when absent).
struct ReadElsewhere {
  int table;
  std::array<int, 3> sections;
};

// Checks the attributes of the element at position and of everything below it, in document
// order, leaving out those read elsewhere.
template <typename LineOf>
void checkElements(const TqvXMLView &view, int position, bool inSection, const ReadElsewhere &readElsewhere,
                   LineOf lineOf) {
  const TqvXMLView::Element &element = view[position];
  if (!inSection && position != readElsewhere.table)
    checkAttributes(element, lineOf);
  const auto &sections = readElsewhere.sections;
  const bool section = std::find(sections.begin(), sections.end(), position) != sections.end();
  for (int child = element.FirstChild; child >= 0; child = view[child].NextSibling)
    checkElements(view, child, section, readElsewhere, lineOf);
}

// Reads count rows of one section; the section must hold exactly count elements (checkCount).
template <const auto &Fields, typename AddRow, typename LineOf>
void readSection(const TqvXMLView &view, const TqvXMLView::Element *tableElement, const char *sectionName,
                 int count, TqvResInfo &collection, AddRow addRow, LineOf lineOf) {
  if (count <= 0)
    return;
  const int section = tableElement ? view.ChildByName(*tableElement, sectionName) : -1;
  qvAssert(section >= 0 && view[section].ChildCount == count, kUnit,
           "a section of the definition file does not hold the counted elements");
  collection.Reserve(collection.Count() + count);
  int child = view[section].FirstChild;
  for (int i = 0; i < count; ++i, child = view[child].NextSibling) {
    readElement(view[child], lineOf,
                [&](AttributeReader &attributes) { readFields<Fields>(attributes, addRow()); });
    reportProgress(i, count);
  }
}

} // namespace

TqvDBResXMLFiler::TqvDBResXMLFiler(TqvResInfo &resInfo) : TqvResXMLFiler(resInfo) {
  qvAssert(dynamic_cast<TqvResTableInfo *>(&resInfo) != nullptr, kUnit,
           "a definition file can only be read into a table definition");
}

void TqvDBResXMLFiler::ReadTable(TqvXMLReader &reader, TqvResTableInfo &table) {
  ReadTable(reader, table, false);
}

void TqvDBResXMLFiler::ReadDefinition(TqvXMLReader &reader, TqvResTableInfo &table) {
  ReadTable(reader, table, true);
}

void TqvDBResXMLFiler::ReadTable(TqvXMLReader &reader, TqvResTableInfo &table, bool whole) {
  reader.ReadDeclaration();
  // The whole document is read before the table changes, so malformed markup leaves it as it
  // was. The elements are only looked at: a view of the reader's buffer serves.
  TqvXMLView view;
  reader.ReadRoot(view);
  if (whole && view.Root().Name.empty())
    reader.Fail("expected the root element '<QV>', found the end of the file");
  if (whole && !reader.Unclosed().empty()) // a file cut off
    reader.Fail("expected '</" + reader.Unclosed() + ">', found the end of the file");
  if (!SameText(view.Root().Name, "QV")) {
    if (whole)
      throw EqvFormatError("Invalid file format at line " + std::to_string(reader.LineOf(view.Root())) +
                           ": expected the root element '<QV>', found '<" + std::string(view.Root().Name) +
                           ">'");
    return;
  }
  const int tablePosition = view.ChildByName(view.Root(), "TABLE");
  const TqvXMLView::Element *tableElement = tablePosition >= 0 ? &view[tablePosition] : nullptr;
  if (whole && !tableElement)
    throw EqvFormatError("Invalid file format at line " + std::to_string(reader.LineOf(view.Root())) +
                         ": expected a '<TABLE>' element in '<QV>', found none");

  // Every element but the table and its rows is checked first; those are checked as they are
  // read.
  const auto lineOf = [&](const TqvXMLView::Element &element) { return reader.LineOf(element); };
  const auto sectionAt = [&](const char *name) {
    return tableElement ? view.ChildByName(*tableElement, name) : -1;
  };
  checkElements(view, 0, false,
                {tablePosition, {sectionAt("ROWS"), sectionAt("TABLEINDEXS"), sectionAt("TABLECONSTRAINTS")}},
                lineOf);

  TqvResTableHeaderInfo &header = table.Header();
  int itemCount = 0, indexCount = 0, constraintCount = 0;
  TqvXMLView::Element noTable;
  readElement(tableElement ? *tableElement : noTable, lineOf, [&](AttributeReader &attributes) {
    // Read in written order; the caption is set after the rename rule so that it wins.
    header.SetName(qvdbres::Decode(attribute<kName>(attributes)));
    header.ResIndex = qvdbres::ReadInt(attribute<kResIndex>(attributes), 0);
    qvdbres::AssignText(header.DisplayName, attribute<kDisplayName>(attributes));
    qvdbres::AssignText(header.HeaderSign, attribute<kHeaderSign>(attributes));
    itemCount = qvdbres::ReadInt(attribute<kItemCount>(attributes), 0);
    indexCount = qvdbres::ReadInt(attribute<kIndexCount>(attributes), 0);
    constraintCount = qvdbres::ReadInt(attribute<kConstraintCount>(attributes), 0);
    header.LoadedIndexCount = indexCount;
    header.LoadedConstraintCount = constraintCount;
    header.Valid = qvdbres::ReadBool(attribute<kValid>(attributes), true);
    qvdbres::AssignText(header.PkName, attribute<kPkName>(attributes));
    qvdbres::AssignText(header.Pk, attribute<kPk>(attributes));
    qvdbres::AssignText(header.Version, attribute<kVersion>(attributes));
    qvdbres::AssignText(header.CreateSign, attribute<kCreateSign>(attributes));
    qvdbres::AssignText(header.CreateTime, attribute<kCreateTime>(attributes));
    qvdbres::AssignText(header.LastUpdateTime, attribute<kLastUpdateTime>(attributes));
    qvdbres::AssignText(header.LastUpdateSign, attribute<kLastUpdateSign>(attributes));
  });

  // Every count is checked before any row is read, so a refused file adds no rows. The line is
  // only counted for a refusal.
  const auto check = [&](const char *attributeName, int count, const char *sectionName,
                         const char *elementName) {
    const int held = sectionSize(view, tableElement, sectionName);
    if (count != held)
      checkCount(attributeName, count, held, elementName, tableElement ? reader.LineOf(*tableElement) : 0);
  };
  check("ITEMCOUNT", itemCount, "ROWS", "ROW");
  check("INDEXCOUNT", indexCount, "TABLEINDEXS", "INDEX");
  check("CONSTRAINTCOUNT", constraintCount, "TABLECONSTRAINTS", "TABLECONSTRAINT");

  // (Rows are added as AddColumn, AddIndexRow and AddConstraintRow add them. Columns skip
  // the default name: every column's name and caption are read, NAME before DISPLAYNAME, so
  // it would be overwritten.)
  TqvResTableRecordInfo &columns = table.Columns();
  readSection<kColumnFields>(
      view, tableElement, "ROWS", itemCount, columns,
      [&]() -> C & { return static_cast<C &>(columns.AddUnnamed()); }, lineOf);
  TqvResTableIndexInfo &indexes = table.Indexes();
  readSection<kIndexFields>(
      view, tableElement, "TABLEINDEXS", indexCount, indexes,
      [&]() -> I & { return static_cast<I &>(indexes.Add()); }, lineOf);
  TqvResTableConstraintInfo &constraints = table.Constraints();
  readSection<kConstraintFields>(
      view, tableElement, "TABLECONSTRAINTS", constraintCount, constraints,
      [&]() -> K & { return static_cast<K &>(constraints.Add()); }, lineOf);
}

void TqvDBResXMLFiler::WriteTable(TqvXMLWriter &writer, const TqvResTableInfo &table) {
  writer.Formatted = true;
  writer.WriteDeclaration();

  TqvXMLItem root;
  root.Name = "QV";
  {
    AttributeWriter a;
    a.Add("NAME", "QV");
    a.Add("DISPLAYNAME", "QV DEFINE FILE");
    a.Add("TYPE", "DB");
    a.Add("VERSION", "1.0");
    root.Attributes = a.Take();
  }

  const TqvResTableHeaderInfo &header = table.Header();
  TqvXMLItem &tableElement = root.AddChild();
  tableElement.Name = "TABLE";
  {
    AttributeWriter a;
    a.Add("NAME", header.Name);
    a.Add("RESINDEX", header.ResIndex);
    a.Add("DISPLAYNAME", header.DisplayName);
    a.Add("HEADERSIGN", header.HeaderSign);
    a.Add("ITEMCOUNT", static_cast<std::int32_t>(table.ColumnCount()));
    a.Add("INDEXCOUNT", static_cast<std::int32_t>(table.IndexCount()));
    a.Add("CONSTRAINTCOUNT", static_cast<std::int32_t>(table.ConstraintCount()));
    a.Add("VALID", header.Valid);
    a.Add("PKNAME", header.PkName);
    a.Add("PK", header.Pk);
    a.Add("VERSION", header.Version);
    a.Add("CREATESIGN", header.CreateSign);
    a.Add("CREATETIME", header.CreateTime);
    a.Add("LASTUPDATETIME", header.LastUpdateTime);
    a.Add("LASTUPDATESIGN", header.LastUpdateSign);
    tableElement.Attributes = a.Take();
  }

  TqvXMLItem &rows = tableElement.AddChild();
  rows.Name = "ROWS";
  const int columnCount = table.ColumnCount();
  for (int i = 0; i < columnCount; ++i) {
    writeFields(rows.AddChild(), "ROW", table.Column(i), kColumnFields);
    reportProgress(i, columnCount);
  }
  TqvXMLItem &indexes = tableElement.AddChild();
  indexes.Name = "TABLEINDEXS";
  for (int i = 0; i < table.IndexCount(); ++i)
    writeFields(indexes.AddChild(), "INDEX", table.IndexRow(i), kIndexFields);
  TqvXMLItem &constraints = tableElement.AddChild();
  constraints.Name = "TABLECONSTRAINTS";
  for (int i = 0; i < table.ConstraintCount(); ++i)
    writeFields(constraints.AddChild(), "TABLECONSTRAINT", table.ConstraintRow(i), kConstraintFields);

  root.AddChild().Name = "HISTORY";
  writer.WriteDocument(root);
}

void TqvDBResXMLFiler::Read(TqvReader &reader) {
  auto *xmlReader = dynamic_cast<TqvXMLReader *>(&reader);
  qvAssert(xmlReader != nullptr, kUnit, "a definition file is read through the XML reader");
  ReadDefinition(*xmlReader, Table());
}

void TqvDBResXMLFiler::Write(TqvWriter &writer) {
  auto *xmlWriter = dynamic_cast<TqvXMLWriter *>(&writer);
  qvAssert(xmlWriter != nullptr, kUnit, "a definition file is written through the XML writer");
  WriteTable(*xmlWriter, Table());
}
