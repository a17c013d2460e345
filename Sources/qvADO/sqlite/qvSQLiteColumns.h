#pragma once
// The columns of a SQLite result: what each column is, read from its declared type, and its
// values in the current row, the same for recordsets and row cursors of a SQLite connection.
//
// SQLite stores every value with a class of its own (integer, real, text, blob), whatever the
// column declares. A value is given in the form its column's declared type asks for where that
// loses nothing: integers of an integer column as int64, of a BIT or BOOLEAN column as booleans;
// numbers of a floating-point column as double; numbers of a DECIMAL, NUMERIC, MONEY, date, time
// or character column as their exact decimal text (the shortest text that reads back as the same
// double); text of a binary column as its bytes. A value the column's form cannot hold (a text in
// an integer column, a blob in a decimal one) keeps its own class. Columns of expressions, and
// types SQLite alone gives a meaning, give values as stored.
#include "qvADO/qvRecordset.h"

#include <string>
#include <vector>

struct sqlite3_stmt;

namespace qvsqlite {

// The form a column's values are given in.
enum class ValueForm { AsStored, Integer, Boolean, Double, Text, Binary };

struct ResultColumn {
  TqvFieldInfo Field;
  ValueForm Form = ValueForm::AsStored;
  // Declared with no type (an expression): its field type follows the first row's value.
  bool Undeclared = false;
};

// A column of declared type `declared` (as written in CREATE TABLE; empty for none): its ADO
// type, size, precision and scale in field, its value form returned.
ValueForm DescribeDeclaredType(const std::string &declared, TqvFieldInfo &field);

// The columns of a prepared statement's result. describeBase fills each column's base table and
// column, and nullability and auto-increment from the table's definition.
std::vector<ResultColumn> DescribeColumns(sqlite3_stmt *stmt, bool describeBase);

// Gives undeclared columns the ADO type of their value in the current row (once a row is there).
void TypeUndeclaredColumns(sqlite3_stmt *stmt, std::vector<ResultColumn> &columns);

// The value of column (0-based) in the statement's current row.
TqvVariant ReadValue(sqlite3_stmt *stmt, int column, ValueForm form);

// The shortest decimal text that reads back as value ("0.1", "12.5", "1e+300").
std::string DoubleText(double value);

} // namespace qvsqlite
