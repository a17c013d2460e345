#pragma once
// The statement catalogue of a dialect: how one engine spells the statements and
// catalogue queries of the builders and generators, its identifier quoting, and its type
// services.
// TqvCustomSQLInfo is the dialect named "Common"; each engine derives from it and
// overrides what it spells differently. Dialects hold no state: each is one
// constant descriptor object reached through its Instance().
//
// Every operation returns one statement without a terminating ";". An empty text
// means "not available on this engine". Names are quoted with QuoteName and text
// placed inside string literals is escaped, so outside text cannot leave its
// delimiters; names that need no delimiters come out exactly as given. A name needs them when
// it is not a plain identifier or is a reserved word of the engine (ReservedWords).
#include "qvDB/sql/qvIdentitySyntax.h"
#include "qvDB/sql/qvSQLDataType.h"
#include "qvDB/sql/qvTypeCapacity.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TqvResRecordInfo;
class TqvReservedWords;

// A live column's type as a definition holds it; Kept is false when the definition's type
// is not the live one (structure reading reports such columns).
struct TqvLiveType {
  std::string TypeName;
  bool Kept = true;
};

// One spelling of an expression a column default may be (qvColumnDefault.h): the standard name
// of what it stands for ("CURRENT_TIMESTAMP") and how it is written ("getdate()").
struct TqvDefaultExpression {
  std::string_view Standard;
  std::string_view Spelling;
};

// The referential rules an engine writes in a foreign key's ON UPDATE and ON DELETE clauses, as
// catalogues spell them ("CASCADE", "SET NULL", "SET DEFAULT", "NO ACTION", "RESTRICT").
struct TqvForeignKeyRules {
  std::span<const std::string_view> Update;
  std::span<const std::string_view> Delete;
};

class TqvCustomSQLInfo {
public:
  static const TqvCustomSQLInfo &Instance();
  virtual ~TqvCustomSQLInfo() = default;
  TqvCustomSQLInfo(const TqvCustomSQLInfo &) = delete;
  TqvCustomSQLInfo &operator=(const TqvCustomSQLInfo &) = delete;

  // Type services.
  const TqvSQLTrans &TransClass() const { return TqvSQLTrans::Instance(); }
  virtual const TqvSQLDataType &DataTypeClass() const;
  virtual std::string EngineName() const;

  // Statements.
  virtual std::string CreateDatabaseSQL(std::string_view name, std::string_view fileName, int size) const;
  virtual std::string TableExistsSQL(std::string_view table, std::string_view owner) const;
  virtual std::string DatabaseExistsSQL(std::string_view name) const;
  virtual std::string DropTableSQL(std::string_view table) const;
  virtual std::string AddPrimaryKeySQL(std::string_view table, std::string_view name,
                                       std::string_view columns, bool clustered) const;
  virtual std::string AddConstraintSQL(std::string_view table, std::string_view name,
                                       std::string_view columns, bool unique, bool clustered) const;
  virtual std::string CreateIndexSQL(std::string_view table, std::string_view name, std::string_view columns,
                                     bool unique, bool clustered, std::string_view owner) const;
  virtual std::string DropConstraintSQL(std::string_view table, std::string_view name) const;
  virtual std::string DropPrimaryKeySQL(std::string_view table, std::string_view name) const;
  virtual std::string DropIndexSQL(std::string_view table, std::string_view name) const;
  virtual std::string AddForeignKeySQL(std::string_view fkTable, std::string_view fkName,
                                       std::string_view fkColumns, std::string_view pkTable,
                                       std::string_view pkColumns, std::string_view updateRule,
                                       std::string_view deleteRule) const;
  virtual std::string CreateTableSQL(std::string_view table, std::string_view columnClauses) const;
  virtual std::string AddColumnSQL(std::string_view table, std::string_view columnClause) const;
  virtual std::string AlterColumnSQL(std::string_view table, std::string_view columnClause) const;
  virtual std::string DropColumnSQL(std::string_view table, std::string_view column) const;
  // Sets the default of a live column to value (as a DEFAULT clause writes it), or takes it away;
  // empty where the generator does it otherwise (SQL Server's named default constraints).
  virtual std::string SetDefaultSQL(std::string_view table, std::string_view column,
                                    std::string_view value) const;
  virtual std::string DropDefaultValueSQL(std::string_view table, std::string_view column) const;
  // Renames a live column, keeping its values; empty where the engine cannot (RenamesColumns).
  // columnClause is the column's whole new clause, for an engine whose rename redefines the
  // column with it (MySQL's CHANGE).
  virtual std::string RenameColumnSQL(std::string_view table, std::string_view oldName,
                                      std::string_view newName, std::string_view columnClause) const;
  virtual std::string DeleteAllSQL(std::string_view table) const;
  virtual std::string CountRowsSQL(std::string_view table) const;
  // Query counting the rows whose column is NULL.
  virtual std::string CountNullsSQL(std::string_view table, std::string_view column) const;
  virtual std::string DefaultConstraintSQL(std::string_view table, std::string_view column) const;
  virtual std::string HelpColumnsSQL(std::string_view table) const;
  virtual std::string TableKeysSQL(std::string_view table) const;
  virtual std::string IfExistsSQL(std::string_view table) const;
  virtual std::string ConstraintsSQL(std::string_view table, std::string_view constraintName,
                                     std::string_view owner) const;
  virtual std::string DisableConstraintSQL(std::string_view table, std::string_view name) const;
  virtual std::string EnableConstraintSQL(std::string_view table, std::string_view name) const;
  // Query listing the descriptions of a table's columns (column name, description); empty
  // where the engine keeps none.
  virtual std::string ColumnDescriptionsSQL(std::string_view schema, std::string_view table) const;
  // Switches the session's foreign-key checks off or on (MySQL); empty elsewhere.
  virtual std::string ForeignKeyChecksSQL(bool enabled) const;
  // Statements that set up every session the builder opens, so that the engine refuses a value
  // that does not fit instead of shortening it (MySQL's strict mode); none where the engine
  // always refuses.
  virtual std::vector<std::string> SessionSetupSQL() const;

