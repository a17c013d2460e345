#pragma once
// The statement generator: turns the items of a table definition into DDL (column
// clauses, key, index and foreign-key statements), compares live items with the
// definition's (difference reports), and puts the create and alter scripts of a
// table together. Each engine derives its generator and names its dialect.
//
// A script is a list of statements joined by ";" CR LF, without a final ";".
// Difference reports are lines "Field|old;new" joined by CR LF; empty means equal.
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvParserHost.h"
#include "qvDB/sql/qvStatementPlan.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TqvResTableInfo;
class TqvResRecordInfo;
class TqvResIndexItemInfo;
class TqvResConstraintItemInfo;
class TqvResTableIndexInfo;
class TqvResTableConstraintInfo;

// Parts of a table script, a bit set: callers pass qvPartTable | qvPartIndexes (5: the
// table with its keys and indexes), qvPartForeignKeys (8), or all three (13).
enum TqvScriptPart : int {
  qvPartTable = 1,       // the table and its columns; also governs dropping the table
  qvPartIndexes = 4,     // every index row: primary keys, unique constraints, indexes
  qvPartForeignKeys = 8, // foreign keys
};

class TqvCustomSQLParser {
public:
  // builder may be null: then every table is missing and the create script results.
  explicit TqvCustomSQLParser(TqvParserHost *builder = nullptr);
  virtual ~TqvCustomSQLParser() = default;
  TqvCustomSQLParser(const TqvCustomSQLParser &) = delete;
  TqvCustomSQLParser &operator=(const TqvCustomSQLParser &) = delete;

  // The dialect of this generator.
  virtual const TqvCustomSQLInfo &InfoClass() const;
  const TqvCustomSQLInfo &Info() const { return InfoClass(); }
  TqvParserHost *Builder() const { return builder_; }

  // Alter scripts of one table: definition is what the table should be, live what it
  // is; an empty table name means the definition's own name.
  virtual std::string AlterColumnsScript(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                         const std::string &table) const;
  virtual std::string AlterIndexesScript(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                         const std::string &table) const;
  virtual std::string AlterForeignKeysScript(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                             const std::string &table) const;
  // Whether the definition drops a column the live table has; the live foreign keys that use
  // such a column (they go with it, in AlterColumnsScript).
  static bool DropsColumn(const TqvResTableInfo &definition, const std::string &liveColumn);
  static std::vector<std::string> ForeignKeysOnDroppedColumns(const TqvResTableInfo &definition,
                                                              const TqvResTableInfo &live);
  // The live indexes gone once the columns the definition drops are dropped: on engines that take
  // a dropped column out of its indexes (ShrinksIndexesOfDroppedColumns) those whose every column
  // goes, which the engine drops with them; elsewhere every index holding such a column, which
  // AlterColumnsScript drops before the columns. An index that goes with a foreign key on such a
  // column is not listed. AlterIndexesScript takes them for missing, so it creates again what the
  // definition keeps; it relies on the columns being scripted with it.
  std::vector<std::string> IndexesOnDroppedColumns(const TqvResTableInfo &definition,
                                                   const TqvResTableInfo &live) const;
  // The live column a definition column renames: its OldColumnName names a live column, no live
  // column has its name yet, and the definition keeps no column of the old name. Null otherwise
  // (with both names live, the columns are compared by name as always).
  static const TqvResRecordInfo *RenamedColumn(const TqvResRecordInfo &column,
                                               const TqvResTableInfo &definition,
                                               const TqvResTableInfo &live);
  // live as it is once the definition's renames are applied (where the dialect renames columns):
  // columns, index rows and foreign-key rows name the new names, so that keys and indexes on a
  // renamed column compare equal.
  static void LiveAfterRenames(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                               const TqvCustomSQLInfo &dialect, TqvResTableInfo &renamed);

