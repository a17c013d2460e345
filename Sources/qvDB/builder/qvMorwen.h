#pragma once
// The table builder: brings a live database in line with table definitions. For one table it
// gives the script that creates the table (columns, keys, indexes, foreign keys) or, when the
// table exists, the script that alters it until it matches; it runs such scripts, drops and
// empties tables, switches foreign-key checks off and on, and creates databases and switches
// between them. Its statement generator (Parser) writes the statements; the base class runs
// them and reads the live structure the generator compares against.
//
// TqvMorwen itself is the generic builder (the "Common" dialect); each engine derives its own
// in its folder (engines/<engine>/qv<engine>Morwen.h) and lists it in the engine table
// (registry/qvEngineTable.h). Builder classes are named by TqvBuilderClass descriptors, which
// the engine registry (qvDBList.h) hands out.
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/sql/qvCustomSQLParser.h"
#include "qvDB/sql/qvParserHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TqvCustomConnectionInfo;
class TqvMorwen;
class TqvResTableInfo;
struct TqvTableImportOptions;

// A foreign key of another table that references a table, and the statement creating it as the
// live database holds it.
struct TqvIncomingKey {
  std::string FkTable;
  std::string FkName;
  std::string Statement;
};

// A class reference to a table builder: its name, its dialect (hence its engine name) and how
// to create one.
class TqvBuilderClass {
public:
  using Factory = std::unique_ptr<TqvMorwen> (*)();
  using DialectOf = const TqvCustomSQLInfo &(*)();

  constexpr TqvBuilderClass(const char *className, DialectOf dialect, Factory create)
      : className_(className), dialect_(dialect), create_(create) {}

  std::string ClassName() const { return className_; }
  // The dialect of the class's generator.
  const TqvCustomSQLInfo &Info() const { return dialect_(); }
  // The engine the class serves: "SQLServer", "Oracle", "Access", "SQLAnyWhere", "MySQL", or
  // "Common" for the generic builder.
  std::string EngineName() const { return Info().EngineName(); }
  std::unique_ptr<TqvMorwen> Create() const { return create_(); }

private:
  const char *className_;
  DialectOf dialect_;
  Factory create_;
};

class TqvMorwen : public TqvCustomBuilder {
public:
  // The generator class of a builder: creates the engine's generator working for host.
  using ParserClass = std::unique_ptr<TqvCustomSQLParser> (*)(TqvParserHost *host);

  // The generic builder, with the "Common" generator.
  TqvMorwen();
  ~TqvMorwen() override;

  // The class of the generic builder, and the class of this object.
  static const TqvBuilderClass &Class();
  virtual const TqvBuilderClass &BuilderClass() const;
  std::string EngineName() const { return BuilderClass().EngineName(); }

  // The statement generator, owned; this builder answers its questions about the live database.
  TqvCustomSQLParser &Parser() const { return *parser_; }
  const TqvCustomSQLInfo &Info() const { return parser_->Info(); }
  // The generator's dialect.
  const TqvCustomSQLInfo &Dialect() const override { return parser_->Info(); }

  // Receives every statement that changes the database (run without records: the statements of
  // builds, drops and database creation) just before it runs; catalogue queries are not passed.
  std::function<void(const std::string &statement)> OnStatement;
  std::unique_ptr<TqvRecordset> Execute(const std::string &statement,
                                        int options = qvado::adCmdText) override;

  // Whether a definition may be built: its header's Valid flag.
  virtual bool IsTableValid(const TqvResTableInfo &definition) const;

  // ---- Tables

  // Drops the table when it exists (true) or does nothing (false). Needs an open connection.
  virtual bool DropTable(const std::string &table);
  // Deletes every row of the table when it exists (true); false when it does not.
  virtual bool ClearTable(const std::string &table);
  // Switches the table's foreign key name off (on), or every key the table owns when name is
  // empty. Only SQL Server can; elsewhere nothing happens.
  virtual void DisableConstraints(const std::string &table, const std::string &name);
  virtual void EnableConstraints(const std::string &table, const std::string &name);

  // The script of the given parts (qvPartTable | qvPartIndexes | qvPartForeignKeys) that creates
  // the table, or alters it when it exists; recreate drops it first (after the foreign keys of
  // other tables that reference it). Altering and recreating read the live database and need an
  // open connection.
  virtual std::string GetTableScript(const std::string &table, const TqvResTableInfo &definition,
                                     bool recreate, int parts);
  // Creates or alters the table to match the definition (dropping it first with dropFirst and
  // the table part): false, doing nothing, when the definition is not valid. Errors are logged
  // and raised; a failed script is rolled back as far as the engine allows. The foreign keys of
  // other tables that reference a dropped table are kept and created again with the table's
  // foreign-key part (KeepIncomingKeys, RestoreIncomingKeys).
  virtual bool BuildTable(const std::string &table, const TqvResTableInfo &definition, bool dropFirst,
                          int parts);

  // The statements BuildTable would run for these parts (dropFirst: a rebuild, its drops
  // included), each classified as safe or destructive with its reason; nothing is run. Empty for
  // a definition marked not valid. Comparing with a live table needs an open connection.
  virtual TqvStatementPlan BuildPlan(const std::string &table, const TqvResTableInfo &definition,
                                     bool dropFirst, int parts);

