/*
 * Builds data in PostgreSQL's binary COPY format: a header, then rows that each start with a field
 * count, with each field written as a 4-byte big-endian length and its bytes (length -1 for NULL),
 * then a trailer. BinaryKindOf maps a column's type oid to the binary form used for it.
 * AppendBinaryValue converts a TqvVariant into that form, accepting only the values that the text
 * form would also turn into the same column value. Every path that returns false does so before
 * appending anything, so a refused value leaves the output unchanged.
 */
#include "qvADO/postgres/qvPgBinary.h"

#include "qvADO/postgres/qvPgTypeOids.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <variant>

namespace qvpg {

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
// 86,400 seconds times 1,000,000, which is 86,400,000,000 microseconds in a day.
constexpr std::int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Writes the low `bytes` bytes of value, most significant first, and drops any higher bytes; for
// example 0x1234 with 4 bytes gives 00 00 12 34.
void appendBigEndian(std::string &out, std::uint64_t value, int bytes) {
  for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
    out += char((value >> shift) & 0xff);
}

void appendField(std::string &out, const void *data, std::size_t size) {
  appendBigEndian(out, size, 4);
  out.append(static_cast<const char *>(data), size);
}

// The value is cast to its unsigned type so negative numbers keep their two's-complement bits; an
// int16 of -1 becomes 00 00 00 02 ff ff.
template <class Integer> void appendInteger(std::string &out, Integer value) {
  appendBigEndian(out, sizeof value, 4);
  appendBigEndian(out, static_cast<std::make_unsigned_t<Integer>>(value), sizeof value);
}

// The value as the text form writes it, for the columns that take it as characters; empty and
// false for the kinds without one (NULL).
bool textOf(const TqvVariant::Value &value, std::string &text) {
  // 64 chars are enough for both to_chars results used here: an int64 needs at most 20 and a
  // shortest-form double at most 24.
  char buffer[64];
  if (const auto *b = std::get_if<bool>(&value))
    text = *b ? "1" : "0";
  else if (const auto *i = std::get_if<std::int64_t>(&value))
    text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, *i).ptr);
  else if (const auto *d = std::get_if<double>(&value)) {
    // NaN and the infinities are spelled the way the server's float text spells them, because
    // to_chars would write "nan" and "inf".
    if (std::isnan(*d))
      text = "NaN";
    else if (std::isinf(*d))
      text = *d > 0 ? "Infinity" : "-Infinity";
    else
      text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, *d).ptr);
  } else if (const auto *s = std::get_if<std::string>(&value))
    text = *s;
  else if (const auto *bytes = std::get_if<TqvBytes>(&value))
    text.assign(reinterpret_cast<const char *>(bytes->data()), bytes->size());
  else
    return false;
  return true;
}

// An integer as the server reads the text form into an integer column: from an integer, a
// boolean (1 or 0), a double whose shortest text is digits, or text of digits alone.
bool integerOf(const TqvVariant::Value &value, std::int64_t &result) {
  if (const auto *i = std::get_if<std::int64_t>(&value)) {
    result = *i;
    return true;
  }
  if (const auto *b = std::get_if<bool>(&value)) {
    result = *b ? 1 : 0;
    return true;
  }
  std::string text;
  // Only a double whose shortest text is plain digits passes. 3.0 gives "3" and is accepted; 3.5
  // stops the parse at '.', and 1e20 gives "1e+20", which stops it at 'e'.
  if (std::holds_alternative<double>(value)) {
    // A double as its shortest text, which is digits alone for the integers the server takes.
    if (!textOf(value, text))
      return false;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
    return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
  }
  if (const auto *s = std::get_if<std::string>(&value)) {
    const char *end = s->data() + s->size();
    // from_chars accepts no leading '+' or blanks and no trailing text, so "+5", " 5" and "5x" are
    // all refused.
    const auto parsed = std::from_chars(s->data(), end, result);
    return !s->empty() && parsed.ec == std::errc() && parsed.ptr == end;
  }
  return false;
}

template <class Float> bool floatOf(const TqvVariant::Value &value, Float &result) {
  // NaN and the infinities pass straight through, also into a float, and a double going into a
  // double is taken as it is; every other case goes through text.
  if (const auto *d = std::get_if<double>(&value)) {
    if (std::isnan(*d) || std::isinf(*d)) {
      result = static_cast<Float>(*d);
      return true;
    }
    if constexpr (std::is_same_v<Float, double>) {
      result = *d;
      return true;
    }
  }
  // Every other value the way the server reads its text: the nearest value to its digits.
  std::string text;
  // Bools become "1" or "0" here. A finite double bound for a float is parsed from its shortest
  // text to the nearest float, and one outside the float range fails with result_out_of_range.
  if (std::holds_alternative<TqvBytes>(value) || !textOf(value, text) || text.empty())
    return false;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), result);
  // Text such as "nan" or "inf" parses but is refused, so a NaN or infinity can only come from a
  // double value.
  return parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() && !std::isnan(result) &&
         !std::isinf(result);
}

