#include "qvCore/qvDBResXMLFiler.h"

#include "qvCore/qvErrors.h"
#include "qvCore/qvProgress.h"
#include "qvCore/qvSysUtils.h"
#include "qvCore/qvXML.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <variant>
#include <vector>

namespace {

const char *const kUnit = "Sources/qvCore/qvDBInfo";

// ---- value encodings ----

std::int32_t readInt(std::string_view text, std::int32_t defaultValue) {
  int parsed = 0;
  return TryStrToInt(text, parsed) ? parsed : defaultValue;
}

// Any number (0 false, other values true), or True/False in any case.
bool readBool(std::string_view text, bool defaultValue) {
  int number = 0;
  if (TryStrToInt(text, number))
    return number != 0;
  if (SameText(text, "True"))
    return true;
  if (SameText(text, "False"))
    return false;
  const std::string trimmed = Trim(text);
  double real = 0;
  const char *end = trimmed.data() + trimmed.size();
  auto [ptr, ec] = std::from_chars(trimmed.data(), end, real);
  if (!trimmed.empty() && ec == std::errc() && ptr == end)
    return real != 0;
  return defaultValue;
}

// ---- attribute access ----

// Reads the attributes of one element. The raw attribute text is split once into
// name="value" pairs; lookups that follow the written order find their pair at a cursor,
// so a row costs one pass over its text instead of one search per attribute. The result
// is that of TqvXMLItem::GetAttribute: the first pair whose name matches, ignoring case.
// Text outside the plain name="value" form is left to GetAttribute itself.
class AttributeReader {
public:
  explicit AttributeReader(const TqvXMLItem &item) : item_(item) { plain_ = split(item.Attributes); }

  // The unescaped value of name; empty when it is absent. (An empty value and an absent
  // attribute read alike: every kind of field takes its default for both.)
  std::string Get(std::string_view name) {
    if (!plain_)
      return item_.GetAttribute(name);
    const Pair *pair = find(name);
    if (!pair)
      return {};
    if (pair->value.find('&') == std::string_view::npos)
      return std::string(pair->value);
    return XMLUnescape(pair->value);
  }

private:
  struct Pair {
    std::string_view name;
    std::string_view value; // raw, escaped
  };

  // Splits text of the form: name="value" separated by blanks. False when the text has any
  // other shape (other separators, unquoted values ...).
  bool split(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
      if (text[i] == ' ') {
        ++i;
        continue;
      }
      if (i > 0 && text[i - 1] != ' ')
        return false; // GetAttribute only finds names that follow a blank
      const std::size_t nameStart = i;
      while (i < n && text[i] != '=' && text[i] != ' ' && text[i] != '"')
        ++i;
      if (i == nameStart || i + 1 >= n || text[i] != '=' || text[i + 1] != '"')
        return false;
      const std::string_view name = text.substr(nameStart, i - nameStart);
      i += 2;
      const std::size_t valueEnd = text.find('"', i);
      if (valueEnd == std::string_view::npos)
        return false;
      pairs_.push_back({name, text.substr(i, valueEnd - i)});
      i = valueEnd + 1;
    }
    return true;
  }

  // Pairs before the cursor were all taken, in order, by earlier lookups of other names,
  // so a match at the cursor is the first match. Anything else falls back to a full scan.
  const Pair *find(std::string_view name) {
    if (inOrder_ && cursor_ < pairs_.size() && SameText(pairs_[cursor_].name, name))
      return &pairs_[cursor_++];
    for (std::size_t i = 0; i < pairs_.size(); ++i)
      if (pairs_[i].name.size() == name.size() && SameText(pairs_[i].name, name)) {
        inOrder_ = false;
        return &pairs_[i];
      }
    return nullptr;
  }

  const TqvXMLItem &item_;
  std::vector<Pair> pairs_;
  std::size_t cursor_ = 0;
  bool inOrder_ = true;
  bool plain_ = true;
};

// ---- the attributes of the three row kinds, in written order ----

template <typename Row> struct Field {
  using Member = std::variant<std::string Row::*, std::int32_t Row::*, bool Row::*>;
  const char *name;
  Member member;
  std::int32_t intDefault = -1; // for integers
  bool boolDefault = false;     // for booleans
};

// Defaults: text empty, integers -1, booleans as given.
template <typename Row> Field<Row> text(const char *name, std::string Row::*m) { return {name, m}; }
template <typename Row> Field<Row> integer(const char *name, std::int32_t Row::*m) { return {name, m, -1}; }
template <typename Row> Field<Row> boolean(const char *name, bool Row::*m, bool def) { return {name, m, -1, def}; }

using C = TqvResRecordInfo;
using I = TqvResIndexItemInfo;
using K = TqvResConstraintItemInfo;

