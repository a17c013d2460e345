/*
 * Turns a TqvVariant into text by visiting whichever alternative it holds, giving each kind its
 * own rendering.
 */
#include "qvCore/text/qvVariant.h"

#include <charconv>

std::string TqvVariant::ToString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool v) const { return v ? "1" : "0"; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const {
      char buffer[32];
      // Shortest locale-independent text that reads back as the same double (0.1 gives "0.1"); 32
      // bytes fit the longest such form.
      auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
      return std::string(buffer, result.ptr);
    }
    std::string operator()(const std::string &v) const { return v; }
    // Bytes are copied as they are, with no hex or other encoding.
    std::string operator()(const TqvBytes &v) const { return std::string(v.begin(), v.end()); }
  };
  return std::visit(Visitor{}, value_);
}