  // Primary-key statements from a key text: "name(col1;col2)|..." pieces.
  virtual std::string PrimaryKeysSQL(const std::string &table, const std::string &spec) const;
  virtual std::string PrimaryKeySQL(const std::string &table, const std::string &columns, int number,
                                    const std::string &name) const;
  // The clause that defines one column: name, type, length, default and NULL words.
  virtual std::string ColumnClause(const TqvResRecordInfo &column, bool includeNull,
                                   bool includeDefault) const;
  // The statement dropping a column's default constraint (SQL Server only).
  virtual std::string DropDefaultSQL(const std::string &table, const std::string &column) const;
  // The statement creating one merged index row: primary key, constraint or index.
  virtual std::string IndexSQL(const std::string &table, const TqvResIndexItemInfo &row) const;
  // The statement creating one merged foreign key; it names the row's own table.
  virtual std::string ForeignKeySQL(const std::string &table, const TqvResConstraintItemInfo &row) const;

  // The script that creates table (or, when it exists and recreate is false, alters
  // it) with the given parts; recreate drops it first.
  virtual std::string TableScript(const std::string &table, const TqvResTableInfo &definition, bool recreate,
                                  int parts) const;

  // The statements of TableScript, each classified as safe or destructive with its reason. The
  // classification comes from the comparison that writes the statements: a dropped column, a
  // column altered to a type that cannot hold every value of its live type (qvTypeCapacity.h),
  // NOT NULL on a live column holding NULLs (counted on the live table), a table dropped to be
  // created again.
  virtual TqvStatementPlan TablePlan(const std::string &table, const TqvResTableInfo &definition,
                                     bool recreate, int parts) const;
  // Why altering the live column to the definition's may lose data ("narrows NAME of T from
  // VARCHAR(80) to VARCHAR(40)", "sets NOT NULL on NAME of T, which holds 3 NULLs"); empty when
  // it keeps every value.
  std::string ColumnChangeReason(const TqvResRecordInfo &liveColumn, const TqvResRecordInfo &column,
                                 const std::string &table) const;

  // Difference reports; old is the live item, new the definition's. Defaults are compared as
  // qvsql::SameDefault does (qvColumnDefault.h).
  virtual std::string ColumnDiff(const TqvResRecordInfo &oldColumn, const TqvResRecordInfo &newColumn) const;
  virtual std::string IndexDiff(const TqvResIndexItemInfo &oldRow, const TqvResIndexItemInfo &newRow) const;
  virtual bool ComparesClustered() const;
  virtual std::string ForeignKeyDiff(const TqvResConstraintItemInfo &oldRow,
                                     const TqvResConstraintItemInfo &newRow) const;
  virtual std::string PrimaryKeyDiff(const TqvResTableInfo &definition) const;

  // Identity columns. The server version the statements are written for: the one set here
  // (offline scripts for an older server), else the builder's, else none (the newest form).
  void SetServerVersion(int major) { serverVersion_ = major; }
  int ServerVersion() const;
  // The engine's identity form for that version (none where the dialect has no identity columns),
  // and the form of one column (none unless it is an identity column).
  const TqvIdentitySyntax *IdentityForm() const;
  const TqvIdentitySyntax *IdentityOf(const TqvResRecordInfo &column) const;
  virtual bool ComparesIdentity() const;

  // Adds statement to script (after it, or in front when prepend), separated by
  // ";" CR LF; a blank statement adds nothing.
  static void AppendStatement(std::string &script, const std::string &statement, bool prepend = false);

  // The pieces of the table script.
  std::string ColumnClauses(const TqvResTableInfo &definition) const;
  std::string IndexesScript(const std::string &table, const TqvResTableInfo &definition) const;
  std::string ForeignKeysScript(const std::string &table, const TqvResTableInfo &definition) const;
  std::string DropIncomingKeysScript(const std::string &table) const;
  // The script altering the live table to the definition, and the one creating it (dropping
  // it first with recreate): the two halves of TableScript.
  virtual std::string AlterTableScript(const std::string &table, const TqvResTableInfo &definition,
                                       int parts) const;
  virtual std::string CreateScript(const std::string &table, const TqvResTableInfo &definition, bool recreate,
                                   int parts) const;

