#pragma once
// What a statement generator asks of the table builder that owns it. The builder
// implements this over its database connection; tests and offline scripting pass
// their own implementation, or none at all (then no table exists and nothing
// live can be read).
#include <optional>
#include <string>
#include <vector>

class TqvResTableInfo;

// A foreign key of another table that references a table.
struct TqvForeignKeyRef {
  std::string FkTableName;
  std::string FkName;
};

class TqvParserHost {
public:
  virtual ~TqvParserHost() = default;

  // The user (owner) the builder works as; Oracle indexes are created in its schema.
  virtual std::string UserName() const = 0;
  // Whether the table exists in the live database; false without an open connection.
  virtual bool TableExists(const std::string &table) = 0;
  // Reads the live structure of table into live (an empty definition): its columns,
  // then its index rows and foreign-key rows. -1 when the table does not exist,
  // else the number of columns read.
  virtual int ReadStructure(const std::string &table, TqvResTableInfo &live) = 0;
  // The live primary-key text of table: key name, "(", key columns joined by ";"
  // and ")" where the engine reports key names, else only the columns.
  virtual std::string ReadPrimaryKey(const std::string &table) = 0;
  // Runs one catalogue query; the first field of its first row, none without rows.
  virtual std::optional<std::string> QueryFirstValue(const std::string &sql) = 0;
  // The foreign keys of other tables that reference table, in the order listed.
  virtual std::vector<TqvForeignKeyRef> IncomingForeignKeys(const std::string &table) = 0;
  // The major version of the server ("12" of Oracle 12.2), which chooses among an engine's
  // forms of a statement; 0 when unknown (then the newest form is written).
  virtual int ServerVersion() { return 0; }
};
