/*
 * Declares the SQL Anywhere dialect: a type vocabulary that adds nothing to the common one, an
 * info class that overrides the statement builders and tables, and a parser whose InfoClass binds
 * it to that info. Both the vocabulary and the info are singletons with private default
 * constructors, reachable only through Instance.
 */
#pragma once
// SQL Anywhere: the common type vocabulary, its statement catalogue and generator.
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvCustomSQLParser.h"

class TqvSQLAnyWhereDataType : public TqvSQLDataType {
public:
  static const TqvSQLAnyWhereDataType &Instance();

private:
  // Private, so Instance is the only way to obtain the vocabulary.
  TqvSQLAnyWhereDataType() = default;
};

class TqvSQLAnyWhereInfo : public TqvCustomSQLInfo {
public:
  static const TqvSQLAnyWhereInfo &Instance();

  const TqvSQLDataType &DataTypeClass() const override;
  const std::vector<long> &DuplicateKeyCodes() const override;
  std::string EngineName() const override;
  // Identity columns (qvIdentitySyntax.h).
  std::span<const TqvIdentitySyntax> IdentityForms() const override;
  std::string AlterColumnSQL(std::string_view table, std::string_view columnClause) const override;
  std::string SetDefaultSQL(std::string_view table, std::string_view column,
                            std::string_view value) const override;
  std::string DropDefaultValueSQL(std::string_view table, std::string_view column) const override;
  std::string RenameColumnSQL(std::string_view table, std::string_view oldName, std::string_view newName,
                              std::string_view columnClause) const override;
  std::span<const TqvDefaultExpression> DefaultExpressions() const override;
  std::string ConstraintsSQL(std::string_view table, std::string_view constraintName,
                             std::string_view owner) const override;
  std::string PrimaryKeyType() const override;
  // Defined in qvSQLAnyWhereReservedWords.cpp, not in the dialect source.
  const TqvReservedWords &ReservedWords() const override;
  const TqvForeignKeyRules &ForeignKeyRules() const override;

private:
  // Private for the same reason: callers share the single Instance.
  TqvSQLAnyWhereInfo() = default;
};

class TqvSQLAnyWhereParser : public TqvCustomSQLParser {
public:
  using TqvCustomSQLParser::TqvCustomSQLParser;
  const TqvCustomSQLInfo &InfoClass() const override;
};