// Numeric in its binary form: base-10000 digits around the decimal point, from text of an
// optional sign, digits and an optional fraction (no exponent, no spaces).
bool appendNumeric(std::string &out, std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // "." alone is refused, while "5." and ".5" are accepted.
  if (whole.empty() && fraction.empty())
    return false;
  for (std::string_view part : {whole, fraction})
    for (char c : part)
      if (c < '0' || c > '9')
        return false;
  // Beyond a thousand digits the text form is left to the server.
  if (whole.size() + fraction.size() > 1000)
    return false;
  while (!whole.empty() && whole.front() == '0')
    whole.remove_prefix(1);
  // Groups of four digits, the whole part padded on the left and the fraction on the right.
  const std::size_t wholeGroups = (whole.size() + 3) / 4;
  const std::size_t fractionGroups = (fraction.size() + 3) / 4;
  std::uint16_t groups[256 + 256];
  std::size_t count = 0;
  // The whole part is padded with zeros on the left to a multiple of four digits; "12345" is read
  // as "00012345".
  const std::size_t lead = wholeGroups * 4 - whole.size();
  for (std::size_t g = 0; g < wholeGroups; ++g) {
    unsigned group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t at = g * 4 + k;
      group = group * 10 + (at < lead ? 0 : unsigned(whole[at - lead] - '0'));
    }
    groups[count++] = std::uint16_t(group);
  }
  for (std::size_t g = 0; g < fractionGroups; ++g) {
    unsigned group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t at = g * 4 + k;
      group = group * 10 + (at < fraction.size() ? unsigned(fraction[at] - '0') : 0);
    }
    groups[count++] = std::uint16_t(group);
  }
  // The weight is the base-10000 exponent of the first group. Each leading zero group moves it
  // down, so "0.00001" (groups 0 and 1000) ends with weight -2.
  int weight = int(wholeGroups) - 1;
  std::size_t first = 0;
  while (first < count && groups[first] == 0) {
    ++first;
    --weight;
  }
  while (count > first && groups[count - 1] == 0)
    --count;
  const std::size_t digits = count - first;
  // A zero value of any spelling, "-0.00" included, is written as positive with weight 0. Its
  // display scale still comes from the fraction's length, so "-0.00" keeps scale 2.
  if (digits == 0) {
    weight = 0;
    negative = false;
  }
  appendBigEndian(out, 8 + 2 * digits, 4);
  appendBigEndian(out, digits, 2);
  appendBigEndian(out, std::uint16_t(std::int16_t(weight)), 2);
  appendBigEndian(out, negative ? 0x4000 : 0x0000, 2);
  // The display scale counts every fraction digit as given, trailing zeros included, so "1.50"
  // keeps scale 2.
  appendBigEndian(out, fraction.size(), 2);
  for (std::size_t g = first; g < count; ++g)
    appendBigEndian(out, groups[g], 2);
  return true;
}

bool appendNumericValue(std::string &out, const TqvVariant::Value &value) {
  if (const auto *d = std::get_if<double>(&value); d && (std::isnan(*d) || std::isinf(*d)))
    return false;
  std::string text;
  // A double's shortest text may contain an exponent, which appendNumeric refuses, so 1e20 cannot
  // be written as numeric; a bool becomes 1 or 0.
  if (std::holds_alternative<TqvBytes>(value) || !textOf(value, text))
    return false;
  return appendNumeric(out, text);
}

// Reads exactly n digits of text at pos.
bool digits(std::string_view text, std::size_t &pos, std::size_t n, int &value) {
  if (pos + n > text.size())
    return false;
  value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + (c - '0');
  }
  pos += n;
  return true;
}

bool expect(std::string_view text, std::size_t &pos, char c) {
  if (pos >= text.size() || text[pos] != c)
    return false;
  ++pos;
  return true;
}

// Days from 2000-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t daysSince2000(int year, int month, int day) {
  // Years are counted from March, so a leap day falls at the end of a year. 719468 shifts the
  // count to 1970-01-01 and 10957 shifts it on to 2000-01-01; tracing 2000-01-01 gives era 4 and
  // day of era 146037, so the result is 730425 - 719468 - 10957 = 0.
  const int y = year - (month <= 2);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return std::int64_t(era) * 146097 + dayOfEra - 719468 - 10957;
}

