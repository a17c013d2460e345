// PostgreSQL's binary COPY values: an accepted value decodes back to the text it came from.
#include "FuzzChecks.h"

#include "qvADO/postgres/qvPgBinary.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace fuzzchecks {

namespace {

using qvpg::BinaryKind;

// Reads size bytes from at, most significant first; a field shorter than that fails as a broken
// invariant instead of reading past the encoded value.
std::uint64_t bigEndian(std::string_view bytes, std::size_t at, std::size_t size) {
  FUZZ_EXPECT(at + size <= bytes.size(), "the value is shorter than its fields: " + Show(bytes));
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The proleptic Gregorian date of a day counted from 2000-01-01, as "YYYY-MM-DD".
std::string dateText(std::int64_t days) {
  // Day 0 traces as z 730425, era 4, dayOfEra 146037, yearOfEra 399, dayOfYear 306, mp 10, day 1,
  // month 1 and year 2000, giving 2000-01-01; mp counts months from March, so January and February
  // add one to the year.
  const std::int64_t z = days + 10957 + 719468;
  // Rounds the era down for a negative z, so dates before year 0 of the count still get a dayOfEra
  // from 0 upward.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t mp = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2);
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day));
  return text;
}

std::string timeText(std::int64_t micros) {
  char text[96];
  // Hours are not wrapped at 24: 3723000004 microseconds gives 01:02:03.000004, and a negative
  // count gives negative fields, which the timestamp case avoids by passing a remainder from 0 up
  // to one day.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%06lld", static_cast<long long>(micros / 3600000000),
                static_cast<long long>(micros / 60000000 % 60), static_cast<long long>(micros / 1000000 % 60),
                static_cast<long long>(micros % 1000000));
  return text;
}

// A time of the input as the decoded form writes it: six fraction digits.
std::string fullTime(std::string_view text) {
  // Pads the input's fraction to six digits, adding the point when there is none: 01:02:03.5
  // becomes 01:02:03.500000 and 01:02:03 becomes 01:02:03.000000.
  std::string full(text);
  const std::size_t point = full.find('.');
  if (point == std::string::npos)
    full += ".";
  full.append(6 - (full.size() - full.find('.') - 1), '0');
  return full;
}

// The numeric's digits as text: sign, whole digits (at least one), and dscale fraction digits.
std::string numericText(std::string_view field) {
  // The field holds four 16-bit header values, digit count, signed weight, sign and dscale, then
  // that many base-10000 groups; for a field with count 2, weight 0, sign 0x4000, dscale 1 and
  // groups 12 and 5000 the whole part is 0012, the fraction 5000 cut to 5, and the text -12.5.
  const std::size_t digits = bigEndian(field, 0, 2);
  const int weight = static_cast<std::int16_t>(bigEndian(field, 2, 2));
  const std::uint64_t sign = bigEndian(field, 4, 2);
  const std::size_t dscale = bigEndian(field, 6, 2);
  FUZZ_EXPECT(field.size() == 8 + 2 * digits, "numeric length does not match its digits: " + Show(field));
  FUZZ_EXPECT(sign == 0 || sign == 0x4000, "numeric sign is neither positive nor negative");
  std::string whole, fraction;
  // Groups 0 to weight form the whole part; a negative weight still gives one zero group, so 0.05
  // stored as weight -1, group 500, dscale 2 reads 0.05.
  for (int group = std::max(weight, 0); group >= 0; --group) {
    const int index = weight - group;
    const std::uint64_t value =
        index >= 0 && std::size_t(index) < digits ? bigEndian(field, 8 + 2 * index, 2) : 0;
    FUZZ_EXPECT(value < 10000, "a numeric digit is 10000 or more");
    char four[16];
    std::snprintf(four, sizeof four, "%04u", unsigned(value));
    whole += four;
  }
  for (int index = weight + 1; fraction.size() < dscale; ++index) {
    const std::uint64_t value =
        index >= 0 && std::size_t(index) < digits ? bigEndian(field, 8 + 2 * index, 2) : 0;
    char four[16];
    std::snprintf(four, sizeof four, "%04u", unsigned(value));
    fraction += four;
  }
  fraction.resize(dscale);
  // Keeps at least one digit, so an all-zero whole part stays 0.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  return (sign ? "-" : "") + whole + (dscale ? "." + fraction : "");
}

