#include "qvCore/qvDBResXMLFiler.h"

#include "qvCore/qvErrors.h"
#include "qvCore/qvProgress.h"
#include "qvCore/qvSysUtils.h"
#include "qvCore/qvXML.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string_view>

namespace {

const char *const kUnit = "Sources/qvCore/qvDBInfo";

// ---- attribute access ----

// An attribute value as it stands in the file: raw text, and whether it holds character
// references that must be decoded. Kept to 16 bytes so that it travels in registers.
struct RawValue {
  const char *data = nullptr;
  std::uint32_t size = 0;
  bool escaped = false;

  RawValue() = default;
  RawValue(std::string_view text, bool isEscaped)
      : data(text.data()), size(static_cast<std::uint32_t>(text.size())), escaped(isEscaped) {}
  std::string_view text() const { return {data, size}; }
};

std::string decode(RawValue value) {
  return value.escaped ? XMLUnescape(value.text()) : std::string(value.text());
}

void assignText(std::string &target, RawValue value) {
  if (value.size == 0)
    target.clear();
  else if (value.escaped)
    target = XMLUnescape(value.text());
  else
    target.assign(value.data, value.size);
}

// Signed decimal ("$" hexadecimal and the other forms of TryStrToInt also accepted); the
// default for anything else.
std::int32_t readInt(RawValue value, std::int32_t defaultValue) {
  if (!value.escaped && value.size > 0) {
    // The written form: an optional "-" and up to nine digits.
    if (value.size <= 10) {
      const bool negative = value.data[0] == '-';
      std::size_t k = negative ? 1 : 0;
      std::int32_t number = 0;
      bool digits = k < value.size;
      for (; k < value.size && digits; ++k) {
        const unsigned d = static_cast<unsigned char>(value.data[k]) - '0';
        digits = d <= 9;
        number = number * 10 + static_cast<std::int32_t>(d);
      }
      if (digits && (value.size - (negative ? 1 : 0)) <= 9)
        return negative ? -number : number;
    }
    std::int32_t number = 0;
    const char *end = value.data + value.size;
    auto [ptr, ec] = std::from_chars(value.data, end, number);
    if (ec == std::errc() && ptr == end)
      return number;
  }
  int parsed = 0;
  return TryStrToInt(decode(value), parsed) ? parsed : defaultValue;
}

// Any number (0 false, other values true), or True/False in any case; the default for
// anything else.
bool readBool(RawValue value, bool defaultValue) {
  if (value.size == 1 && (value.data[0] == '0' || value.data[0] == '1'))
    return value.data[0] == '1';
  const std::string text = decode(value);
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

// An attribute name followed by =" packed into 8-byte words, for a quick comparison with
// the text at the cursor in the letter case the writer uses.
struct NamePattern {
  std::uint64_t words[3] = {};
  std::uint64_t masks[3] = {};
  std::size_t size = 0; // the name's length + 2
};

constexpr NamePattern makePattern(std::string_view name) {
  NamePattern pattern;
  pattern.size = name.size() + 2;
  for (std::size_t k = 0; k < pattern.size && k < 24; ++k) {
    const char c = k < name.size() ? name[k] : (k == name.size() ? '=' : '"');
    pattern.words[k / 8] |= std::uint64_t(static_cast<unsigned char>(c)) << (8 * (k % 8));
    pattern.masks[k / 8] |= std::uint64_t(0xFF) << (8 * (k % 8));
  }
  return pattern;
}

// Reads the attributes of one element at a time, with the result of
// TqvXMLItem::GetAttribute (the first name="value" at the start of the text or after a
// blank, outside quoted values, name ignoring case) but in one pass over the text when the
// lookups follow the written order: a cursor walks the text, and an attribute found at the
// cursor is consumed. The attributes before the cursor were consumed by lookups of other
// names, so a match at the cursor is the first match in the text. Anything else (another
// order, an absent attribute, text of other shapes) is searched for by GetAttribute.
class AttributeReader {
public:
  void Reset(const TqvXMLItem &item) {
    item_ = &item;
    text_ = item.Attributes;
    cursor_ = 0;
  }

  // The value of name; empty when it is absent. (An empty value and an absent attribute
  // read alike: every kind of field takes its default for both.)
  RawValue Get(std::string_view name) { return Get(name, nullptr); }

  // With the name's pattern, the common case costs a few word comparisons.
  RawValue Get(std::string_view name, const NamePattern *pattern) {
    RawValue value;
    if (takeAtCursor(name, pattern, value)) [[likely]]
      return value;
    return search(name);
  }

private:
  static bool sameChar(char a, char b) {
    if (a == b)
      return true;
    const char la = (a >= 'A' && a <= 'Z') ? static_cast<char>(a + 32) : a;
    const char lb = (b >= 'A' && b <= 'Z') ? static_cast<char>(b + 32) : b;
    return la == lb;
  }

  [[gnu::noinline]] RawValue search(std::string_view name) {
    fallback_ = item_->GetAttribute(name);
    return RawValue(fallback_, false);
  }

  static bool matchesPattern(const char *text, const NamePattern &pattern) {
    for (std::size_t w = 0; w * 8 < pattern.size; ++w) {
      std::uint64_t word;
      std::memcpy(&word, text + 8 * w, 8);
      if ((word & pattern.masks[w]) != pattern.words[w])
        return false;
    }
    return true;
  }

  bool takeAtCursor(std::string_view name, const NamePattern *pattern, RawValue &value) {
    const char *const text = text_.data();
    const std::size_t n = text_.size();
    std::size_t i = cursor_;
    if (i > 0) { // a later attribute must follow a blank
      if (i >= n || text[i] != ' ')
        return false;
      do
        ++i;
      while (i < n && text[i] == ' ');
    }
    const std::size_t length = name.size();
    if (n - i < length + 2)
      return false;
    // Files keep the written letter case; any other case is compared letter by letter.
    if (!(pattern && n - i >= 24 && matchesPattern(text + i, *pattern))) {
      for (std::size_t k = 0; k < length; ++k)
        if (!sameChar(text[i + k], name[k]))
          return false;
      if (text[i + length] != '=' || text[i + length + 1] != '"')
        return false;
    }
    i += length + 2;
    const std::size_t start = i;
    bool escaped = false;
    // The closing quote, and whether a "&" comes before it, eight bytes at a time. The
    // lowest flagged byte of each test is exact (flags above it may be borrows).
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    auto flagged = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    bool closed = false;
    while (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text + i, 8);
      const std::uint64_t quotes = flagged(word ^ (ones * '"'));
      const std::uint64_t amps = flagged(word ^ (ones * '&'));
      if (quotes) {
        escaped |= amps != 0 && std::countr_zero(amps) < std::countr_zero(quotes);
        i += static_cast<std::size_t>(std::countr_zero(quotes)) / 8;
        closed = true;
        break;
      }
      escaped |= amps != 0;
      i += 8;
    }
    if (!closed) {
      while (i < n && text[i] != '"') {
        escaped |= text[i] == '&';
        ++i;
      }
      if (i == n)
        return false; // no closing quote: as GetAttribute reads it
    }
    value = RawValue(std::string_view(text + start, i - start), escaped);
    cursor_ = i + 1;
    return true;
  }

  const TqvXMLItem *item_ = nullptr;
  std::string_view text_;
  std::size_t cursor_ = 0;
  std::string fallback_;
};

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
  NamePattern pattern = makePattern(name);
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

using C = TqvResRecordInfo;
using I = TqvResIndexItemInfo;
using K = TqvResConstraintItemInfo;

const Field<C> kColumnFields[] = {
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

template <typename Row, std::size_t N>
void readFields(AttributeReader &attributes, Row &row, const Field<Row> (&fields)[N]) {
  std::string name;
  for (const Field<Row> &field : fields) {
    const RawValue value = attributes.Get(field.name, &field.pattern);
    switch (field.kind) {
    case Field<Row>::Text:
      assignText(row.*field.text, value);
      break;
    case Field<Row>::Name:
      assignText(name, value);
      row.SetName(name);
      break;
    case Field<Row>::Integer:
      row.*field.integer = readInt(value, field.intDefault);
      break;
    case Field<Row>::Boolean:
      row.*field.boolean = readBool(value, field.boolDefault);
      break;
    }
  }
}

void reportProgress(int i, int n) {
  if (ProgressHook)
    ProgressHook(std::string(), static_cast<int>(static_cast<long long>(i) * 100 / n));
}

// Reads count rows of one section; the section must hold exactly count elements.
template <typename Row, std::size_t N, typename AddRow>
void readSection(TqvXMLItem &tableElement, const char *sectionName, int count, TqvResInfo &collection,
                 const Field<Row> (&fields)[N], AddRow addRow) {
  if (count <= 0)
    return;
  TqvXMLItem &section = tableElement.ChildByName(sectionName);
  qvAssert(section.ChildCount() == count, kUnit);
  collection.Reserve(collection.Count() + count);
  AttributeReader attributes;
  for (int i = 0; i < count; ++i) {
    attributes.Reset(section.Child(i));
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

  AttributeReader attributes;
  attributes.Reset(tableElement);
  auto textOf = [&](std::string_view name) { return decode(attributes.Get(name)); };
  auto intOf = [&](std::string_view name, std::int32_t def) { return readInt(attributes.Get(name), def); };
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
  header.Valid = readBool(attributes.Get("VALID"), true);
  header.PkName = textOf("PKNAME");
  header.Pk = textOf("PK");
  header.Version = textOf("VERSION");
  header.CreateSign = textOf("CREATESIGN");
  header.CreateTime = textOf("CREATETIME");
  header.LastUpdateTime = textOf("LASTUPDATETIME");
  header.LastUpdateSign = textOf("LASTUPDATESIGN");

  readSection(tableElement, "ROWS", itemCount, table.Columns(), kColumnFields,
              [&]() -> C & { return table.AddColumn(); });
  readSection(tableElement, "TABLEINDEXS", indexCount, table.Indexes(), kIndexFields,
              [&]() -> I & { return table.AddIndexRow(); });
  readSection(tableElement, "TABLECONSTRAINTS", constraintCount, table.Constraints(), kConstraintFields,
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
