#pragma once
// The definition model: the engine-neutral description of one database table.
//
// A table (TqvResTableInfo) is a resource whose items are its columns; it owns three
// collections: Columns (TqvResRecordInfo), index rows (TqvResIndexItemInfo, one row per
// column of an index) and constraint rows (TqvResConstraintItemInfo, one row per column
// pair of a foreign key), shaped like the OLE DB COLUMNS, INDEXES and FOREIGN_KEYS rowsets.
// Rows of one index share IndexName, rows of one foreign key share FkName;
// MergeIndexes and MergeConstraints fold them into one row each for SQL generation.
// Names of tables, columns, indexes and constraints compare ignoring (ASCII) case.
#include "qvCore/res/qvRes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Header of a table definition.
class TqvResTableHeaderInfo : public TqvResHeaderInfo {
public:
  using TqvResHeaderInfo::TqvResHeaderInfo;

  std::string PkName;                     // primary-key constraint name (text of Pk before "(")
  std::string Pk;                         // key name, "(", key columns joined by ";", ")"
  std::string Version;                    // free text
  std::string CreateSign;                 // free text
  std::string CreateTime;                 // free text
  std::string LastUpdateSign;             // user who last saved the table
  std::string LastUpdateTime;             // when that was, as text
  std::int32_t LoadedIndexCount = 0;      // INDEXCOUNT as read; never written
  std::int32_t LoadedConstraintCount = 0; // CONSTRAINTCOUNT as read; never written
};

// One column.
class TqvResRecordInfo : public TqvResItemInfo {
public:
  using TqvResItemInfo::TqvResItemInfo;

  // Copies another column: the structure always (name, type, length, precision, scale,
  // nullability, identity, default, Valid); Index and OldColumnName when withPosition;
  // the descriptive fields unless structureOnly. IsPk and the live-database facts
  // (ColumnFlags, DataType, OctetLength) are never copied. A source that is not a
  // column gets the item-level copy.
  void Assign(const TqvResItemInfo &source, bool withPosition, bool structureOnly) override;

  // Predicates for the dialects' type mapping; they matter for columns read from a
  // live database (flags, type code and octet length).
  virtual bool IsFixedLength() const; // ColumnFlags bit 0x10
  virtual bool IsLong() const;        // bit 0x80, or longer than 4000 wide / 8000 narrow
  virtual bool IsRowVersion() const;  // bit 0x200
  virtual bool IsWideType() const;    // DataType 8, 12 or 130
  virtual bool IsMultiByte() const;   // OctetLength not 0 and not Length
  virtual bool IsPrecision1() const;
  virtual bool IsPrecision3() const;
  virtual bool IsPrecision5() const;
  virtual bool IsPrecision10() const;
  virtual bool IsPrecision20() const;
  virtual bool IsPrecision10Scale4() const;
  virtual bool IsPrecision19Scale4() const;
  virtual bool IsNumeric() const;   // always true for a column
  virtual bool IsCharacter() const; // always true for a column
  // 0 not character; 1/2 fixed single/multi-byte; 3/4 variable single/multi-byte;
  // 5/6 long narrow/wide.
  virtual int CharacterKind() const;

  // Kind of DEFAULT clause by TypeName: 0 bit, 1 integer, 2 text, 3 money/numeric,
  // 4 datetime, 5 anything else.
  int DefaultValueKind() const;

  std::int32_t ColumnFlags = 0; // OLE DB column flags from a live database; not stored
  std::int32_t DataType = 0;    // OLE DB type code from a live database; not stored
  std::int32_t OctetLength = 0; // largest length in bytes from a live database; not stored
  bool IsPk = false;
  std::string TypeName;        // in the common vocabulary (SQL Server's names)
  std::int32_t Precision = -1; // -1 when not given
  std::int32_t Scale = -1;     // -1 when not given
  std::int32_t Length = -1;    // -1 when not given, 0 for long columns read live
  bool AllowNull = true;
  bool Identity = false;
  std::string Remark;
  std::string Default;       // default value as SQL text; empty means none
  std::string OldColumnName; // previous name, for the column synchronisation
  std::int32_t DisplayWidth = -1;
  std::string Reserved1, Reserved2, Reserved3, Reserved4, Reserved5, Reserved6, Reserved7;
  std::string PickList;
  std::string Source;
  std::string SourceItems;
  std::string DestItems;
};

// Common base of index rows and constraint rows.
class TqvResTableItemInfo : public TqvResItemInfo {
public:
  using TqvResItemInfo::TqvResItemInfo;

  // The merge operations' member list (case-insensitive); never copied or stored.
  void AddMember(const std::string &text);
  bool HasMember(const std::string &text) const;
  const std::vector<std::string> &Members() const { return members_; }

  std::string TableName;
  std::string Remark;

private:
  std::vector<std::string> members_;
};