  // The definition's index rows (constraint rows) folded into one row per index
  // (foreign key), with column names that need delimiters quoted.
  void MergedIndexes(const TqvResTableInfo &definition, TqvResTableIndexInfo &target) const;
  void MergedConstraints(const TqvResTableInfo &definition, TqvResTableConstraintInfo &target) const;

protected:
  // Whether the live database has the table (false without a builder).
  bool TableExists(const std::string &table) const;
  // Records, while TablePlan classifies, that statements (one or more, as they go into the
  // script) are destructive for reason (none when empty); TablePlan attaches it to them.
  // TableScript starts a new record.
  void NoteDestructive(const std::string &statements, const std::string &reason) const;
  // The statement dropping one merged index row: primary key, constraint or index.
  std::string DropIndexRowSQL(const std::string &table, const TqvResIndexItemInfo &row) const;
  // The statements replacing a changed live index (liveRow) by the definition's (row):
  // the drop, then the creation.
  virtual std::string ReplaceIndexSQL(const std::string &table, const TqvResIndexItemInfo &liveRow,
                                      const TqvResIndexItemInfo &row) const;
  // The statements giving the live column liveName the default of column: SQL Server's default
  // constraint dropped first (unless defaultDropped says the script dropped it already), then
  // the new default set, or the old one taken away.
  std::string DefaultChangeSQL(const std::string &table, const std::string &liveName,
                               const TqvResRecordInfo &column, bool defaultDropped) const;
  // The statement dropping the live foreign key fkName in an alter script.
  virtual std::string DropForeignKeySQL(const std::string &table, const std::string &fkName,
                                        const TqvResTableInfo &definition, const TqvResTableInfo &live) const;

private:
  // The statements of identity columns: after CREATE TABLE the counters (Oracle's sequences
  // and triggers), after the keys the identity of columns that needs a key (MySQL).
  std::string CountersScript(const std::string &table, const TqvResTableInfo &definition) const;
  std::string KeyedIdentityScript(const std::string &table, const TqvResTableInfo &definition) const;
  // Whether the column is created without its identity, which it gets once its key exists.
  bool DefersIdentity(const TqvResRecordInfo &column) const;
  // The clause of such a column until then: neither identity nor a default.
  std::string DeferredIdentityClause(const TqvResRecordInfo &column) const;
  // The statements adding a column of the definition to a live table: with its key when its
  // identity needs one, then its counter.
  std::string AddColumnScript(const std::string &table, const TqvResRecordInfo &column,
                              const TqvResTableInfo &definition, const TqvResTableInfo &live) const;
  // The definition's key that is added together with the added identity column it covers
  // (merged index row name; empty when none is).
  std::string KeyAddedWithColumn(const TqvResTableInfo &definition, const TqvResTableInfo &live,
                                 const std::string &column) const;
  std::string KeyAddedWithColumns(const TqvResTableInfo &definition, const TqvResTableInfo &live) const;
  // The statements switching identity on or off a live column where altering it does not; fails,
  // naming the table and column, where the engine cannot switch it.
  std::string IdentitySwitchScript(const std::string &table, const TqvResRecordInfo &liveColumn,
                                   const TqvResRecordInfo &column) const;
  // A copy of column with identity set as given.
  static std::unique_ptr<TqvResRecordInfo> WithIdentity(const TqvResRecordInfo &column, bool identity);
  // A copy of column whose identity is as an alter statement of this engine can carry it.
  std::unique_ptr<TqvResRecordInfo> AlteredColumn(const TqvResRecordInfo &column,
                                                  const TqvResRecordInfo &liveColumn, bool compared) const;
  // Why switching identity on a live column changes values it holds (the rows it numbers).
  std::string IdentityChangeReason(const TqvResRecordInfo &liveColumn, const TqvResRecordInfo &column,
                                   const std::string &table) const;
  // The statements of a template list, filled for table and column.
  std::string IdentityStatements(std::span<const std::string_view> texts, const std::string &table,
                                 const std::string &column, long long last) const;

  TqvParserHost &LiveBuilder() const;

  // The difference report of ColumnDiff, with the default's line or without it.
  std::string ColumnChanges(const TqvResRecordInfo &oldColumn, const TqvResRecordInfo &newColumn,
                            bool withDefault) const;
  // A column's type as its clause writes it ("VARCHAR(80)", "DECIMAL(10, 2)").
  std::string TypeDescription(const TqvResRecordInfo &column) const;

  TqvParserHost *builder_;
  mutable std::vector<TqvPlannedStatement> destructive_;
  mutable bool classifying_ = false;
  int serverVersion_ = 0;
};