  // The foreign keys of other tables that reference the live table (none when it does not
  // exist): what a rebuild of it keeps and creates again.
  virtual std::vector<TqvIncomingKey> IncomingKeys(const std::string &table);

  // The name BuildTable creates and looks up a table under: the upper-case form of the name,
  // except on SQL Server, which keeps its case.
  virtual std::string BuildTableName(const std::string &table) const;
  // The name builds work on: the live table (LiveTableName), so that a table the server holds
  // only under the definition's own spelling is altered rather than joined by a second, empty
  // one; the build name when the table does not exist or no connection is open.
  std::string TargetTableName(const std::string &table);
  // The definition as BuildTable builds it: the foreign keys name their tables the way builds
  // find them (TargetTableName), so that they find them on servers that tell letter case apart.
  std::unique_ptr<TqvResTableInfo> BuildDefinition(const TqvResTableInfo &definition);
  // The script BuildTable runs for these parts (recreate: the script of a rebuild, drops
  // included), for showing or saving: GetTableScript of the build's name and definition.
  std::string BuildScript(const std::string &table, const TqvResTableInfo &definition, bool recreate,
                          int parts);

  // ---- Table data (data packages; qvTableData.cpp)

  // The name the database knows a table by: the name as builds create it (BuildTableName), or
  // as given, or the listed name equal to it ignoring case; empty when the table does not
  // exist or no connection is open.
  std::string LiveTableName(const std::string &table);
  // Writes every row of the table (default: the file's base name) to a row file; false, and no
  // file (an existing one is deleted), when the table does not exist or has no rows. Sends
  // "Exporting:<table>" and "Count:<rows>" through OnAnnounce.
  virtual bool ExportTableData(const std::string &file, const std::string &table);
  // Loads a row file into the table (default: the file's base name in upper case) in one
  // transaction, first deleting the table's rows unless keepRows (a file without rows loads no
  // rows). False when the table does not exist or loading failed: then nothing of it stays
  // (rolled back) and the error is logged as "DataImport:<table>". A file that cannot be read
  // fails; a stop asked for (qvCancellation.h) raises EqvCancelled after the rollback.
  virtual bool ImportTableData(const std::string &file, const std::string &table, bool keepRows);
  bool LoadTableData(const std::string &file, const std::string &table, bool keepRows,
                     const TqvTableImportOptions &options);
  // Whether ExportTableData makes sure its file is on disk before it returns (fsync); the data
  // package export turns this off for its staging files.
  bool SyncDataFiles = true;
  // The extension of table data files (the row file's ".qvr") and their format.
  virtual std::string DataFileExtension() const;
  virtual int PersistFormat() const;

  // ---- Databases

  // The file a new database of this name is kept in when no file is given (the name itself on
  // engines without database files).
  virtual std::string DefaultDatabaseFile(const std::string &name);
  // Creates a database (size in megabytes; password for the new database or, on Oracle, its
  // user; force: also when it exists; fileName: its primary data file). False when it exists
  // and force is not set, or when the engine creates nothing.
  virtual bool CreateDatabase(const std::string &name, int size, const std::string &password, bool force,
                              const std::string &fileName);
  // No engine drops databases: false.
  virtual bool DropDatabase(const std::string &name);
  // Whether the server has the database; false without an open connection.
  virtual bool DatabaseExists(const std::string &name);
  // Points the connection at another database (a user on Oracle, a file on Access and SQL
  // Anywhere, which folder locates): the connection string keeps every other item (server,
  // port, options), takes the database and the password, and the next statement connects anew.
  virtual void UseDatabase(const std::string &database, const std::string &password,
                           const std::string &folder);

protected:
  TqvMorwen(TqvDBType engine, ParserClass parserClass);

  // Before the table is dropped to be created again: keeps the statements that create the
  // foreign keys of other tables referencing it. Kept keys of the table itself are forgotten:
  // they go with it, and its definition says which it gets again.
  void KeepIncomingKeys(const std::string &table);
  // With the table's foreign keys: creates again the kept keys that reference it and are
  // missing. Tries every one, then fails naming those the rows no longer allow (their table and
  // key name).
  void RestoreIncomingKeys(const std::string &table);

  // The connection facet of the engine (connection-string keys and templates).
  const TqvCustomConnectionInfo &ConnectionInfo() const;
  // Switches the connection string to another database (and, with a user, another user) and
  // password, keeping its other items; from the engine's template when there is none yet.
  void SwitchConnection(const std::string &server, const std::string &database, const std::string &user,
                        const std::string &password, bool switchUser);
  // The generator class of an engine's generator type.
  template <class Parser> static std::unique_ptr<TqvCustomSQLParser> MakeParser(TqvParserHost *host) {
    return std::make_unique<Parser>(host);
  }

private:
  // A foreign key of another table, kept over the rebuild of the table it references.
  struct KeptKey {
    TqvIncomingKey Key;
    std::string PkTable;
  };

  std::unique_ptr<TqvCustomSQLParser> parser_;
  std::vector<KeptKey> keptKeys_;
};