// One column of one index.
class TqvResIndexItemInfo : public TqvResTableItemInfo {
public:
  using TqvResTableItemInfo::TqvResTableItemInfo;

  void Assign(const TqvResItemInfo &source, bool withPosition, bool structureOnly) override;

  // TableName + "." + IndexName, or IndexName alone without a table name.
  std::string QualifiedName() const;
  // The localised "descending" text when Collation is 2, else the "ascending" one.
  std::string SortOrderText() const;
  // Collation 2 when text is the localised descending text (ignoring case), else 1.
  void SetSortOrderText(const std::string &text);

  std::string DescendingKeyword; // the engine's keyword, from a live database; not stored
  std::string IndexName;
  bool PrimaryKey = false;
  bool Unique = false;
  bool Clustered = false;
  std::int32_t IndexType = -1; // 1 B-tree, 2 hash, 3 content, 4 other
  bool AutoUpdate = false;
  std::int32_t NullCollation = -1;
  std::int32_t OrdinalPosition = -1; // position of the column within the index
  std::string ColumnName;            // after a merge: comma-separated column list
  std::int32_t Collation = -1;       // 1 ascending, 2 descending
  std::int32_t Cardinality = -1;
  bool Integrated = false;
  bool Constraint = false; // created as a table constraint
};

// One column pair of one foreign key.
class TqvResConstraintItemInfo : public TqvResTableItemInfo {
public:
  using TqvResTableItemInfo::TqvResTableItemInfo;

  void Assign(const TqvResItemInfo &source, bool withPosition, bool structureOnly) override;

  bool IsDeleteCascade() const;
  bool IsUpdateCascade() const;
  // "CASCADE" when on, otherwise "NO ACTION".
  void SetDeleteCascade(bool on);
  void SetUpdateCascade(bool on);

  std::string PkTableName;  // referenced table
  std::string PkColumnName; // referenced column; after a merge: comma-separated list
  std::string FkTableName;  // referencing table
  std::string FkColumnName; // referencing column; after a merge: comma-separated list
  std::int32_t Ordinal = -1;
  std::string UpdateRule; // "CASCADE" or "NO ACTION" (other engine texts kept)
  std::string DeleteRule;
  std::string PkName;
  std::string FkName; // constraint name
  std::int32_t Deferrability = -1;
};

// The column collection of a table.
class TqvResTableRecordInfo : public TqvResInfo {
public:
  std::unique_ptr<TqvResItemInfo> CreateItem() override;
  TqvResRecordInfo &Item(int index) { return static_cast<TqvResRecordInfo &>(GetItem(index)); }
  const TqvResRecordInfo &Item(int index) const {
    return static_cast<const TqvResRecordInfo &>(GetItem(index));
  }
};

// The index-row collection of a table.
class TqvResTableIndexInfo : public TqvResInfo {
public:
  std::unique_ptr<TqvResItemInfo> CreateItem() override;
  TqvResIndexItemInfo &Item(int index) { return static_cast<TqvResIndexItemInfo &>(GetItem(index)); }
  const TqvResIndexItemInfo &Item(int index) const {
    return static_cast<const TqvResIndexItemInfo &>(GetItem(index));
  }
  // First row whose IndexName equals name (ignoring case), or none.
  TqvResIndexItemInfo *FindByName(const std::string &name);
  const TqvResIndexItemInfo *FindByName(const std::string &name) const;
};

// The constraint-row collection of a table.
class TqvResTableConstraintInfo : public TqvResInfo {
public:
  std::unique_ptr<TqvResItemInfo> CreateItem() override;
  TqvResConstraintItemInfo &Item(int index) {
    return static_cast<TqvResConstraintItemInfo &>(GetItem(index));
  }
  const TqvResConstraintItemInfo &Item(int index) const {
    return static_cast<const TqvResConstraintItemInfo &>(GetItem(index));
  }
  // First row whose FkName equals name (ignoring case), or none.
  TqvResConstraintItemInfo *FindByName(const std::string &name);
  const TqvResConstraintItemInfo *FindByName(const std::string &name) const;
};

// A table definition. Its item operations address its columns.
class TqvResTableInfo : public TqvResInfo {
public:
  TqvResTableInfo();
  ~TqvResTableInfo() override;

  using TqvResInfo::GetItem;
  bool CheckIndex(int index, bool raiseError) const override;
  TqvResItemInfo &Add() override;
  TqvResItemInfo &GetItem(int index) override;
  int Count() const override;
  int AppendItem() override;
  void Delete(int index) override;
  std::unique_ptr<TqvResHeaderInfo> CreateHeader() override; // TqvResTableHeaderInfo
  std::unique_ptr<TqvResItemInfo> CreateItem() override;     // a column
  // Clears the columns, then the index rows, then the constraint rows.
  void Clear() override;
  // A new table named name: everything cleared, Name (rename rule) and DisplayName set,
  // Valid true, Pk, Version and the create/update stamps emptied; PkName, HeaderSign,
  // ResIndex and the loaded counts are kept.
  void Reset(const std::string &name) override;

