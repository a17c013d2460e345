// The SQLite3 ODBC driver has no wide-character entry points: the driver manager converts the
// statements and names the framework passes as UTF-16 into the character set of the process's
// LC_CTYPE. Under the "C" locale it keeps the low byte of each character, so any name outside
// ASCII arrives mangled (顧客 becomes "g\xA2"). These tests run with a UTF-8 LC_CTYPE, as a
// program using this driver must.
#include <clocale>
#include <gtest/gtest.h>

namespace {

class Utf8Locale : public ::testing::Environment {
public:
  void SetUp() override {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8") && !std::setlocale(LC_CTYPE, "C.utf8"))
      GTEST_FAIL() << "No UTF-8 locale (C.UTF-8) on this system: names outside ASCII cannot reach SQLite";
  }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Utf8Locale);

} // namespace
