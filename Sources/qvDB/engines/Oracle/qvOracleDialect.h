/*
 * Declares Oracle's type table, its statement catalogue TqvOracleInfo and TqvOracleParser, which
 * points the generic script generator at that catalogue. TqvOracleInfo overrides the table, index,
 * default and constraint statements, and adds the user and tablespace statements that an Oracle
 * database is made of. TqvOracleDataType and TqvOracleInfo have private constructors, so only
 * their Instance() functions make them, once each.
 */
#pragma once
// Oracle: its type vocabulary, statement catalogue and statement generator. Names are quoted in upper
// case, so tables and columns live under their upper-case names.
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvCustomSQLParser.h"

class TqvOracleDataType : public TqvSQLDataType {
public:
  // One shared instance, created on the first call.
  static const TqvOracleDataType &Instance();

private:
  // Passes the Oracle name table to the base.
  TqvOracleDataType();
};

class TqvOracleInfo : public TqvCustomSQLInfo {
public:
  static const TqvOracleInfo &Instance();

  const TqvSQLDataType &DataTypeClass() const override;
  const std::vector<long> &DuplicateKeyCodes() const override;
  std::string EngineName() const override;
  // Identity columns (qvIdentitySyntax.h).
  std::span<const TqvIdentitySyntax> IdentityForms() const override;
  // The owner is accepted but not used, because USER_TABLES is searched.
  std::string TableExistsSQL(std::string_view table, std::string_view owner) const override;
  // Adds CASCADE CONSTRAINTS to the base statement.
  std::string DropTableSQL(std::string_view table) const override;
  // The clustered flag is accepted and ignored.
  std::string AddPrimaryKeySQL(std::string_view table, std::string_view name, std::string_view columns,
                               bool clustered) const override;
  // The index and the table are qualified with the owner when the owner is not empty.
  std::string CreateIndexSQL(std::string_view table, std::string_view name, std::string_view columns,
                             bool unique, bool clustered, std::string_view owner) const override;
  // The table is ignored; only the index name is used.
  std::string DropIndexSQL(std::string_view table, std::string_view name) const override;
  std::string AddColumnSQL(std::string_view table, std::string_view columnClause) const override;
  std::string AlterColumnSQL(std::string_view table, std::string_view columnClause) const override;
  std::string SetDefaultSQL(std::string_view table, std::string_view column,
                            std::string_view value) const override;
  // Sets the default to NULL through SetDefaultSQL.
  std::string DropDefaultValueSQL(std::string_view table, std::string_view column) const override;
  std::span<const TqvDefaultExpression> DefaultExpressions() const override;
  std::string ConstraintsSQL(std::string_view table, std::string_view constraintName,
                             std::string_view owner) const override;
  // Turns a catalogue column into a type name: NUMBER columns by precision and scale, other
  // columns as the base does, and integer results as upper-case common names.
  std::string MapColumnType(const TqvResRecordInfo &column) const override;
  // Upper-cases the whole quoted name.
  std::string QuoteName(std::string_view name) const override;
  const TqvReservedWords &ReservedWords() const override;
  const TqvForeignKeyRules &ForeignKeyRules() const override;
  // Upper case, as the catalogue stores names.
  std::string CaseName(std::string_view name) const override;
  // False for names that start with BIN$.
  bool IsUserTable(std::string_view name) const override;
  std::string DescKeyword() const override;
  std::string PrimaryKeyType() const override;
  bool NullOnlyWhenChanged() const override;

  // TqvOracleMorwen::CreateDatabase uses every one of these except the two drop statements.
  std::string UserExistsSQL(std::string_view user) const override;
  std::string TablespaceExistsSQL(std::string_view name) const override;
  std::string CreateTablespaceSQL(std::string_view name, std::string_view dataFile, int size) const override;
  std::string DropTablespaceSQL(std::string_view name) const override;
  std::string DropUserSQL(std::string_view user) const override;
  std::string CreateUserSQL(std::string_view user, std::string_view password,
                            std::string_view defaultTablespace,
                            std::string_view temporaryTablespace) const override;
  std::string GrantSQL(std::string_view privilege, std::string_view user) const override;

protected:
  // Only the four character types take a length.
  std::span<const TqvTypePos> LengthTypes() const override;
  // Writes UNIQUE or nothing; the clustered flag is ignored.
  std::string ConstraintKind(bool unique, bool clustered) const override;

private:
  TqvOracleInfo() = default;
};

class TqvOracleParser : public TqvCustomSQLParser {
public:
  using TqvCustomSQLParser::TqvCustomSQLParser;
  const TqvCustomSQLInfo &InfoClass() const override;
  // False, so clustering is not compared for Oracle.
  bool ComparesClustered() const override;
};