  // Identifiers.
  virtual std::string QuoteName(std::string_view name) const;
  virtual std::string CaseName(std::string_view name) const;
  virtual std::string QuotePattern() const;
  // The words the engine refuses as bare names; each engine's list is data of its own.
  virtual const TqvReservedWords &ReservedWords() const;
  // Whether name must be delimited on this engine: not a plain identifier, or a reserved word.
  bool NeedsDelimiters(std::string_view name) const;

  // Type services of the dialect. MapColumnType names the type of a column read from
  // a live database from its OLE DB type code, flags, lengths and precision.
  virtual std::string MapColumnType(const TqvResRecordInfo &column) const;
  virtual std::string TypeText(std::string_view name, int precision, int scale) const;
  virtual bool IsAlterableType(std::string_view name) const;
  virtual bool IsLengthlessType(std::string_view name) const;
  virtual bool IgnoresPrecision(std::string_view name) const;
  // Whether a type of this vocabulary is written with precision and scale.
  bool HasPrecisionAndScale(std::string_view name) const;
  // The definition type of a live column whose engine reports its type as liveType (the
  // catalogue's text, "int(10) unsigned"; empty when the catalogue gives none), and whether
  // that type builds the live one again. Engines without the text answer MapColumnType.
  virtual TqvLiveType LiveColumnType(const TqvResRecordInfo &column, std::string_view liveType) const;
  // What a column of the definition's or the live type, length, precision and scale can hold
  // (qvTypeCapacity.h), by the type's position in this dialect's vocabulary.
  virtual TqvTypeCapacity TypeCapacity(const TqvResRecordInfo &column) const;

  // Foreign-key rules. A key without a rule, with NO ACTION or with RESTRICT is written without a
  // clause: every engine then holds a key that refuses to orphan rows and reads it back as NO
  // ACTION (or RESTRICT). Any other rule is written when the engine's list holds it.
  virtual const TqvForeignKeyRules &ForeignKeyRules() const;
  // Whether a key asking rule ("" for none) on delete (else on update) is built with it.
  bool MakesForeignKeyRule(bool onDelete, std::string_view rule) const;
  // The rule a key asking rule holds once built, in capitals: "NO ACTION" for none, NO ACTION,
  // RESTRICT and every rule the engine cannot make (built without a clause).
  std::string BuiltForeignKeyRule(bool onDelete, std::string_view rule) const;

