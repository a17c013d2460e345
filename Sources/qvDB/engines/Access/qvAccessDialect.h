#pragma once
// Microsoft Access (Jet): its type vocabulary, statement catalogue and statement generator.
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvCustomSQLParser.h"

// The common list; Jet has no separate wide types, so the accessors of nchar,
// nvarchar and ntext answer char, varchar and text. Lookups by name still see the
// unchanged list.
class TqvAccessDataType : public TqvSQLDataType {
public:
  static const TqvAccessDataType &Instance();
  std::string TypeOf(TqvTypePos pos) const override;

private:
  TqvAccessDataType() = default;
};

class TqvAccessInfo : public TqvCustomSQLInfo {
public:
  static const TqvAccessInfo &Instance();

  const TqvSQLDataType &DataTypeClass() const override;
  std::string EngineName() const override;
  // Identity columns (qvIdentitySyntax.h).
  std::span<const TqvIdentitySyntax> IdentityForms() const override;
  std::string CreateIndexSQL(std::string_view table, std::string_view name, std::string_view columns,
                             bool unique, bool clustered, std::string_view owner) const override;
  std::string DropIndexSQL(std::string_view table, std::string_view name) const override;
  std::string QuotePattern() const override;
  const TqvReservedWords &ReservedWords() const override;
  const TqvForeignKeyRules &ForeignKeyRules() const override;
  bool DefaultBeforeNull() const override;
  bool RenamesColumns() const override;
  std::string RenameColumnSQL(std::string_view table, std::string_view oldName, std::string_view newName,
                              std::string_view columnClause) const override;
  std::span<const TqvDefaultExpression> DefaultExpressions() const override;

private:
  TqvAccessInfo() = default;
};

class TqvAccessParser : public TqvCustomSQLParser {
public:
  using TqvCustomSQLParser::TqvCustomSQLParser;
  const TqvCustomSQLInfo &InfoClass() const override;
  bool ComparesClustered() const override;
};
