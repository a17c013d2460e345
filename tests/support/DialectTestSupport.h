/*
 * Maps each Engine value to its dialect singleton, its name and its SQL generator, and gives a
 * parser host whose answers the test sets beforehand. A test fills TqvResTableInfo definitions
 * with addColumn, addIndex and addForeignKey and points FakeBuilder::structures at them. When the
 * generator asks ReadStructure for a table, CopyStructure merges that definition into the live one
 * it passes. Every QueryFirstValue call is logged in queries, so a test can check both the SQL
 * produced and what was asked of the database.
 */
#pragma once
// The six dialects by engine, for the tables of cases of the dialect tests.
#include "qvDB/engines/Access/qvAccessDialect.h"
#include "qvDB/engines/MySQL/qvMySQLDialect.h"
#include "qvDB/engines/Oracle/qvOracleDialect.h"
#include "qvDB/engines/SQLAnyWhere/qvSQLAnyWhereDialect.h"
#include "qvDB/engines/SQLServer/qvSQLServerDialect.h"
#include "qvDB/sql/qvCustomSQLInfo.h"

namespace dialecttest {

enum Engine { Common, SQLServer, Oracle, Access, SQLAnyWhere, MySQL };

// Common takes the break and falls to the base TqvCustomSQLInfo instance, like any value the
// switch does not list.
inline const TqvCustomSQLInfo &info(Engine engine) {
  switch (engine) {
  case SQLServer:
    return TqvSQLServerInfo::Instance();
  case Oracle:
    return TqvOracleInfo::Instance();
  case Access:
    return TqvAccessInfo::Instance();
  case SQLAnyWhere:
    return TqvSQLAnyWhereInfo::Instance();
  case MySQL:
    return TqvMySQLInfo::Instance();
  case Common:
    break;
  }
  return TqvCustomSQLInfo::Instance();
}

inline const char *name(Engine engine) {
  static const char *const names[] = {"Common", "SQLServer", "Oracle", "Access", "SQLAnyWhere", "MySQL"};
  // The enum value indexes the array, so the strings must stay in Engine's order and engine must
  // be one of the six values.
  return names[engine];
}

} // namespace dialecttest

#include "qvCore/model/qvDBInfo.h"
#include "qvDB/registry/qvEngineTable.h"
#include "qvDB/sql/qvCustomSQLParser.h"
#include "qvDB/sql/qvParserHost.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dialecttest {

// The generator of an engine, optionally working for a builder.
inline std::unique_ptr<TqvCustomSQLParser> parser(Engine engine, TqvParserHost *builder = nullptr) {
  // Common builds the base generator directly; every other engine is made by name, so name(engine)
  // is the key CreateSQLParser receives.
  if (engine == Common)
    return std::make_unique<TqvCustomSQLParser>(builder);
  return CreateSQLParser(name(engine), builder);
}

// Statements joined as scripts join them.
inline std::string script(std::initializer_list<std::string> statements) {
  std::string result;
  for (const std::string &s : statements)
    result += (result.empty() ? "" : ";\r\n") + s;
  return result;
}

// A builder that answers from fields the test sets.
// Merges the columns, index rows and foreign-key rows of a table the test holds into live, as
// structure reading would: the number of columns.
inline int CopyStructure(const TqvResTableInfo &table, TqvResTableInfo &live) {
  for (int i = 0; i < table.ColumnCount(); ++i)
    live.MergeColumn(table.Column(i));
  for (int i = 0; i < table.IndexCount(); ++i)
    live.AddIndexCopy(table.IndexRow(i));
  for (int i = 0; i < table.ConstraintCount(); ++i)
    live.AddConstraintCopy(table.ConstraintRow(i));
  // The count is live's after merging, so it includes any columns live already held, not just
  // table's.
  return live.ColumnCount();
}

class FakeBuilder : public TqvParserHost {
public:
  std::string user;
  std::vector<std::string> tables;
  // The definitions are not owned; each must outlive every ReadStructure call that can reach it.
  std::map<std::string, const TqvResTableInfo *> structures;
  std::string primaryKey;
  // The key is the exact SQL text, so a single differing space makes a miss.
  std::map<std::string, std::string> firstValues; // query text -> first field
  std::vector<std::string> queries;
  std::vector<TqvForeignKeyRef> incoming;

  std::string UserName() const override { return user; }
  bool TableExists(const std::string &table) override {
    // Names must match exactly, case included.
    for (const auto &t : tables)
      if (t == table)
        return true;
    return false;
  }
  int ReadStructure(const std::string &table, TqvResTableInfo &live) override {
    auto it = structures.find(table);
    // A table with no entry in structures answers -1.
    if (it == structures.end())
      return -1;
    return CopyStructure(*it->second, live);
  }
  // The same key comes back whatever table is asked about.
  std::string ReadPrimaryKey(const std::string &) override { return primaryKey; }
  std::optional<std::string> QueryFirstValue(const std::string &sql) override {
    // The text is recorded before the lookup, so misses are logged too.
    queries.push_back(sql);
    auto it = firstValues.find(sql);
    if (it == firstValues.end())
      return std::nullopt;
    return it->second;
  }
  std::vector<TqvForeignKeyRef> IncomingForeignKeys(const std::string &) override { return incoming; }
};

// Adds a column to a definition.
inline TqvResRecordInfo &addColumn(TqvResTableInfo &table, const std::string &name, const std::string &type,
                                   int length = -1, bool allowNull = true,
                                   const std::string &defaultValue = "") {
  TqvResRecordInfo &c = table.AddColumn();
  c.SetName(name);
  c.TypeName = type;
  c.Length = length;
  c.AllowNull = allowNull;
  c.Default = defaultValue;
  return c;
}

struct IndexSpec {
  std::string name;
  std::string column;
  bool primaryKey = false;
  bool unique = false;
  bool clustered = false;
  bool constraint = false;
  int collation = 1;
};

inline TqvResIndexItemInfo &addIndex(TqvResTableInfo &table, const IndexSpec &spec) {
  TqvResIndexItemInfo &r = table.AddIndexRow();
  // The header name is read at call time, so name the table before adding rows to it.
  r.TableName = table.Header().Name;
  r.IndexName = spec.name;
  r.ColumnName = spec.column;
  r.PrimaryKey = spec.primaryKey;
  r.Unique = spec.unique;
  r.Clustered = spec.clustered;
  r.Constraint = spec.constraint;
  r.Collation = spec.collation;
  return r;
}

inline TqvResConstraintItemInfo &addForeignKey(TqvResTableInfo &table, const std::string &name,
                                               const std::string &fkColumn, const std::string &pkTable,
                                               const std::string &pkColumn, bool deleteCascade = false,
                                               bool updateCascade = false) {
  TqvResConstraintItemInfo &r = table.AddConstraintRow();
  r.TableName = table.Header().Name;
  r.FkName = name;
  // TableName and FkTableName are both this table: the row is a key owned here that points at
  // pkTable.pkColumn.
  r.FkTableName = table.Header().Name;
  r.FkColumnName = fkColumn;
  r.PkTableName = pkTable;
  r.PkColumnName = pkColumn;
  r.SetDeleteCascade(deleteCascade);
  r.SetUpdateCascade(updateCascade);
  return r;
}

} // namespace dialecttest
