/*
 * Converts values between PostgreSQL's text forms and the program's, in both directions.
 * ResultRows calls DescribeType once per column to fill in the field's ADO metadata and get its
 * ValueForm, then decodes each non-NULL cell with ReadText according to that form. For COPY loads,
 * AppendCopyValue writes each value in COPY's text form, choosing the output by the variant's
 * alternative and the target column's form. ReadCopyField works the other way, splitting and
 * unescaping one tab-separated field of an exported line. The helpers in the unnamed namespace do
 * the hex, escaping and number formatting that both directions share.
 */
#include "qvADO/postgres/qvPgValues.h"

#include "qvADO/postgres/qvPgTypeOids.h"

#include <libpq-fe.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <variant>

namespace qvpg {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// Gives the digit value of c in either case, or -1 when c is not a hex digit; callers treat a
// negative result as the end of a valid escape or as bad input.
int hexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Grows out once, then writes two lowercase digits per byte, high nibble first, so the byte 0xA5
// becomes "a5".
void appendHex(std::string &out, const unsigned char *data, std::size_t size) {
  const std::size_t at = out.size();
  out.resize(at + size * 2);
  char *p = out.data() + at;
  for (std::size_t i = 0; i < size; ++i) {
    *p++ = hexDigits[data[i] >> 4];
    *p++ = hexDigits[data[i] & 15];
  }
}

// The bytes COPY's text form escapes: the backslash, tab, line feed and carriage return.
constexpr bool isSpecial(unsigned char c) {
  return c == '\\' || c == '\t' || c == '\n' || c == '\r';
}

// Text with COPY's special characters escaped.
void appendEscaped(std::string &out, std::string_view text) {
  // from marks the start of the run not yet copied; plain runs are appended whole, and each
  // special byte becomes a backslash plus a letter, so a tab between "a" and "b" comes out as a,
  // backslash, t, b.
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!isSpecial(c))
      continue;
    out.append(text.data() + from, i - from);
    out += '\\';
    out += c == '\\' ? '\\' : c == '\t' ? 't' : c == '\n' ? 'n' : 'r';
    from = i + 1;
  }
  out.append(text.data() + from, text.size() - from);
}

template <class Number> void appendNumber(std::string &out, Number value) {
  // With no format argument, to_chars writes the shortest text that reads back to the same value;
  // 64 characters hold any int64 or double, and result.ptr marks where the text ends.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void appendDouble(std::string &out, double value) {
  // NaN and the infinities are written in the spellings PostgreSQL itself uses, rather than passed
  // to to_chars.
  if (std::isnan(value))
    out += "NaN";
  else if (std::isinf(value))
    out += value > 0 ? "Infinity" : "-Infinity";
  else
    appendNumber(out, value);
}

// Bytea's hex form as COPY carries it: "\x" with its backslash escaped.
void appendBytea(std::string &out, const unsigned char *data, std::size_t size) {
  // Writes four characters: two backslashes and an x. After COPY unescapes the field, the server
  // sees "\x" followed by the hex digits, so the bytes 1 and 255 arrive as \x01ff.
  out += "\\\\x";
  appendHex(out, data, size);
}

} // namespace

