/*
 * Checks QtNameFilters against a table of filter strings in description|patterns form. Each string
 * is paired with the exact list of Qt name filters expected, and an empty list means no filter at
 * all.
 */
#include "qvUI/qvUIFileFilter.h"

#include <gtest/gtest.h>

namespace {

struct FilterCase {
  const char *filter;
  QStringList expected;
};

class FileFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FileFilter, BecomesQtNameFilters) {
  EXPECT_EQ(QtNameFilters(GetParam().filter), GetParam().expected);
}

// The cases cover spaced and semicolon-joined patterns, *.* becoming *, a bracketed word kept in
// the description, a missing or empty description, and text with no patterns.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileFilter,
    ::testing::Values(
        FilterCase{"SQL Script(*.sql)|*.sql|Any File(*.*)|*.*", {"SQL Script (*.sql)", "Any File (*)"}},
        FilterCase{"Scripts|*.sql;*.ddl", {"Scripts (*.sql *.ddl)"}},
        FilterCase{"Scripts (*.sql) | *.sql ; *.txt ", {"Scripts (*.sql *.txt)"}},
        FilterCase{"SQL Script (MySQL)(*.sql)|*.sql", {"SQL Script (MySQL) (*.sql)"}},
        FilterCase{"数据包(*.qdf)|*.qdf", {"数据包 (*.qdf)"}},
        FilterCase{"Data package(*.qdf)", {"Data package (*.qdf)"}}, // patterns only in the description
        FilterCase{"No patterns", {}}, FilterCase{"|*.sql", {"*.sql (*.sql)"}}, FilterCase{"", {}}));

} // namespace
