#pragma once
// A value that may be NULL: what a database field, a setting or a cell holds.
// Exact numbers (decimals) and dates travel as text so nothing is rounded on the way.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

using TqvBytes = std::vector<unsigned char>;

class TqvVariant {
public:
  using Value = std::variant<std::monostate, bool, std::int64_t, double, std::string, TqvBytes>;

  TqvVariant() = default;
  TqvVariant(bool v) : value_(v) {}
  TqvVariant(int v) : value_(std::int64_t(v)) {}
  TqvVariant(std::int64_t v) : value_(v) {}
  TqvVariant(double v) : value_(v) {}
  TqvVariant(const char *v) : value_(std::string(v)) {}
  TqvVariant(std::string v) : value_(std::move(v)) {}
  TqvVariant(TqvBytes v) : value_(std::move(v)) {}

  static TqvVariant Null() { return TqvVariant(); }

  bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }
  bool IsText() const { return std::holds_alternative<std::string>(value_); }
  bool IsBytes() const { return std::holds_alternative<TqvBytes>(value_); }
  const Value &value() const { return value_; }

  // The value as text: empty for NULL, "1"/"0" for booleans, raw bytes for binary.
  std::string ToString() const;

  bool operator==(const TqvVariant &other) const = default;

private:
  Value value_;
};
