/*
 * Checks the fixed messages of EqvFormatError and EqvListError, and that qvAssert raises
 * EqvAssertionError only on false, with the text followed by the unit name.
 */
#include "qvCore/text/qvErrors.h"

#include <gtest/gtest.h>

TEST(Errors, MessagesCarryTheSystemTexts) {
  EXPECT_STREQ(EqvFormatError().what(), "Invalid file format");
  EXPECT_STREQ(EqvListError(5).what(), "List index out of bounds (5)");
  EXPECT_THROW(qvAssert(false, "qvRes", "x"), EqvAssertionError);
  EXPECT_NO_THROW(qvAssert(true, "qvRes", "x"));
  try {
    qvAssert(false, "qvRes", "the resource has no owner");
  } catch (const EqvAssertionError &e) {
    EXPECT_STREQ(e.what(), "the resource has no owner (internal check in qvRes)");
  }
}
