#pragma once
// The one place that talks to a live database: the builder holds the connection (opened on
// first use), runs single statements and whole scripts, refuses to run without a usable
// connection, writes every failure to the SQL log, and reads the structure of the database
// (databases, tables, columns, keys, indexes, constraints, foreign keys) into definitions.
//
// The table builder and its engine variants derive from it: the engine's builder overrides
// what its engine does differently (catalogue restrictions, the engine's own catalogue where the
// ODBC one answers wrongly or slowly, how names are folded for lookups), and its dialect gives
// the catalogue queries and type names. It is also the live side of the statement generators
// (TqvParserHost).
#include "qvADO/qvConnection.h"
#include "qvADO/qvEngineFacts.h"
#include "qvCore/text/qvVariant.h"
#include "qvDB/sql/qvParserHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TqvCustomSQLInfo;
class TqvResTableInfo;
class TqvSchemaCache;

// A live column whose type the definition read from it does not hold: what the engine
// calls it and the type the definition keeps instead.
struct TqvTypeNote {
  std::string Table;
  std::string Column;
  std::string LiveType;
  std::string KeptAs;
};

class TqvCustomBuilder : public TqvParserHost {
public:
  // Receives the failing source text and the error message (secrets masked).
  using TqvErrorEvent = std::function<void(const std::string &source, const std::string &message)>;

  explicit TqvCustomBuilder(TqvDBType engine = dbtUnknown);
  ~TqvCustomBuilder() override;
  TqvCustomBuilder(const TqvCustomBuilder &) = delete;
  TqvCustomBuilder &operator=(const TqvCustomBuilder &) = delete;

  TqvDBType Engine() const { return engine_; }
  // The dialect whose catalogue queries and type names structure reading uses: the generic
  // ("Common") one here, the engine's own in the table builders.
  virtual const TqvCustomSQLInfo &Dialect() const;

  // ---- Connection

  const std::string &ConnectionString() const { return connectionString_; }
  // A different text replaces the string and drops the connection, so the next use opens anew.
  void SetConnectionString(const std::string &connectionString);
  // Adopts another connection (shares an already open one).
  void SetConnection(TqvConnectionPtr connection);
  // The connection, created and opened when there is none and a connection string is set.
  TqvConnectionPtr GetConnection();
  bool HasConnection() { return GetConnection() != nullptr; }
  bool Connected();
  // Opens the connection unless it is open already (the connection test of the dialogs).
  void Connect();

