/*
 * Declares the MySQL dialect: a type-name table, the SQL info that generates statements, and a
 * parser. The data type and the info are singletons with private constructors, reached only
 * through Instance. The parser gets its SQL through InfoClass, which returns the MySQL info, and
 * overrides ComparesClustered to return false.
 */
#pragma once
// MySQL (and MariaDB): its type vocabulary, statement catalogue and statement generator.
#include "qvDB/qvCustomSQLInfo.h"
#include "qvDB/qvCustomSQLParser.h"

class TqvMySQLDataType : public TqvSQLDataType {
public:
  static const TqvMySQLDataType &Instance();

private:
  TqvMySQLDataType();
};

class TqvMySQLInfo : public TqvCustomSQLInfo {
public:
  static const TqvMySQLInfo &Instance();

  const TqvSQLDataType &DataTypeClass() const override;
  std::string EngineName() const override;
  std::string TableExistsSQL(std::string_view table, std::string_view owner) const override;
  std::string DatabaseExistsSQL(std::string_view name) const override;
  // The clustered flag is ignored, and the common key statement is always written without it.
  std::string AddPrimaryKeySQL(std::string_view table, std::string_view name, std::string_view columns,
                               bool clustered) const override;
  std::string CreateIndexSQL(std::string_view table, std::string_view name, std::string_view columns,
                             bool unique, bool clustered, std::string_view owner) const override;
  std::string DropPrimaryKeySQL(std::string_view table, std::string_view name) const override;
  std::string DropIndexSQL(std::string_view table, std::string_view name) const override;
  std::string AlterColumnSQL(std::string_view table, std::string_view columnClause) const override;
  std::string ConstraintsSQL(std::string_view table, std::string_view constraintName,
                             std::string_view owner) const override;
  // Divides by three, e.g. 30 gives 10, with integer division.
  int AdjustLength(int length) const override;
  // Backslashes are doubled before quotes, so a\'b becomes a\\''b.
  std::string EscapeLiteral(std::string_view text) const override;

protected:
  // Wraps the name in backticks and doubles any backtick inside it.
  std::string DelimitName(std::string_view name) const override;
  std::string ConstraintKind(bool unique, bool clustered) const override;

private:
  TqvMySQLInfo() = default;
};

class TqvMySQLParser : public TqvCustomSQLParser {
public:
  using TqvCustomSQLParser::TqvCustomSQLParser;
  const TqvCustomSQLInfo &InfoClass() const override;
  bool ComparesClustered() const override;
};
