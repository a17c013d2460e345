#pragma once
// What statement execution and structure reading need from an engine's dialect: its catalogue
// queries, identifier folding, key facts and the type mapping of live columns. The operations
// and their signatures are those of the dialect's statement catalogue, which provides them; the
// builder reaches them through this interface only.
#include <string>
#include <string_view>

class TqvResRecordInfo;

class TqvCatalogDialect {
public:
  virtual ~TqvCatalogDialect() = default;

  virtual std::string EngineName() const = 0;
  // Query answering whether a table exists (rows when it does); empty when the engine has none.
  virtual std::string TableExistsSQL(std::string_view table, std::string_view owner) const = 0;
  // Query listing a table's constraints (CONSTRAINT_NAME, CONSTRAINT_TYPE); empty when the
  // provider's table-constraints rowset serves instead.
  virtual std::string ConstraintsSQL(std::string_view table, std::string_view constraintName,
                                     std::string_view owner) const = 0;
  // A name folded for catalogue lookups (upper case on Oracle).
  virtual std::string CaseName(std::string_view name) const = 0;
  // Whether a listed table name is a user table (Oracle's recycle bin is not).
  virtual bool IsUserTable(std::string_view name) const = 0;
  // Whether the primary-keys rowset carries the key's name.
  virtual bool HasPrimaryKeyName() const = 0;
  // The keyword after a descending index column.
  virtual std::string DescKeyword() const = 0;
  // The CONSTRAINT_TYPE text of a primary key in the constraint list.
  virtual std::string PrimaryKeyType() const = 0;
  // The type name of a live column from its type code, flags, lengths and precision.
  virtual std::string MapColumnType(const TqvResRecordInfo &column) const = 0;
  virtual bool IsLengthlessType(std::string_view name) const = 0;
  // The definition length of a live column's reported length.
  virtual int AdjustLength(int length) const = 0;
  // Whether column descriptions are read after the columns (SQL Server).
  virtual bool ReadsColumnDescriptions() const = 0;
};