ValueForm DescribeType(unsigned oid, int modifier, TqvFieldInfo &field) {
  // For character and numeric types the modifier is the declared value plus 4, and -1 means none,
  // which gives size 0; varchar(20) has modifier 24 and so size 20.
  const int size = modifier >= 4 ? modifier - 4 : 0;
  switch (oid) {
  case typeoid::Bool:
    field.Type = qvado::adBoolean;
    return ValueForm::Boolean;
  case typeoid::Bytea:
    field.Type = qvado::adLongVarBinary;
    return ValueForm::Binary;
  case typeoid::Int2:
    field.Type = qvado::adSmallInt;
    field.Precision = 5;
    return ValueForm::Integer;
  case typeoid::Int4:
    field.Type = qvado::adInteger;
    field.Precision = 10;
    return ValueForm::Integer;
  case typeoid::Int8:
  case typeoid::Oid:
    field.Type = qvado::adBigInt;
    field.Precision = 19;
    return ValueForm::Integer;
  case typeoid::Float4:
    field.Type = qvado::adSingle;
    field.Precision = 7;
    return ValueForm::Double;
  case typeoid::Float8:
    field.Type = qvado::adDouble;
    field.Precision = 15;
    return ValueForm::Double;
  case typeoid::Numeric:
    field.Type = qvado::adNumeric;
    if (modifier >= 4) {
      // numeric(10,2) has modifier ((10 << 16) | 2) + 4, so the high half of size gives precision
      // 10 and the low half gives scale 2. Without a modifier, the precision and scale stay as
      // field already had them.
      field.Precision = (size >> 16) & 0xffff;
      field.NumericScale = size & 0xffff;
    }
    return ValueForm::Decimal;
  case typeoid::Date:
    field.Type = qvado::adDBDate;
    field.DefinedSize = 10;
    return ValueForm::Text;
  case typeoid::Time:
    field.Type = qvado::adDBTime;
    return ValueForm::Text;
  case typeoid::Timestamp:
  case typeoid::Timestamptz:
    field.Type = qvado::adDBTimeStamp;
    return ValueForm::Text;
  case typeoid::Bpchar:
  case typeoid::Char:
    field.Type = qvado::adWChar;
    // Type 18 holds a single byte, so its size is 1; bpchar takes its declared length, or 0 when
    // none is declared.
    field.DefinedSize = oid == typeoid::Char ? 1 : size;
    return ValueForm::Text;
  case typeoid::Varchar:
    field.Type = qvado::adVarWChar;
    field.DefinedSize = size;
    return ValueForm::Text;
  case typeoid::Name:
    field.Type = qvado::adVarWChar;
    field.DefinedSize = 63;
    return ValueForm::Text;
  case typeoid::Uuid:
    field.Type = qvado::adVarWChar;
    field.DefinedSize = 36;
    return ValueForm::Text;
  default: // text, json, intervals and every other type: their text
    field.Type = qvado::adLongVarWChar;
    return ValueForm::Text;
  }
}

TqvVariant ReadText(std::string_view text, ValueForm form) {
  switch (form) {
  case ValueForm::Integer: {
    std::int64_t value = 0;
    // A value becomes an integer only when the whole text parses as int64. A partial parse such as
    // "12a", or an overflow, falls through and is returned as text.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size())
      return TqvVariant(value);
    break;
  }
  case ValueForm::Boolean:
    // Any text other than "t" or "true" reads as false.
    return TqvVariant(text == "t" || text == "true");
  case ValueForm::Double: {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size())
      return TqvVariant(value);
    break;
  }
  case ValueForm::Binary:
    // The hex form is "\x" followed by two digits per byte, so its length is even: "\x0aff" gives
    // 2 bytes and "\x" alone gives none. An odd length or a bad digit gives the raw text as bytes.
    if (text.size() >= 2 && text[0] == '\\' && text[1] == 'x' && text.size() % 2 == 0) {
      TqvBytes bytes(text.size() / 2 - 1);
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int high = hexValue(text[2 + 2 * i]), low = hexValue(text[3 + 2 * i]);
        if (high < 0 || low < 0)
          return TqvVariant(TqvBytes(text.begin(), text.end()));
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
      }
      return TqvVariant(std::move(bytes));
    }
    return TqvVariant(TqvBytes(text.begin(), text.end()));
  // Decimal and Text values stay text, so numeric values keep every digit.
  default:
    break;
  }
  return TqvVariant(std::string(text));
}

