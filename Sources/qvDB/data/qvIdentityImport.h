#pragma once
// Rows imported with their key values into a table with an identity column: the engine is told
// to take the given values (SQL Server's IDENTITY_INSERT) while the rows go in, and the column's
// counter is moved past the highest value afterwards, so that the next row inserted without its
// key gets a new one. The statements are data of the dialect's identity form (qvIdentitySyntax.h).
#include <string>
#include <vector>

class TqvMorwen;

class TqvIdentityImport {
public:
  // table is the live table, columns the names of its columns that the rows fill. Reads which of
  // them is an identity column; with none, every step does nothing.
  TqvIdentityImport(TqvMorwen &builder, std::string table, const std::vector<std::string> &columns);

  // The identity column the rows fill; empty when they fill none.
  const std::string &Column() const { return column_; }
  // Before the rows, and after them (also after a failure): the engine takes explicit values.
  void AllowExplicitValues();
  void EndExplicitValues();
  // After the rows: the counter moves past the highest value of the column.
  void MoveCounter();

private:
  TqvMorwen &builder_;
  const std::string table_;
  std::string column_;
  bool explicitValues_ = false;
};
