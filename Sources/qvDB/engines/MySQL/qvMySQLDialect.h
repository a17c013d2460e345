#pragma once
// MySQL (and MariaDB): its type vocabulary, statement catalogue and statement generator.
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvCustomSQLParser.h"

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
  const std::vector<long> &DuplicateKeyCodes() const override;
  std::string EngineName() const override;
  // Identity columns (qvIdentitySyntax.h).
  std::span<const TqvIdentitySyntax> IdentityForms() const override;
  std::string AddColumnWithKeySQL(std::string_view table, std::string_view columnClause,
                                  std::string_view keyName, std::string_view keyColumns,
                                  bool primaryKey) const override;
  std::string CreateDatabaseSQL(std::string_view name, std::string_view fileName, int size) const override;
  std::string TableExistsSQL(std::string_view table, std::string_view owner) const override;
  std::string DatabaseExistsSQL(std::string_view name) const override;
  std::string ForeignKeyChecksSQL(bool enabled) const override;
  // Strict mode: a value that does not fit is refused, never cut short or zeroed.
  std::vector<std::string> SessionSetupSQL() const override;
  // The live type by its name, so that unsigned, MEDIUMTEXT, TIME and the like build again.
  TqvLiveType LiveColumnType(const TqvResRecordInfo &column, std::string_view liveType) const override;
  std::string AddPrimaryKeySQL(std::string_view table, std::string_view name, std::string_view columns,
                               bool clustered) const override;
  std::string CreateIndexSQL(std::string_view table, std::string_view name, std::string_view columns,
                             bool unique, bool clustered, std::string_view owner) const override;
  std::string DropPrimaryKeySQL(std::string_view table, std::string_view name) const override;
  std::string DropIndexSQL(std::string_view table, std::string_view name) const override;
  std::string AlterColumnSQL(std::string_view table, std::string_view columnClause) const override;
  std::string RenameColumnSQL(std::string_view table, std::string_view oldName, std::string_view newName,
                              std::string_view columnClause) const override;
  std::span<const TqvDefaultExpression> DefaultExpressions() const override;
  std::string ConstraintsSQL(std::string_view table, std::string_view constraintName,
                             std::string_view owner) const override;
  int AdjustLength(int length) const override;
  bool AlterRedefinesColumn() const override;
  bool ShrinksIndexesOfDroppedColumns() const override;
  bool BackslashEscapes() const override;
  std::string EscapeLiteral(std::string_view text) const override;
  const TqvReservedWords &ReservedWords() const override;
  const TqvForeignKeyRules &ForeignKeyRules() const override;

protected:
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
  // The live primary key is compared with the definition's whatever its name: MySQL calls every
  // primary key PRIMARY, so matched by name it would be dropped and added on every build.
  std::string AlterIndexesScript(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                 const std::string &table) const override;

protected:
  std::string ReplaceIndexSQL(const std::string &table, const TqvResIndexItemInfo &liveRow,
                              const TqvResIndexItemInfo &row) const override;
  std::string DropForeignKeySQL(const std::string &table, const std::string &fkName,
                                const TqvResTableInfo &definition,
                                const TqvResTableInfo &live) const override;
};
