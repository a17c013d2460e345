/*
 * Declares the SQL Server dialect: a type vocabulary extended with sql_variant and
 * uniqueidentifier, an info class that overrides most builders of TqvCustomSQLInfo, and a parser
 * that binds to that info and overrides DropDefaultSQL. The vocabulary and the info are singletons
 * with private constructors, reached through Instance. The parser inherits its base's
 * constructors.
 */
#pragma once
// Microsoft SQL Server: its type vocabulary, statement catalogue and statement generator.
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvCustomSQLParser.h"

// The common list plus sql_variant and uniqueidentifier. It serves the
// translation of names only; the SQL Server dialect writes the common list.
class TqvSQLServerDataType : public TqvSQLDataType {
public:
  static const TqvSQLServerDataType &Instance();
  // MapColumnType uses this for adVariant columns, and UniqueIdentifierType for adGUID columns.
  std::string SqlVariantType() const { return TypeOf(tpSqlVariant); }
  std::string UniqueIdentifierType() const { return TypeOf(tpUniqueIdentifier); }

private:
  // Defined in the source file, where it hands the extended name list to TqvSQLDataType.
  TqvSQLServerDataType();
};

class TqvSQLServerInfo : public TqvCustomSQLInfo {
public:
  static const TqvSQLServerInfo &Instance();

  const TqvSQLDataType &DataTypeClass() const override;
  const std::vector<long> &DuplicateKeyCodes() const override;
  std::string EngineName() const override;
  // Identity columns (qvIdentitySyntax.h).
  std::span<const TqvIdentitySyntax> IdentityForms() const override;
  // An empty fileName falls back to the common statement.
  std::string CreateDatabaseSQL(std::string_view name, std::string_view fileName, int size) const override;
  std::string TableExistsSQL(std::string_view table, std::string_view owner) const override;
  std::string AddPrimaryKeySQL(std::string_view table, std::string_view name, std::string_view columns,
                               bool clustered) const override;
  std::string AddConstraintSQL(std::string_view table, std::string_view name, std::string_view columns,
                               bool unique, bool clustered) const override;
  std::string CreateIndexSQL(std::string_view table, std::string_view name, std::string_view columns,
                             bool unique, bool clustered, std::string_view owner) const override;
  // Pairs with SetDefaultSQL's generated name. The parser uses it to find the live name before a
  // drop.
  std::string DefaultConstraintSQL(std::string_view table, std::string_view column) const override;
  std::string HelpColumnsSQL(std::string_view table) const override;
  std::string TableKeysSQL(std::string_view table) const override;
  std::string IfExistsSQL(std::string_view table) const override;
  std::string DisableConstraintSQL(std::string_view table, std::string_view name) const override;
  std::string EnableConstraintSQL(std::string_view table, std::string_view name) const override;
  std::string QuotePattern() const override;
  std::string SetDefaultSQL(std::string_view table, std::string_view column,
                            std::string_view value) const override;
  // Always empty; the parser's DropDefaultSQL does the dropping.
  std::string DropDefaultValueSQL(std::string_view table, std::string_view column) const override;
  std::string RenameColumnSQL(std::string_view table, std::string_view oldName, std::string_view newName,
                              std::string_view columnClause) const override;
  std::span<const TqvDefaultExpression> DefaultExpressions() const override;
  const TqvReservedWords &ReservedWords() const override;
  const TqvForeignKeyRules &ForeignKeyRules() const override;
  std::string MapColumnType(const TqvResRecordInfo &column) const override;
  bool HasPrimaryKeyName() const override;
  // Returns true, so ColumnDescriptionsSQL is used.
  bool ReadsColumnDescriptions() const override;
  // The MS_Description properties of the table's columns.
  std::string ColumnDescriptionsSQL(std::string_view schema, std::string_view table) const override;

private:
  TqvSQLServerInfo() = default;
  // name inside "N'[...]'": "]" doubled for the brackets, then quotes for the literal.
  std::string BracketLiteral(std::string_view name) const;
};

class TqvSQLServerParser : public TqvCustomSQLParser {
public:
  using TqvCustomSQLParser::TqvCustomSQLParser;
  const TqvCustomSQLInfo &InfoClass() const override;
  // Returns empty without a builder, or when the column has no default constraint.
  std::string DropDefaultSQL(const std::string &table, const std::string &column) const override;
};
