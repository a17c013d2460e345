/*
 * Converts between the program's UTF-8 text and the 2-byte UTF-16 units that the wide ODBC calls
 * take, turns a handle's diagnostic records into EqvDatabaseError, and owns ODBC handles. Widen
 * and Narrow sit under every call that passes or returns text. Check reads the Diagnostics of the
 * failing handle, so the exception carries the first record's SQLSTATE and native code. The
 * environment is one process-wide handle created on first use, and InstalledDrivers walks the
 * driver list on it under a mutex.
 */
#include "qvADO/qvODBC.h"

#include "qvADO/qvDatabaseError.h"

#include <algorithm>
#include <iterator>
#include <mutex>

namespace qvodbc {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Writes one code point as 1 to 4 bytes chosen by its range; e.g. U+00E9 becomes 0xC3 0xA9
// (0xC0|3, then 0x80|0x29).
void appendUtf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input yields U+FFFD.
char32_t decodeUtf8(const std::string &text, size_t &i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i++);
  if (lead < 0x80)
    return lead;
  int extra;
  char32_t c;
  char32_t min;
  // The lead byte sets how many continuation bytes follow and the smallest value that length may
  // encode.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, min = 0x10000;
  } else {
    return replacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80)
      return replacement;
    c = (c << 6) | (byte(i++) & 0x3F);
  }
  // Overlong forms (0xC0 0x80 for U+0000 is below min 0x80), values past U+10FFFF and surrogate
  // values are refused. A bad continuation byte is not consumed, so the next decode starts at it.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return replacement;
  return c;
}

} // namespace

WText Widen(const std::string &text) {
  WText out;
  out.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size();) {
    char32_t c = decodeUtf8(text, i);
    // Code points above the BMP become a surrogate pair; e.g. U+1F600 minus 0x10000 is 0xF600,
    // giving high 0xD800+0x3D = 0xD83D and low 0xDC00+0x200 = 0xDE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(SQLWCHAR(0xD800 + (c >> 10)));
      out.push_back(SQLWCHAR(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(SQLWCHAR(c));
    }
  }
  out.push_back(0);
  return out;
}

std::string Narrow(const SQLWCHAR *text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    char32_t c = text[i];
    // A high surrogate directly followed by a low one combines into one code point and consumes
    // both units; every other surrogate becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = replacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::string NarrowBytes(const SQLWCHAR *buffer, size_t capacity, long long byteLength) {
  // A negative byte length, such as SQL_NULL_DATA, counts as empty, and the units are capped at
  // capacity - 1 so a text the driver cut stops before the terminator; e.g. byteLength 40 with
  // capacity 16 gives 15 units.
  const size_t units = size_t(std::max<long long>(byteLength, 0)) / sizeof(SQLWCHAR);
  return Narrow(buffer, capacity == 0 ? 0 : std::min(units, capacity - 1));
}

std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, std::string *sqlState, long *nativeError) {
  std::string message;
  if (handle == SQL_NULL_HANDLE)
    return message;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // Ask for the length first so that long messages are not cut.
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &native, nullptr, 0, &length);
    if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc))
      break;
    // One unit beyond the reported length holds the terminator the driver writes.
    std::vector<SQLWCHAR> text(size_t(length) + 1);
    rc = SQLGetDiagRecW(handleType, handle, record, state, &native, text.data(), SQLSMALLINT(text.size()),
                        &length);
    if (!SQL_SUCCEEDED(rc))
      break;
    // Only the first record's SQLSTATE and native code are reported; later records only add lines
    // to the message.
    if (record == 1) {
      if (sqlState)
        *sqlState = Narrow(state, 5);
      if (nativeError)
        *nativeError = native;
    }
    if (!message.empty())
      message += '\n';
    // The length is capped at the buffer in case the second call reports more than the first one
    // did.
    message += Narrow(text.data(), std::min<size_t>(size_t(length), text.size() - 1));
  }
  return message;
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char *what) {
  // SQL_NO_DATA passes as well, so calls that end a result can go through Check.
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
    return;
  std::string state;
  long native = 0;
  std::string message = Diagnostics(handleType, handle, &state, &native);
  if (message.empty())
    message = std::string(what) + " failed (ODBC return code " + std::to_string(rc) + ")";
  throw EqvDatabaseError(message, state, native);
}

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
  SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
  if (!SQL_SUCCEEDED(rc)) {
    handle_ = SQL_NULL_HANDLE;
    SQLSMALLINT parentType = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
    // A failed allocation leaves its diagnostics on the parent: the connection for a statement,
    // otherwise the environment. Check returns without throwing only for SQL_NO_DATA, which the
    // next line still turns into an error.
    Check(rc == SQL_SUCCESS ? SQL_ERROR : rc, parentType, parent, "SQLAllocHandle");
    throw EqvDatabaseError("SQLAllocHandle failed");
  }
}

Handle &Handle::operator=(Handle &&other) noexcept {
  if (this != &other) {
    // The handle held so far is freed before this object takes over the other's.
    reset();
    type_ = other.type_;
    handle_ = other.handle_;
    other.handle_ = SQL_NULL_HANDLE;
  }
  return *this;
}

void Handle::reset() {
  if (handle_ != SQL_NULL_HANDLE) {
    SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
  }
}

SQLHENV Environment() {
  // Lives until the process ends: handles freed at exit would race the driver manager's own teardown.
  static SQLHENV env = [] {
    SQLHENV h = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
      throw EqvDatabaseError("Cannot allocate the ODBC environment");
    // ODBC 3 behaviour is set before any connection is allocated on the environment, as ODBC
    // requires.
    Check(SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
          SQL_HANDLE_ENV, h, "SQLSetEnvAttr");
    return h;
  }();
  return env;
}

std::vector<std::string> InstalledDrivers() {
  // The FIRST/NEXT walk of SQLDriversW runs on the one shared environment, so the mutex keeps
  // concurrent listings from interleaving.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::vector<std::string> names;
  SQLHENV env = Environment();
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0, attributesLength = 0;
    SQLRETURN rc = SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength, attributes,
                               SQLSMALLINT(std::size(attributes)), &attributesLength);
    // The loop ends on SQL_NO_DATA after the last driver, and also on any error, answering the
    // drivers listed up to then.
    if (!SQL_SUCCEEDED(rc))
      break;
    names.push_back(Narrow(name, std::min<size_t>(size_t(nameLength), std::size(name) - 1)));
    direction = SQL_FETCH_NEXT;
  }
  return names;
}

} // namespace qvodbc
