#pragma once
// Internal helpers of the data-access layer: owned ODBC handles, UTF-8 <-> UTF-16 text for the
// wide ODBC calls (SQLWCHAR is 2 bytes on unixODBC), and turning diagnostics into exceptions.
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

namespace qvodbc {

using WText = std::vector<SQLWCHAR>;

// UTF-8 to UTF-16 with a terminating 0 (not counted in the text); invalid bytes become U+FFFD.
WText Widen(const std::string &text);
// UTF-16 (length in code units) to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(const SQLWCHAR *text, size_t length);
inline std::string Narrow(const WText &text) {
  return Narrow(text.data(), text.empty() ? 0 : text.size() - 1);
}

// The text a call wrote into a buffer of capacity units (terminator included), its length
// given in bytes as SQLGetInfo and SQLColAttribute give it; a longer text is cut at the buffer.
std::string NarrowBytes(const SQLWCHAR *buffer, size_t capacity, long long byteLength);

// Pointer and length for an input argument of a wide call (length SQL_NTS).
inline SQLWCHAR *Arg(WText &text) {
  return text.data();
}

// The diagnostic records of a handle joined into one message; empty when there are none.
std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, std::string *sqlState = nullptr,
                        long *nativeError = nullptr);

// Throws EqvDatabaseError with the handle's diagnostics when rc is not a success code.
// what names the failed operation, used only when the driver gave no message.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char *what);

// One owned ODBC handle of any kind.
class Handle {
public:
  Handle() = default;
  Handle(SQLSMALLINT type, SQLHANDLE parent);
  ~Handle() { reset(); }
  Handle(Handle &&other) noexcept : type_(other.type_), handle_(other.handle_) {
    other.handle_ = SQL_NULL_HANDLE;
  }
  Handle &operator=(Handle &&other) noexcept;
  Handle(const Handle &) = delete;
  Handle &operator=(const Handle &) = delete;

  SQLHANDLE get() const { return handle_; }
  SQLSMALLINT type() const { return type_; }
  explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }
  void reset();
  // Throws with this handle's diagnostics when rc failed.
  void check(SQLRETURN rc, const char *what) const { Check(rc, type_, handle_, what); }

private:
  SQLSMALLINT type_ = 0;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// The process-wide ODBC environment (ODBC 3 behaviour), created on first use.
SQLHENV Environment();

// The names of the installed ODBC drivers, as SQLDrivers lists them.
std::vector<std::string> InstalledDrivers();

} // namespace qvodbc