  // Facts.
  virtual bool HasPrimaryKeyName() const;
  virtual bool IsUserTable(std::string_view name) const;
  virtual std::string DescKeyword() const;
  virtual std::string PrimaryKeyType() const;
  virtual int AdjustLength(int length) const;
  virtual bool DefaultBeforeNull() const;
  // Whether the engine's data definition (CREATE, ALTER, DROP) takes part in transactions and a
  // build of many tables may run as one transaction: a build that fails or is cut off then
  // changes nothing. False where the engine commits definitions itself (MySQL) or a table's
  // script manages its own transaction (SQLite's rebuilds).
  virtual bool BuildsInOneTransaction() const { return false; }
  virtual bool ReadsColumnDescriptions() const;
  virtual bool NullOnlyWhenChanged() const;
  // Whether altering a column redefines it completely, so that the alter clause must carry
  // the column's default too (MySQL's MODIFY): otherwise the default would be lost.
  virtual bool AlterRedefinesColumn() const;
  // Whether a live column can be renamed in place (RenameColumnSQL).
  virtual bool RenamesColumns() const;
  // Whether dropping a column takes it out of the indexes that hold it, dropping an index whose
  // every column goes (MySQL). Elsewhere an engine refuses to drop an indexed column or drops its
  // indexes with it, so such an index is dropped before the column.
  virtual bool ShrinksIndexesOfDroppedColumns() const;
  // The functions a column default of a date or time column may be, each spelling with the
  // standard name of what it stands for; the first spelling of a name is the one written. The
  // Common dialect lists the spellings of every engine, so a definition's GETDATE() is
  // understood on MySQL too.
  virtual std::span<const TqvDefaultExpression> DefaultExpressions() const;
  // Whether a backslash escapes the next character inside string literals, so that a script is
  // split with that in mind.
  virtual bool BackslashEscapes() const;
  // Whether an error the database reported is a duplicate key (a unique or primary key already
  // holding the value): the ISO state 23505, or one of the engine's own error codes
  // (DuplicateKeyCodes). Such a failure repeats however often it is tried.
  bool IsDuplicateKeyError(std::string_view sqlState, long nativeError) const;
  virtual const std::vector<long> &DuplicateKeyCodes() const;

  // Identity columns: the engine's forms, newest first (none where the dialect has no identity
  // columns), and the one serving a server of the given major version (0: unknown, the newest).
  virtual std::span<const TqvIdentitySyntax> IdentityForms() const;
  const TqvIdentitySyntax *IdentityForm(int serverVersion) const;
  // The statement adding a column together with the key that covers it, where an identity
  // column needs that key (MySQL); empty elsewhere.
  virtual std::string AddColumnWithKeySQL(std::string_view table, std::string_view columnClause,
                                          std::string_view keyName, std::string_view keyColumns,
                                          bool primaryKey) const;

  // Database-level statements that only Oracle has (users and tablespaces).
  virtual std::string UserExistsSQL(std::string_view user) const;
  virtual std::string TablespaceExistsSQL(std::string_view name) const;
  virtual std::string CreateTablespaceSQL(std::string_view name, std::string_view dataFile, int size) const;
  virtual std::string DropTablespaceSQL(std::string_view name) const;
  virtual std::string DropUserSQL(std::string_view user) const;
  virtual std::string CreateUserSQL(std::string_view user, std::string_view password,
                                    std::string_view defaultTablespace,
                                    std::string_view temporaryTablespace) const;
  virtual std::string GrantSQL(std::string_view privilege, std::string_view user) const;

  // Escaping. EscapeLiteral gives the text to place between single quotes;
  // QuoteLiteral adds the quotes. QuoteBareName leaves a name that needs no delimiters as it
  // is (where statements write names without delimiters) and quotes anything else.
  virtual std::string EscapeLiteral(std::string_view text) const;
  std::string QuoteLiteral(std::string_view text) const;
  std::string QuoteBareName(std::string_view name) const;

protected:
  TqvCustomSQLInfo() = default;

  // Delimits a name that is not a plain identifier on an engine without a quote
  // pattern: ANSI double quotes, inner quotes doubled.
  virtual std::string DelimitName(std::string_view name) const;
  // The positions whose names take a length in parentheses.
  virtual std::span<const TqvTypePos> LengthTypes() const;
  // The kind word of a key or index: "CLUSTERED"/"NONCLUSTERED", with "UNIQUE "
  // in front when unique.
  virtual std::string ConstraintKind(bool unique, bool clustered) const;
  // The type position of a live column by the mapping every dialect shares.
  static TqvTypePos CommonColumnPosition(const TqvResRecordInfo &column);
};