  // The classes of the three collections (RecordsClass, IndexesClass, ConstraintsClass).
  virtual std::unique_ptr<TqvResTableRecordInfo> CreateRecords() const;
  virtual std::unique_ptr<TqvResTableIndexInfo> CreateIndexes() const;
  virtual std::unique_ptr<TqvResTableConstraintInfo> CreateConstraints() const;

  virtual void AssignItem(TqvResItemInfo &dest, const TqvResItemInfo &source, bool withPosition,
                          bool structureOnly);
  virtual void ClearIndexes();
  virtual void ClearConstraints();
  virtual void ClearColumns();
  virtual void DeleteIndex(int index);
  virtual void DeleteConstraint(int index);
  // Folds the index rows into one row per index into target (an empty collection):
  // ColumnName becomes the comma-separated column list, descending columns followed by
  // a blank and descSuffix when descSuffix is not empty. Repeated columns are skipped.
  virtual void MergeIndexes(TqvResTableIndexInfo &target, const std::string &descSuffix) const;
  // Folds the constraint rows into one row per foreign key into target (an empty
  // collection): PkColumnName and FkColumnName become comma-separated lists.
  virtual void MergeConstraints(TqvResTableConstraintInfo &target) const;
  // Sets TableName of every index and constraint row.
  virtual void SetTableName(const std::string &name);

  // Searches (ignoring case); none when nothing matches.
  TqvResRecordInfo *FindColumn(const std::string &name);
  const TqvResRecordInfo *FindColumn(const std::string &name) const;
  TqvResRecordInfo *FindColumnByDisplayName(const std::string &text);
  const TqvResRecordInfo *FindColumnByDisplayName(const std::string &text) const;
  TqvResIndexItemInfo *FindIndex(const std::string &indexName);
  const TqvResIndexItemInfo *FindIndex(const std::string &indexName) const;
  TqvResConstraintItemInfo *FindConstraint(const std::string &fkName);
  const TqvResConstraintItemInfo *FindConstraint(const std::string &fkName) const;

  TqvResTableHeaderInfo &Header() const { return static_cast<TqvResTableHeaderInfo &>(TqvResInfo::Header()); }
  TqvResTableRecordInfo &Columns() const;
  TqvResTableIndexInfo &Indexes() const;
  TqvResTableConstraintInfo &Constraints() const;

  TqvResRecordInfo &Column(int index) { return Columns().Item(index); }
  const TqvResRecordInfo &Column(int index) const { return Columns().Item(index); }
  int ColumnCount() const { return Columns().Count(); }
  TqvResRecordInfo &AddColumn() { return static_cast<TqvResRecordInfo &>(Columns().Add()); }
  TqvResIndexItemInfo &IndexRow(int index) { return Indexes().Item(index); }
  const TqvResIndexItemInfo &IndexRow(int index) const { return Indexes().Item(index); }
  int IndexCount() const { return Indexes().Count(); }
  TqvResIndexItemInfo &AddIndexRow() { return static_cast<TqvResIndexItemInfo &>(Indexes().Add()); }
  TqvResConstraintItemInfo &ConstraintRow(int index) { return Constraints().Item(index); }
  const TqvResConstraintItemInfo &ConstraintRow(int index) const { return Constraints().Item(index); }
  int ConstraintCount() const { return Constraints().Count(); }
  TqvResConstraintItemInfo &AddConstraintRow() {
    return static_cast<TqvResConstraintItemInfo &>(Constraints().Add());
  }

  // Appends a copy of source's structure and descriptions (no position).
  TqvResRecordInfo &AddColumnCopy(const TqvResRecordInfo &source);
  // Updates the column named like source (or appends one) with source's structure and
  // position; captions, remarks and the other descriptive fields survive.
  TqvResRecordInfo &MergeColumn(const TqvResRecordInfo &source);
  TqvResIndexItemInfo &AddIndexCopy(const TqvResIndexItemInfo &source);
  TqvResConstraintItemInfo &AddConstraintCopy(const TqvResConstraintItemInfo &source);
  // Appends a clustered unique primary-key row "PK_<tableName>" for one key column.
  TqvResIndexItemInfo &AddPrimaryKeyRow(const std::string &tableName, const std::string &columnName);
  // Replaces list by the column names in column order, each once (ignoring case).
  void GetColumnNames(std::vector<std::string> &list) const;

private:
  mutable std::unique_ptr<TqvResTableRecordInfo> columns_;
  mutable std::unique_ptr<TqvResTableIndexInfo> indexes_;
  mutable std::unique_ptr<TqvResTableConstraintInfo> constraints_;
};