bool isLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "YYYY-MM-DD" of the years 1 to 9999.
bool readDate(std::string_view text, std::size_t &pos, std::int64_t &days) {
  int year = 0, month = 0, day = 0;
  // Exactly four year digits are required, so years above 9999 and short forms such as "99-1-1"
  // are refused.
  if (!digits(text, pos, 4, year) || !expect(text, pos, '-') || !digits(text, pos, 2, month) ||
      !expect(text, pos, '-') || !digits(text, pos, 2, day))
    return false;
  static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Adding the bool lets February have 29 days in leap years only, so "1900-02-29" fails and
  // "2000-02-29" passes.
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > monthDays[month - 1] + (month == 2 && isLeap(year)))
    return false;
  days = daysSince2000(year, month, day);
  return true;
}

// "HH:MM:SS" with up to six digits of a fraction, before 24:00.
bool readTime(std::string_view text, std::size_t &pos, std::int64_t &micros) {
  int hour = 0, minute = 0, second = 0;
  if (!digits(text, pos, 2, hour) || !expect(text, pos, ':') || !digits(text, pos, 2, minute) ||
      !expect(text, pos, ':') || !digits(text, pos, 2, second) || hour > 23 || minute > 59 || second > 59)
    return false;
  std::int64_t fraction = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    std::size_t n = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++n) {
      // More digits than microseconds are rounded by the server: its text form keeps that.
      if (n == 6)
        return false;
      fraction = fraction * 10 + (text[pos] - '0');
    }
    // A '.' with no digits after it, as in "12:00:00.", is refused.
    if (n == 0)
      return false;
    // The fraction is scaled to microseconds: ".5" becomes 500000.
    for (; n < 6; ++n)
      fraction *= 10;
  }
  micros = ((hour * 60 + minute) * 60 + second) * kMicrosPerSecond + fraction;
  return true;
}

bool appendDate(std::string &out, std::string_view text) {
  std::size_t pos = 0;
  std::int64_t days = 0;
  if (!readDate(text, pos, days) || pos != text.size())
    return false;
  appendInteger(out, std::int32_t(days));
  return true;
}

bool appendTime(std::string &out, std::string_view text) {
  std::size_t pos = 0;
  std::int64_t micros = 0;
  if (!readTime(text, pos, micros) || pos != text.size())
    return false;
  appendInteger(out, micros);
  return true;
}

// A date, alone or with a time after a blank or a "T": microseconds from 2000-01-01 00:00.
bool appendTimestamp(std::string &out, std::string_view text) {
  std::size_t pos = 0;
  std::int64_t days = 0, micros = 0;
  if (!readDate(text, pos, days))
    return false;
  // ++pos skips the blank or 'T' before the time. A trailing separator with nothing after it fails
  // inside readTime.
  if (pos < text.size() && !((text[pos] == ' ' || text[pos] == 'T') && readTime(text, ++pos, micros)))
    return false;
  // Any suffix after the time, such as a time zone, makes the value fail.
  if (pos != text.size())
    return false;
  // Traced example: "2000-01-02" gives 86,400,000,000, and "2000-01-01T00:00:01.5" gives
  // 1,500,000.
  appendInteger(out, days * kMicrosPerDay + micros);
  return true;
}

// The canonical form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", in either case.
bool appendUuid(std::string &out, std::string_view text) {
  if (text.size() != 36)
    return false;
  unsigned char bytes[16];
  std::size_t n = 0;
  for (std::size_t i = 0; i < 36;) {
    // The hyphens must stand exactly at offsets 8, 13, 18 and 23, and each remaining pair of hex
    // digits fills one of the 16 bytes in order.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i++] != '-')
        return false;
      continue;
    }
    int high = 0, low = 0;
    const auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    high = hex(text[i]);
    low = hex(text[i + 1]);
    if (high < 0 || low < 0)
      return false;
    bytes[n++] = static_cast<unsigned char>(high * 16 + low);
    i += 2;
  }
  appendField(out, bytes, sizeof bytes);
  return true;
}

bool appendBool(std::string &out, const TqvVariant::Value &value) {
  bool result = false;
  if (const auto *b = std::get_if<bool>(&value))
    result = *b;
  else if (const auto *i = std::get_if<std::int64_t>(&value))
    result = *i != 0;
  else if (const auto *s = std::get_if<std::string>(&value)) {
    // Only these lowercase spellings are accepted; doubles and other spellings are refused.
    if (*s == "t" || *s == "true" || *s == "1")
      result = true;
    else if (!(*s == "f" || *s == "false" || *s == "0"))
      return false;
  } else
    return false;
  const char byte = result ? 1 : 0;
  appendField(out, &byte, 1);
  return true;
}

} // namespace