  // The catalog (database) the workbench stores after connecting.
  const std::string &DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string &name) { databaseName_ = name; }
  // The user (owner) the builder works as.
  std::string UserName() const override { return userName_; }
  void SetUserName(const std::string &name) { userName_ = name; }
  TqvErrorEvent OnError;
  // Receives announcements of work under way ("Exporting:<table>", "Count:<rows>", "Building
  // Foreign Key", ...). They are not errors: OnError and the SQL log never see them.
  std::function<void(const std::string &text)> OnAnnounce;

  // The name catalogue queries use as owner or catalog: DatabaseName, or the open connection's
  // current database when that is not set (engines whose owners are users answer UserName).
  virtual std::string OwnerName();
  // Opens the connection and sets the session up as the dialect asks (SessionSetupSQL: strict
  // mode where the engine would otherwise shorten values quietly).
  virtual void Open();
  // Fails with the "connection object not initialised" error (after logging it) when there is no
  // connection, or, with mustBeOpen, when it is not open.
  virtual void CheckConnection(bool mustBeOpen);
  // Appends a record to the SQL log when message is not empty, then passes both to OnError.
  virtual void LogError(const std::string &source, const std::string &message);

  // ---- Statements

  // Runs one statement; nullptr for blank and comment-only statements and for statements that
  // yield no rows. A failure is logged and raised again.
  virtual std::unique_ptr<TqvRecordset> Execute(const std::string &statement, int options = qvado::adCmdText);
  // With noRecords: runs the statement, true. Otherwise: true when it returned at least one row.
  bool ExecSQL(const std::string &statement, bool noRecords);
  // Runs a script statement by statement in one transaction; a failure rolls the script back
  // and is raised again (the failing statement is logged). Inside a transaction the caller
  // began, the script joins it. Engines that commit data-definition statements on their own
  // (MySQL) keep what such a statement did; everything else of the script is undone.
  virtual void ExecuteScript(const std::string &script);

  // ---- Structure reading

  // Restriction values of the schema rowsets (NULL means none): no schema and no catalog here;
  // engines with schemas or catalogs override them.
  virtual TqvVariant SchemaRestriction() const;
  virtual TqvVariant CatalogRestriction();
  virtual std::vector<TqvVariant> TableListRestrictions() const;
  virtual TqvVariant NoRestriction() const { return TqvVariant(); }

  bool TableExists(const std::string &table) override;
  virtual void ReadDatabaseNames(std::vector<std::string> &list, bool clearFirst);
  virtual void ReadTableNames(std::vector<std::string> &list, bool clearFirst);
  virtual std::unique_ptr<TqvRecordset> OpenColumns(const std::string &table);
  virtual std::unique_ptr<TqvRecordset> OpenIndexes(const std::string &table, const std::string &indexName);
  // CONSTRAINT_NAME and CONSTRAINT_TYPE of a table's constraints.
  virtual std::unique_ptr<TqvRecordset>
  OpenConstraints(const std::string &table, const std::string &constraintName, const std::string &owner);
  // kind 1: the primary key as "name(col1;col2)" where the engine reports key names, else
  // "col1;col2"; empty when there is none. Other kinds give empty text.
  virtual std::string ReadKeyColumns(const std::string &table, int kind);
  // The name definitions give the primary key of a table: "PK_<table>". Structure reading gives
  // it to primary keys wherever the engine keeps no name of its own (MySQL calls every primary
  // key PRIMARY), so that no engine-internal name reaches a definition.
  static std::string DefinedPrimaryKeyName(const std::string &table);
  // The name the engine gives every primary key whatever it was created as (empty: none).
  virtual std::string InternalPrimaryKeyName() const;
  // An empty name, or the engine's internal one.
  bool IsInternalPrimaryKeyName(const std::string &name) const;
  std::string LivePrimaryKeyName(const std::string &table);
  // Columns, then (when there are columns) index rows and foreign-key rows. Each returns the
  // number of rows read, or -1 when the table does not exist (the definition is then unchanged).
  int ReadStructure(const std::string &table, TqvResTableInfo &definition) override;
  virtual int ReadColumns(const std::string &table, TqvResTableInfo &definition);
  // The columns read since the last call whose live type the definition cannot hold.
  std::vector<TqvTypeNote> TakeTypeNotes();
  virtual int ReadIndexes(const std::string &table, TqvResTableInfo &definition);
  virtual int ReadReferences(const std::string &table, TqvResTableInfo &definition);
  // Column remarks from the database's descriptions, by the dialect's query
  // (ColumnDescriptionsSQL); nothing for dialects without one.
  virtual void ReadColumnDescriptions(TqvResTableInfo &definition);

  std::unique_ptr<TqvRecordset> OpenCatalogs(const TqvVariant &databaseName);
  // Foreign keys that table owns (every table's when table is empty).
  std::unique_ptr<TqvRecordset> OpenOutgoingForeignKeys(const std::string &table);
  // Foreign keys of other tables that reference table.
  std::unique_ptr<TqvRecordset> OpenIncomingForeignKeys(const std::string &table);
  void ReadReferenceNames(const std::string &table, std::vector<std::string> &list, bool outgoing,
                          bool clearFirst);

  // ---- For the statement generators

  // ReadKeyColumns(table, 1).
  std::string ReadPrimaryKey(const std::string &table) override;
  // The first field of the first row of a catalogue query; none without rows.
  std::optional<std::string> QueryFirstValue(const std::string &sql) override;
  // One entry per foreign key (not per column pair) of other tables that reference table.
  std::vector<TqvForeignKeyRef> IncomingForeignKeys(const std::string &table) override;
  // The major version the connected server reports (SQL_DBMS_VER); 0 without a connection.
  int ServerVersion() override;
  // The names of the identity columns of a live table: from the engine's catalogue query where
  // its dialect has one, else from the driver's description of the table's result columns.
  std::vector<std::string> ReadIdentityColumns(const std::string &table);

  // ---- Catalogue snapshots
  //
  // Between Begin and End the catalogue of the current database is read once, in a few
  // set-based queries, and every structure read is answered from it. Meant for walks over many
  // tables that change nothing; a statement run through this builder, or a new connection,
  // ends the snapshot so that nothing stale is ever answered.
  void BeginCatalogSnapshot();
  void EndCatalogSnapshot();
  bool InCatalogSnapshot() const { return snapshot_ != nullptr; }

protected:
  // Every schema rowset is opened here: from the snapshot, else from ReadSchema.
  virtual std::unique_ptr<TqvRecordset> OpenSchema(int schema, const std::vector<TqvVariant> &restrictions);
  // A schema rowset from the live database: the connection's OpenSchema here; engines whose ODBC
  // catalogue answers wrongly or slowly read their own.
  virtual std::unique_ptr<TqvRecordset> ReadSchema(int schema, const std::vector<TqvVariant> &restrictions);
  // The catalogue snapshot of the owner's database: the schema rowsets read once through
  // OpenSchema of the connection here; engines with a catalogue of their own read that.
  virtual std::unique_ptr<TqvSchemaCache> ReadCatalogSnapshot(const std::string &owner);
  // Whether the snapshot answers the constraint list, so that no constraint query is run while
  // it stands.
  virtual bool SnapshotHoldsConstraints() const { return false; }
  // Whether the catalogue gives character lengths in characters, so they need no adjustment.
  virtual bool LengthsInCharacters() const { return false; }
  // The open connection (CheckConnection(true) first).
  TqvConnection &OpenConnection();

  // Runs a query of the builder's own catalogue reading; unlike Execute it keeps the snapshot.
  std::unique_ptr<TqvRecordset> CatalogueQuery(const std::string &statement);

private:
  void dropConnection();

  TqvDBType engine_;
  std::string databaseName_;
  std::string userName_;
  std::string connectionString_;
  TqvConnectionPtr connection_;
  std::unique_ptr<TqvSchemaCache> snapshot_;
  std::vector<TqvTypeNote> typeNotes_;
};

// Keeps a catalogue snapshot for the lifetime of the object.
class TqvCatalogSnapshot {
public:
  explicit TqvCatalogSnapshot(TqvCustomBuilder &builder) : builder_(builder) {
    builder_.BeginCatalogSnapshot();
  }
  ~TqvCatalogSnapshot() { builder_.EndCatalogSnapshot(); }
  TqvCatalogSnapshot(const TqvCatalogSnapshot &) = delete;
  TqvCatalogSnapshot &operator=(const TqvCatalogSnapshot &) = delete;

private:
  TqvCustomBuilder &builder_;
};