// The input numeric in the same form: no plus sign, whole digits without leading zeros.
std::string plainNumeric(std::string_view text) {
  // The fraction is kept digit for digit, since dscale keeps trailing zeros: +007.50 becomes 7.50,
  // .5 becomes 0.5 and -0.00 becomes 0.00.
  std::string sign;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    sign = text[0] == '-' ? "-" : "";
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  std::string whole(text.substr(0, point));
  const std::string fraction = point == std::string_view::npos ? "" : std::string(text.substr(point + 1));
  whole.erase(0, whole.find_first_not_of('0'));
  if (whole.empty())
    whole = "0";
  if ((whole + fraction).find_first_not_of('0') == std::string::npos)
    sign.clear(); // zero has no sign
  return sign + whole + (fraction.empty() ? "" : "." + fraction);
}

} // namespace

void CheckPgBinaryValue(std::string_view input) {
  // Input: one byte choosing the kind, then the value's text.
  if (input.empty())
    return;
  static const BinaryKind kinds[] = {
      BinaryKind::Numeric, BinaryKind::Date, BinaryKind::Time, BinaryKind::Timestamp, BinaryKind::Int2,
      BinaryKind::Int4,    BinaryKind::Int8, BinaryKind::Uuid, BinaryKind::Float8,    BinaryKind::Bool};
  // The first byte modulo the ten kinds picks the kind: byte 13 picks Timestamp.
  const BinaryKind kind = kinds[static_cast<unsigned char>(input[0]) % std::size(kinds)];
  const std::string text(input.substr(1));
  std::string out;
  // A text the encoder refuses ends the check; only accepted texts must decode back.
  if (!qvpg::AppendBinaryValue(out, TqvVariant(text), kind))
    return;
  // The encoded value is a 4-byte big-endian length followed by that many bytes.
  const std::size_t length = bigEndian(out, 0, 4);
  FUZZ_EXPECT(length == out.size() - 4, "the field's length is not its size: " + Show(out));
  const std::string_view field = std::string_view(out).substr(4);
  switch (kind) {
  case BinaryKind::Numeric:
    FUZZ_EXPECT(numericText(field) == plainNumeric(text),
                "numeric " + Show(text) + " decodes as " + Show(numericText(field)));
    break;
  case BinaryKind::Date:
    FUZZ_EXPECT(dateText(static_cast<std::int32_t>(bigEndian(field, 0, 4))) == text,
                "date " + Show(text) + " decodes as another day");
    break;
  case BinaryKind::Time:
    FUZZ_EXPECT(timeText(static_cast<std::int64_t>(bigEndian(field, 0, 8))) == fullTime(text),
                "time " + Show(text) + " decodes as another time");
    break;
  case BinaryKind::Timestamp: {
    const auto micros = static_cast<std::int64_t>(bigEndian(field, 0, 8));
    const std::int64_t day = 86400000000LL;
    // Floors the day count for times before 2000, so the time of day is never negative: -1
    // microsecond gives day -1, 1999-12-31, and 23:59:59.999999.
    const std::int64_t days = micros >= 0 ? micros / day : -((-micros + day - 1) / day);
    const std::string decoded = dateText(days) + " " + timeText(micros - days * day);
    // A 10-character text is a date alone and decodes to midnight; otherwise the date is its first
    // ten characters, the character after it is skipped, and the rest is the time.
    const std::string expected =
        text.size() == 10 ? text + " 00:00:00.000000" : text.substr(0, 10) + " " + fullTime(text.substr(11));
    FUZZ_EXPECT(decoded == expected, "timestamp " + Show(text) + " decodes as " + Show(decoded));
    break;
  }
  case BinaryKind::Int2:
  case BinaryKind::Int4:
  case BinaryKind::Int8: {
    std::int64_t expected = 0;
    // The integer must fill the whole text; any text from_chars stops short on, or cannot fit in
    // 64 bits, means the encoder accepted something that is no integer.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), expected);
    FUZZ_EXPECT(parsed.ec == std::errc() && parsed.ptr == text.data() + text.size(),
                "an integer was taken from " + Show(text));
    const std::size_t size = kind == BinaryKind::Int2 ? 2 : kind == BinaryKind::Int4 ? 4 : 8;
    FUZZ_EXPECT(field.size() == size, "an integer field of the wrong size");
    const std::uint64_t bits = bigEndian(field, 0, size);
    // The signed casts sign-extend 2- and 4-byte fields, so 0xFFFF reads as -1.
    const std::int64_t decoded = size == 2   ? std::int16_t(bits)
                                 : size == 4 ? std::int32_t(bits)
                                             : std::int64_t(bits);
    FUZZ_EXPECT(decoded == expected, "integer " + Show(text) + " decodes as another number");
    break;
  }
  // Uuid, Float8 and Bool are checked only for their length prefix.
  default:
    break;
  }
}

} // namespace fuzzchecks
