#pragma once
// SQLite: its type vocabulary, statement catalogue and statement generator.
//
// SQLite keeps a column's declared type as written and stores values by the type's affinity,
// so the vocabulary writes the common names themselves wherever the SQLite3 ODBC driver reads
// them with the right type; a type read back is named by its declared text.
//
// SQLite changes a live table in place only by adding a plain column, renaming a column and
// creating or dropping an index. Keys and foreign keys live in CREATE TABLE, so a table is
// created with them, and every other change (a type, nullability or default, a dropped column,
// a key, a unique constraint, a foreign key, identity) rebuilds the table: a new table with the
// rows copied over, the old dropped, the new renamed, its indexes created again and the foreign
// keys checked before the commit (qvSQLiteRebuild.h).
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvCustomSQLParser.h"

class TqvSQLiteDataType : public TqvSQLDataType {
public:
  static const TqvSQLiteDataType &Instance();

private:
  TqvSQLiteDataType();
};

class TqvSQLiteInfo : public TqvCustomSQLInfo {
public:
  static const TqvSQLiteInfo &Instance();

  const TqvSQLDataType &DataTypeClass() const override;
  std::string EngineName() const override;
  std::span<const TqvIdentitySyntax> IdentityForms() const override;
  // No statement: a database is a file (TqvSQLiteMorwen::CreateDatabase).
  std::string CreateDatabaseSQL(std::string_view name, std::string_view fileName, int size) const override;
  std::string TableExistsSQL(std::string_view table, std::string_view owner) const override;
  std::string CreateIndexSQL(std::string_view table, std::string_view name, std::string_view columns,
                             bool unique, bool clustered, std::string_view owner) const override;
  std::string DropIndexSQL(std::string_view table, std::string_view name) const override;
  std::string AddColumnSQL(std::string_view table, std::string_view columnClause) const override;
  // Checks of foreign keys wait for the commit (within a transaction), so that a replacing
  // import may empty a referenced table before it loads it again.
  std::string ForeignKeyChecksSQL(bool enabled) const override;
  // Foreign keys are enforced on every connection (SQLite leaves them off unless asked).
  std::vector<std::string> SessionSetupSQL() const override;
  TqvLiveType LiveColumnType(const TqvResRecordInfo &column, std::string_view liveType) const override;
  std::span<const TqvDefaultExpression> DefaultExpressions() const override;
  const TqvReservedWords &ReservedWords() const override;
  const TqvForeignKeyRules &ForeignKeyRules() const override;
  const std::vector<long> &DuplicateKeyCodes() const override;

  // The statement that creates the table with its keys and foreign keys (clauses: the column
  // clauses followed by the table constraints).
  std::string CreateTableSQL(std::string_view table, std::string_view clauses) const override;
  // The foreign keys of the table whose rows break one, as SQLite lists them (table, rowid,
  // referenced table, key number).
  std::string ForeignKeyCheckSQL(std::string_view table) const;
  std::string RenameTableSQL(std::string_view table, std::string_view newName) const;

protected:
  std::string ConstraintKind(bool unique, bool clustered) const override;

private:
  TqvSQLiteInfo() = default;
};

class TqvSQLiteParser : public TqvCustomSQLParser {
public:
  using TqvCustomSQLParser::TqvCustomSQLParser;
  const TqvCustomSQLInfo &InfoClass() const override;
  bool ComparesClustered() const override;
  // The table with its columns, primary key, unique constraints and foreign keys in one CREATE
  // TABLE (whatever parts are asked for: SQLite cannot add them later), then its indexes.
  std::string CreateScript(const std::string &table, const TqvResTableInfo &definition, bool recreate,
                           int parts) const override;
  // In place where SQLite can (added plain columns, renames, indexes), else the rebuild.
  std::string AlterTableScript(const std::string &table, const TqvResTableInfo &definition,
                               int parts) const override;
  // The CREATE TABLE statement of a definition under the name table.
  std::string CreateTableStatement(const std::string &table, const TqvResTableInfo &definition) const;
  // Why the definition's parts cannot be made by altering the live table in place (a column
  // changed or dropped, a key, a unique constraint or a foreign key changed, ...); empty when
  // they can.
  std::string RebuildReason(const TqvResTableInfo &definition, const TqvResTableInfo &live, int parts) const;

private:
  // qvSQLiteRebuild.cpp
  // The indexes of the definition that are no key or constraint: CREATE INDEX statements.
  std::string PlainIndexesScript(const std::string &table, const TqvResTableInfo &definition) const;
  // script between switching foreign keys off and on, followed by the checks of the table's
  // rows and of the rows of every table referencing it: the script fails, and is rolled back,
  // when a row lost the row it references.
  std::string WithForeignKeyChecks(const std::string &table, const std::string &script) const;
  // The table made anew with the definition's parts (the live table's for the others) and its
  // rows copied over, renamed columns from their old names.
  std::string RebuildScript(const std::string &table, const TqvResTableInfo &definition,
                            const TqvResTableInfo &live, int parts) const;
  // Added columns, renames and plain indexes, altered in place.
  std::string InPlaceScript(const std::string &table, const TqvResTableInfo &definition,
                            const TqvResTableInfo &live, int parts) const;
};