// NAME is read through the rename rule; it is handled apart from these lists.
const Field<C> kColumnFields[] = {
    boolean<C>("VALID", &C::Valid, true),
    text<C>("NAME", &C::Name),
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

const Field<I> kIndexFields[] = {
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

const Field<K> kConstraintFields[] = {
    boolean<K>("VALID", &K::Valid, true),
    text<K>("TABLENAME", &K::TableName),
    text<K>("PKTABLENAME", &K::PkTableName),
    text<K>("PKCOLUMNNAME", &K::PkColumnName),
    text<K>("FKTABLENAME", &K::FkTableName),
    text<K>("FKCOLUMNNAME", &K::FkColumnName),
    integer<K>("ORDINAL", &K::Ordinal),
    text<K>("UPDATERULE", &K::UpdateRule),
    text<K>("DELETERULE", &K::DeleteRule),
    text<K>("PKNAME", &K::PkName),
    text<K>("FKNAME", &K::FkName),
    integer<K>("DEFERRABILITY", &K::Deferrability),
    text<K>("REMARK", &K::Remark),
};

// Builds a raw attribute text as SetAttribute does for new attributes of a new element:
// name="escaped value", separated by one blank.
class AttributeWriter {
public:
  void Add(const char *name, std::string_view value) {
    if (!text_.empty())
      text_ += ' ';
    text_ += name;
    text_ += "=\"";
    if (value.find_first_of("\n\r\"&<>") == std::string_view::npos)
      text_ += value;
    else
      text_ += XMLEscape(value);
    text_ += '"';
  }
  void Add(const char *name, const std::string &value) { Add(name, std::string_view(value)); }
  void Add(const char *name, const char *value) { Add(name, std::string_view(value)); }
  void Add(const char *name, std::int32_t value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    Add(name, std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
  }
  void Add(const char *name, bool value) { Add(name, std::string_view(value ? "1" : "0")); }
  std::string Take() { return std::move(text_); }

private:
  std::string text_;
};

template <typename Row, std::size_t N>
void writeFields(TqvXMLItem &element, const char *tag, const Row &row, const Field<Row> (&fields)[N]) {
  AttributeWriter attributes;
  for (const Field<Row> &field : fields)
    std::visit([&](auto member) { attributes.Add(field.name, row.*member); }, field.member);
  element.Name = tag;
  element.Attributes = attributes.Take();
}

template <typename Row, std::size_t N>
void readFields(AttributeReader &attributes, Row &row, const Field<Row> (&fields)[N]) {
  for (const Field<Row> &field : fields) {
    const std::string value = attributes.Get(field.name);
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(row.*member)>;
          if constexpr (std::is_same_v<T, std::string>) {
            if (member == static_cast<std::string Row::*>(&Row::Name))
              row.SetName(value);
            else
              row.*member = value;
          } else if constexpr (std::is_same_v<T, bool>) {
            row.*member = readBool(value, field.boolDefault);
          } else {
            row.*member = readInt(value, field.intDefault);
          }
        },
        field.member);
  }
}

void reportProgress(int i, int n) {
  if (ProgressHook)
    ProgressHook(std::string(), static_cast<int>(static_cast<long long>(i) * 100 / n));
}

// Reads count rows of one section; the section must hold exactly count elements.
template <typename Row, std::size_t N, typename AddRow>
void readSection(TqvXMLItem &tableElement, const char *sectionName, int count, const Field<Row> (&fields)[N],
                 AddRow addRow) {
  if (count <= 0)
    return;
  TqvXMLItem &section = tableElement.ChildByName(sectionName);
  qvAssert(section.ChildCount() == count, kUnit);
  for (int i = 0; i < count; ++i) {
    AttributeReader attributes(section.Child(i));
    readFields(attributes, addRow(), fields);
    reportProgress(i, count);
  }
}

} // namespace

TqvDBResXMLFiler::TqvDBResXMLFiler(TqvResInfo &resInfo) : TqvResXMLFiler(resInfo) {
  qvAssert(dynamic_cast<TqvResTableInfo *>(&resInfo) != nullptr, kUnit);
}

void TqvDBResXMLFiler::ReadTable(TqvXMLReader &reader, TqvResTableInfo &table) {
  reader.ReadDeclaration();
  TqvXMLItem root;
  reader.ReadRoot(root, true);
  if (!SameText(root.Name, "QV"))
    return;
  TqvXMLItem &tableElement = root.ChildByName("TABLE");

  AttributeReader attributes(tableElement);
  auto textOf = [&](const char *name) { return attributes.Get(name); };
  auto intOf = [&](const char *name, std::int32_t def) { return readInt(attributes.Get(name), def); };
  TqvResTableHeaderInfo &header = table.Header();
  // Read in written order; the caption is set after the rename rule so that it wins.
  header.SetName(textOf("NAME"));
  header.ResIndex = intOf("RESINDEX", 0);
  header.DisplayName = textOf("DISPLAYNAME");
  header.HeaderSign = textOf("HEADERSIGN");
  const int itemCount = intOf("ITEMCOUNT", 0);
  const int indexCount = intOf("INDEXCOUNT", 0);
  const int constraintCount = intOf("CONSTRAINTCOUNT", 0);
  header.LoadedIndexCount = indexCount;
  header.LoadedConstraintCount = constraintCount;
  header.Valid = readBool(textOf("VALID"), true);
  header.PkName = textOf("PKNAME");
  header.Pk = textOf("PK");
  header.Version = textOf("VERSION");
  header.CreateSign = textOf("CREATESIGN");
  header.CreateTime = textOf("CREATETIME");
  header.LastUpdateTime = textOf("LASTUPDATETIME");
  header.LastUpdateSign = textOf("LASTUPDATESIGN");

  readSection(tableElement, "ROWS", itemCount, kColumnFields, [&]() -> C & { return table.AddColumn(); });
  readSection(tableElement, "TABLEINDEXS", indexCount, kIndexFields, [&]() -> I & { return table.AddIndexRow(); });
  readSection(tableElement, "TABLECONSTRAINTS", constraintCount, kConstraintFields,
              [&]() -> K & { return table.AddConstraintRow(); });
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
  qvAssert(xmlReader != nullptr, kUnit);
  ReadTable(*xmlReader, Table());
}

void TqvDBResXMLFiler::Write(TqvWriter &writer) {
  auto *xmlWriter = dynamic_cast<TqvXMLWriter *>(&writer);
  qvAssert(xmlWriter != nullptr, kUnit);
  WriteTable(*xmlWriter, Table());
}