std::unique_ptr<TqvRecordset> ResultRows(pg_result *result) {
  auto rows = std::make_unique<TqvRecordset>();
  const int fields = PQnfields(result);
  // Holds each column's form, so that every cell is decoded by its own column's form without
  // describing the type again.
  std::vector<ValueForm> forms;
  for (int f = 0; f < fields; ++f) {
    TqvFieldInfo field;
    field.Name = PQfname(result, f);
    forms.push_back(DescribeType(PQftype(result, f), PQfmod(result, f), field));
    rows->AddField(std::move(field));
  }
  const int count = PQntuples(result);
  for (int r = 0; r < count; ++r) {
    std::vector<TqvVariant> values(static_cast<std::size_t>(fields));
    // NULL cells are skipped and stay as default-constructed variants; the length comes from
    // PQgetlength rather than from a terminator.
    for (int f = 0; f < fields; ++f)
      if (!PQgetisnull(result, r, f))
        values[std::size_t(f)] =
            ReadText(std::string_view(PQgetvalue(result, r, f), std::size_t(PQgetlength(result, r, f))),
                     forms[std::size_t(f)]);
    rows->AppendRow(std::move(values));
  }
  return rows;
}

void AppendCopyValue(std::string &out, const TqvVariant &value, ValueForm form) {
  std::visit(
      [&](const auto &v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out += "\\N";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += form == ValueForm::Boolean ? (v ? "t" : "f") : (v ? "1" : "0");
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          // An int64 going into a boolean column becomes "t" for any nonzero value, so both 2 and
          // -1 give "t".
          if (form == ValueForm::Boolean)
            out += v != 0 ? "t" : "f";
          else
            appendNumber(out, v);
        } else if constexpr (std::is_same_v<T, double>) {
          appendDouble(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          if (form == ValueForm::Binary)
            appendBytea(out, reinterpret_cast<const unsigned char *>(v.data()), v.size());
          else
            appendEscaped(out, v);
        } else {
          // Any alternative left over is taken as a sequence of unsigned char.
          if (form == ValueForm::Binary)
            appendBytea(out, v.data(), v.size());
          else
            appendEscaped(out, std::string_view(reinterpret_cast<const char *>(v.data()), v.size()));
        }
      },
      value.value());
}

bool ReadCopyField(std::string_view line, std::size_t &pos, std::string &field) {
  // A field ends at the next tab or at the end of the line. pos moves one past that point, so
  // after the last field it is line.size() + 1. For example, "1", a tab, then \N gives "1" and
  // then false.
  std::size_t end = line.find('\t', pos);
  if (end == std::string_view::npos)
    end = line.size();
  const std::string_view raw = line.substr(pos, end - pos);
  pos = end + 1;
  if (raw == "\\N")
    return false;
  field.clear();
  // Text with no backslash needs no unescaping and is copied as it stands.
  if (raw.find('\\') == std::string_view::npos) {
    field.assign(raw);
    return true;
  }
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // A backslash at the very end of the field has nothing to escape and is kept literally.
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      field += raw[i];
      continue;
    }
    const char c = raw[++i];
    switch (c) {
    case 'b':
      field += '\b';
      break;
    case 'f':
      field += '\f';
      break;
    case 'n':
      field += '\n';
      break;
    case 'r':
      field += '\r';
      break;
    case 't':
      field += '\t';
      break;
    case 'v':
      field += '\v';
      break;
    case 'x':
      // \x takes one or two hex digits, so "\x4" gives byte 4 and "\x41" gives 'A'; an x with no
      // digit after it stands for itself.
      if (i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0) {
        int byte = hexValue(raw[++i]);
        if (i + 1 < raw.size() && hexValue(raw[i + 1]) >= 0)
          byte = byte * 16 + hexValue(raw[++i]);
        field += char(byte);
      } else {
        field += c;
      }
      break;
    default:
      // An octal escape takes up to three digits, so backslash-101 gives byte 65. Any other
      // escaped character, including a backslash, stands for itself.
      if (c >= '0' && c <= '7') {
        int byte = c - '0';
        for (int n = 0; n < 2 && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7'; ++n)
          byte = byte * 8 + (raw[++i] - '0');
        field += char(byte);
      } else {
        field += c;
      }
    }
  }
  return true;
}

} // namespace qvpg