// An oid that is not listed gives None, which AppendBinaryValue refuses for every non-NULL value.
// Json is sent as text because its binary form is its text.
BinaryKind BinaryKindOf(unsigned oid) {
  switch (oid) {
  case typeoid::Bool:
    return BinaryKind::Bool;
  case typeoid::Int2:
    return BinaryKind::Int2;
  case typeoid::Int4:
    return BinaryKind::Int4;
  case typeoid::Int8:
    return BinaryKind::Int8;
  case typeoid::Float4:
    return BinaryKind::Float4;
  case typeoid::Float8:
    return BinaryKind::Float8;
  case typeoid::Numeric:
    return BinaryKind::Numeric;
  case typeoid::Text:
  case typeoid::Varchar:
  case typeoid::Bpchar:
  case typeoid::Json:
    return BinaryKind::Text;
  case typeoid::Bytea:
    return BinaryKind::Bytea;
  case typeoid::Date:
    return BinaryKind::Date;
  case typeoid::Time:
    return BinaryKind::Time;
  case typeoid::Timestamp:
    return BinaryKind::Timestamp;
  case typeoid::Uuid:
    return BinaryKind::Uuid;
  case typeoid::Jsonb:
    return BinaryKind::Jsonb;
  default:
    return BinaryKind::None;
  }
}

void AppendBinaryHeader(std::string &out) {
  static constexpr char signature[] = "PGCOPY\n\377\r\n";
  // The literal has ten characters; sizeof also counts its closing zero, so 11 signature bytes are
  // written.
  out.append(signature, sizeof signature); // with its closing zero byte
  appendBigEndian(out, 0, 4);              // flags
  appendBigEndian(out, 0, 4);              // no header extension
}

void AppendBinaryTrailer(std::string &out) {
  // A field count of -1 as a 16-bit value ends the data.
  appendBigEndian(out, 0xffff, 2);
}

void AppendBinaryRowStart(std::string &out, std::size_t fields) {
  // Must come before each row's values, and the count is written as 16 bits.
  appendBigEndian(out, fields, 2);
}

bool AppendBinaryValue(std::string &out, const TqvVariant &value, BinaryKind kind) {
  const TqvVariant::Value &v = value.value();
  // NULL is written before the kind is looked at, so it is accepted even for the None kind.
  if (value.IsNull()) {
    appendBigEndian(out, 0xffffffff, 4);
    return true;
  }
  std::int64_t integer = 0;
  switch (kind) {
  case BinaryKind::None:
    return false;
  case BinaryKind::Bool:
    return appendBool(out, v);
  case BinaryKind::Int2:
    // Values outside the 16-bit range are refused instead of being truncated.
    if (!integerOf(v, integer) || integer < INT16_MIN || integer > INT16_MAX)
      return false;
    appendInteger(out, std::int16_t(integer));
    return true;
  case BinaryKind::Int4:
    if (!integerOf(v, integer) || integer < INT32_MIN || integer > INT32_MAX)
      return false;
    appendInteger(out, std::int32_t(integer));
    return true;
  case BinaryKind::Int8:
    if (!integerOf(v, integer))
      return false;
    appendInteger(out, integer);
    return true;
  case BinaryKind::Float4: {
    float f = 0;
    if (!floatOf(v, f))
      return false;
    std::uint32_t bits = 0;
    // memcpy copies the IEEE bit pattern into an integer so that it is sent big-endian as a 4-byte
    // field.
    std::memcpy(&bits, &f, sizeof bits);
    appendInteger(out, bits);
    return true;
  }
  case BinaryKind::Float8: {
    double d = 0;
    if (!floatOf(v, d))
      return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    appendInteger(out, bits);
    return true;
  }
  case BinaryKind::Numeric:
    return appendNumericValue(out, v);
  case BinaryKind::Text:
  case BinaryKind::Bytea:
  case BinaryKind::Jsonb: {
    // Character data as its bytes (the server checks them as it checks text); bytea takes text
    // as its bytes too, as the text form writes text into it in hex.
    std::string converted;
    const std::string *text = std::get_if<std::string>(&v);
    // Values that are not strings go through their text form, so the int 42 bound for a text
    // column is sent as "42".
    if (!text) {
      if (!textOf(v, converted))
        return false;
      text = &converted;
    }
    if (kind == BinaryKind::Jsonb) {
      // The length counts the version byte in front of the JSON text.
      appendBigEndian(out, text->size() + 1, 4);
      out += char(1); // the version of jsonb's binary form
      out += *text;
    } else {
      appendField(out, text->data(), text->size());
    }
    return true;
  }
  case BinaryKind::Date:
  case BinaryKind::Time:
  case BinaryKind::Timestamp:
  case BinaryKind::Uuid: {
    // Dates, times, timestamps and UUIDs are accepted only from strings.
    const auto *s = std::get_if<std::string>(&v);
    if (!s)
      return false;
    return kind == BinaryKind::Date   ? appendDate(out, *s)
           : kind == BinaryKind::Time ? appendTime(out, *s)
           : kind == BinaryKind::Uuid ? appendUuid(out, *s)
                                      : appendTimestamp(out, *s);
  }
  }
  // Reached only for a kind that is not one of the enum values handled above.
  return false;
}

} // namespace qvpg
