// TqvCustomBuilder: reading the structure of a live database into definitions.
#include "qvADO/qvADOConsts.h"
#include "qvADO/qvDatabaseError.h"
#include "qvCore/model/qvDBInfo.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/builder/qvSchemaCache.h"
#include "qvDB/sql/qvColumnDefault.h"
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvSQLText.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace qvado;

namespace {

// Looks the field up by name on every call; a missing field gives an empty string instead of an
// error, so callers cannot tell an absent column from an empty value.
std::string fieldText(const TqvRecordset &rs, const char *name) {
  int index = rs.FindField(name);
  return index < 0 ? std::string() : rs.Value(index).ToString();
}

// The current row's values by field name, each name (a string literal) looked up once per
// rowset rather than once per row.
class RowReader {
public:
  explicit RowReader(const TqvRecordset &rows) : rows_(rows) {}
  std::string Text(const char *name) {
    const int i = index(name);
    return i < 0 ? std::string() : rows_.Value(i).ToString();
  }
  // A missing field reads as 0, just as Bool reads one as false.
  int Int(const char *name) {
    const int i = index(name);
    return i < 0 ? 0 : VarToIntDef(rows_.Value(i));
  }
  bool Bool(const char *name) {
    const int i = index(name);
    return i < 0 ? false : VarToBoolDef(rows_.Value(i));
  }

private:
  // The cache is searched by pointer: known == name compares const char* addresses, so only the
  // same pointer hits it, and a different pointer to equal text adds another entry. An absent
  // field is cached as -1 too, so FindField is not repeated for it.
  int index(const char *name) {
    for (const auto &[known, i] : known_)
      if (known == name)
        return i;
    const int i = rows_.FindField(name);
    known_.emplace_back(name, i);
    return i;
  }
  // Held by reference: the reader must not outlive the recordset it was built on, and it reads
  // whatever row that recordset is currently on.
  const TqvRecordset &rows_;
  std::vector<std::pair<const char *, int>> known_;
};

// The type a definition column builds, as the engine writes it.
std::string keptAs(const TqvCustomSQLInfo &dialect, const TqvResRecordInfo &column) {
  // The type name is lower-cased before the dialect maps it. A length in parentheses is added only
  // for types the dialect does not call lengthless, e.g. TypeName VARCHAR with Length 50 gives the
  // dialect's varchar text followed by (50).
  const std::string type = LowerCase(column.TypeName);
  std::string text = dialect.TypeText(type, column.Precision, column.Scale);
  if (!dialect.IsLengthlessType(type))
    text += "(" + std::to_string(column.Length) + ")";
  return text;
}

} // namespace

// Hands the collected notes to the caller and leaves the builder's list empty, so each note is
// taken once.
std::vector<TqvTypeNote> TqvCustomBuilder::TakeTypeNotes() {
  return std::exchange(typeNotes_, {});
}

// The schema-rowset requests below put this value in their schema positions; here it is an empty
// variant.
TqvVariant TqvCustomBuilder::SchemaRestriction() const {
  return TqvVariant();
}

// Empty here. ReadCatalogSnapshot names its cache after the connection's current catalog when this
// is null, and the outgoing foreign-key request puts it in the referencing-catalog position.
TqvVariant TqvCustomBuilder::CatalogRestriction() {
  return TqvVariant();
}

// Restrictions in the tables rowset's order (catalog, schema, name, type). Only entries of type
// TABLE are listed, so views and system tables are left out.
std::vector<TqvVariant> TqvCustomBuilder::TableListRestrictions() const {
  return {NoRestriction(), SchemaRestriction(), NoRestriction(), TqvVariant("TABLE")};
}

// Gives false instead of failing when no open connection can be had. It tries, in order, the
// catalogue snapshot when one is held, then the dialect's existence query, then a full list of
// table names searched with ContainsText.
bool TqvCustomBuilder::TableExists(const std::string &table) {
  auto connection = GetConnection();
  if (!connection || connection->State() == adStateClosed)
    return false;
  if (snapshot_) {
    auto rows =
        OpenSchema(adSchemaTables, {NoRestriction(), SchemaRestriction(), TqvVariant(table), "TABLE"});
    return rows->RecordCount() > 0;
  }
  std::string query = Dialect().TableExistsSQL(table, OwnerName());
  // An empty query means the engine has none; a query that returns no result set counts as
  // "absent".
  if (!query.empty()) {
    auto rows = CatalogueQuery(query);
    return rows && rows->RecordCount() > 0;
  }
  std::vector<std::string> names;
  ReadTableNames(names, true);
  return ContainsText(names, table);
}

// Names come from the first column of the catalogs rowset, and empty names are skipped. Without
// clearFirst they are appended to what the list already holds, so duplicates can occur.
void TqvCustomBuilder::ReadDatabaseNames(std::vector<std::string> &list, bool clearFirst) {
  auto rows = OpenSchema(adSchemaCatalogs, {});
  if (clearFirst)
    list.clear();
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    std::string name = rows->Value(0).ToString();
    if (!name.empty())
      list.push_back(name);
  }
}

// A row without a TABLE_NAME field gives an empty name, which IsUserTable then judges like any
// other.
void TqvCustomBuilder::ReadTableNames(std::vector<std::string> &list, bool clearFirst) {
  auto rows = OpenSchema(adSchemaTables, TableListRestrictions());
  const TqvCustomSQLInfo &dialect = Dialect();
  if (clearFirst)
    list.clear();
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    std::string name = fieldText(*rows, "TABLE_NAME");
    if (dialect.IsUserTable(name))
      list.push_back(name);
  }
}

// The table name is passed as given; unlike OpenIndexes, it is not folded through CaseName.
std::unique_ptr<TqvRecordset> TqvCustomBuilder::OpenColumns(const std::string &table) {
  return OpenSchema(adSchemaColumns, {NoRestriction(), SchemaRestriction(), TqvVariant(table)});
}

// Both names are folded by the dialect. An empty index name leaves that position unrestricted, so
// every index of the table comes back, one row per index column.
std::unique_ptr<TqvRecordset> TqvCustomBuilder::OpenIndexes(const std::string &table,
                                                            const std::string &indexName) {
  const TqvCustomSQLInfo &dialect = Dialect();
  return OpenSchema(adSchemaIndexes,
                    {NoRestriction(), SchemaRestriction(),
                     indexName.empty() ? NoRestriction() : TqvVariant(dialect.CaseName(indexName)),
                     NoRestriction(), TqvVariant(dialect.CaseName(table))});
}

// Uses the provider's table-constraints rowset when the dialect has no query, or when a snapshot
// is held that carries constraints, so cached reads stay off the server. In that rowset's order
// the constraint name is third and the table's schema and name are fifth and sixth. A query with
// no result set gives an empty recordset, so the result is never null.
std::unique_ptr<TqvRecordset> TqvCustomBuilder::OpenConstraints(const std::string &table,
                                                                const std::string &constraintName,
                                                                const std::string &owner) {
  const TqvCustomSQLInfo &dialect = Dialect();
  const std::string query = dialect.ConstraintsSQL(table, constraintName, owner);
  if (query.empty() || (snapshot_ && SnapshotHoldsConstraints()))
    return OpenSchema(
        adSchemaTableConstraints,
        {NoRestriction(), NoRestriction(),
         constraintName.empty() ? NoRestriction() : TqvVariant(dialect.CaseName(constraintName)),
         NoRestriction(), SchemaRestriction(), TqvVariant(dialect.CaseName(table))});
  auto rows = CatalogueQuery(query);
  return rows ? std::move(rows) : std::make_unique<TqvRecordset>();
}

// Only kind 1 is answered; any other kind gives an empty string. Columns are joined with
// semicolons and wrapped in the key name when the dialect reports one, e.g. key PK_Orders over
// OrderId and Line gives "PK_Orders(OrderId;Line)", or "OrderId;Line" without a name.
std::string TqvCustomBuilder::ReadKeyColumns(const std::string &table, int kind) {
  if (kind != 1)
    return {};
  auto rows = OpenSchema(adSchemaPrimaryKeys, {NoRestriction(), SchemaRestriction(), TqvVariant(table)});
  const long long count = rows->RecordCount();
  if (count == 0)
    return {};
  rows->MoveFirst();
  // The name is read from the first row only.
  std::string name = Dialect().HasPrimaryKeyName() ? fieldText(*rows, "PK_NAME") : std::string();
  std::string columns;
  // Walks RecordCount rows instead of testing Eof; rows with an empty column name are skipped and
  // leave no empty slot between semicolons.
  for (long long i = 0; i < count; ++i, rows->MoveNext()) {
    std::string column = fieldText(*rows, "COLUMN_NAME");
    if (!column.empty())
      columns += (columns.empty() ? "" : ";") + column;
  }
  return name.empty() ? columns : name + "(" + columns + ")";
}

// Definitions name a primary key PK_ followed by the table name, e.g. PK_Orders for Orders.
// ReadIndexes and ReadReferences put this name in place of internal ones.
std::string TqvCustomBuilder::DefinedPrimaryKeyName(const std::string &table) {
  return "PK_" + table;
}

std::string TqvCustomBuilder::InternalPrimaryKeyName() const {
  return {};
}

// A name counts as internal when it is blank after trimming, or when it matches
// InternalPrimaryKeyName by SameText. While that name is empty, only blank names qualify.
bool TqvCustomBuilder::IsInternalPrimaryKeyName(const std::string &name) const {
  const std::string internal = InternalPrimaryKeyName();
  return Trim(name).empty() || (!internal.empty() && SameText(name, internal));
}

// The name of the live primary key of a table as read (empty when it has none or the catalogue
// names none).
std::string TqvCustomBuilder::LivePrimaryKeyName(const std::string &table) {
  // A rowset without a PK_NAME field also gives an empty name.
  auto rows = OpenSchema(adSchemaPrimaryKeys, {NoRestriction(), SchemaRestriction(), TqvVariant(table)});
  if (rows->RecordCount() == 0)
    return {};
  rows->MoveFirst();
  return fieldText(*rows, "PK_NAME");
}

// Indexes and references are read only when columns were found. On -1 (no such table) or 0, the
// definition's indexes and constraints stay as they were.
int TqvCustomBuilder::ReadStructure(const std::string &table, TqvResTableInfo &definition) {
  int count = ReadColumns(table, definition);
  if (count > 0) {
    ReadIndexes(table, definition);
    ReadReferences(table, definition);
  }
  return count;
}

// Merges the live columns into the definition, deletes definition columns the table no longer has,
// and returns the live column count, or -1 when the table does not exist.
int TqvCustomBuilder::ReadColumns(const std::string &table, TqvResTableInfo &definition) {
  const TqvCustomSQLInfo &dialect = Dialect();
  if (!TableExists(table))
    return -1;
  auto rows = OpenColumns(table);
  RowReader in(*rows);
  // A table read again replaces its notes: a long-lived builder holds at most one set per table.
  std::erase_if(typeNotes_, [&](const TqvTypeNote &note) { return note.Table == table; });
  std::vector<std::string> names;
  // Identity columns as the rowset tells them, else as read apart (once, when there are any).
  std::optional<std::vector<std::string>> identityColumns;
  // Looked up once per rowset. When it is -1, every row takes its identity from
  // ReadIdentityColumns.
  const int identityField = rows->FindField("IS_AUTOINCREMENT");
  const long long count = rows->RecordCount();
  rows->MoveFirst();
  for (long long i = 0; i < count; ++i, rows->MoveNext()) {
    // A fresh column per row, so no value of the previous column reaches MergeColumn.
    TqvResRecordInfo scratch(nullptr);
    scratch.Name = in.Text("COLUMN_NAME");
    // Every name is kept, empty ones included, for the delete pass after the loop.
    names.push_back(scratch.Name);
    scratch.Index = in.Int("ORDINAL_POSITION");
    scratch.DataType = in.Int("DATA_TYPE");
    scratch.ColumnFlags = in.Int("COLUMN_FLAGS");
    scratch.OctetLength = in.Int("CHARACTER_OCTET_LENGTH");
    scratch.Precision = in.Int("NUMERIC_PRECISION");
    scratch.Scale = in.Int("NUMERIC_SCALE");
    scratch.Length = in.Int("CHARACTER_MAXIMUM_LENGTH");
    // The type is named from the reported length, before a long column's length becomes 0:
    // otherwise a long column without the long flag would be named as a short one.
    const std::string liveType = in.Text("TYPE_NAME");
    const TqvLiveType type = dialect.LiveColumnType(scratch, liveType);
    scratch.TypeName = type.TypeName;
    // A long column keeps no length: it is named from its large reported length first and stored
    // with 0 afterwards.
    if (scratch.IsLong())
      scratch.Length = 0;
    // AdjustLength applies only to types that take a length, and only when the provider does not
    // report lengths in characters. A long column's 0 also passes through it when its type is not
    // lengthless.
    if (!dialect.IsLengthlessType(scratch.TypeName) && !LengthsInCharacters())
      scratch.Length = dialect.AdjustLength(scratch.Length);
    // A live type the dialect cannot keep as it is gets a note with the table, column, live type
    // and the type the definition will build, as keptAs gives it.
    if (!type.Kept)
      typeNotes_.push_back({table, scratch.Name, liveType, keptAs(dialect, scratch)});
    scratch.AllowNull = in.Bool("IS_NULLABLE");
    // An empty text default stays the literal '': an empty Default means the column has none.
    const std::string liveDefault = in.Text("COLUMN_DEFAULT");
    scratch.Default = qvsql::LiveDefault(scratch, liveDefault, dialect);
    // When LiveDefault gives nothing for a non-empty live default, the live text is kept, so a
    // reported default is never dropped.
    if (scratch.Default.empty() && !liveDefault.empty())
      scratch.Default = liveDefault;
    scratch.Valid = true;
    scratch.Visible = true;
    // A non-NULL IS_AUTOINCREMENT decides. Otherwise the identity list is read once per table, on
    // the first row that needs it, and later rows reuse it.
    if (identityField >= 0 && !rows->Value(identityField).IsNull()) {
      scratch.Identity = VarToBoolDef(rows->Value(identityField));
    } else {
      if (!identityColumns)
        identityColumns = ReadIdentityColumns(table);
      scratch.Identity = ContainsText(*identityColumns, scratch.Name);
    }
    definition.MergeColumn(scratch);
  }
  // Walks backwards so that deleting at c does not shift the columns still to be checked.
  for (int c = definition.ColumnCount() - 1; c >= 0; --c) {
    const std::string &name = definition.Column(c).Name;
    if (!ContainsText(names, name))
      definition.Delete(c);
  }
  // Descriptions are best effort: a failure is logged, and the columns already read are still
  // returned.
  if (dialect.ReadsColumnDescriptions()) {
    try {
      ReadColumnDescriptions(definition);
    } catch (const std::exception &error) {
      LogError("Get Columns Descriotion", error.what());
    }
  }
  return int(count);
}

// Rebuilds the index rows from scratch, one per index column. It then flags rows whose index name
// matches a constraint and renames internal primary keys. Returns the number of index rows, or -1
// when the table does not exist.
int TqvCustomBuilder::ReadIndexes(const std::string &table, TqvResTableInfo &definition) {
  const TqvCustomSQLInfo &dialect = Dialect();
  if (!TableExists(table))
    return -1;
  definition.ClearIndexes();
  auto rows = OpenIndexes(table, {});
  RowReader in(*rows);
  const long long count = rows->RecordCount();
  rows->MoveFirst();
  for (long long i = 0; i < count; ++i, rows->MoveNext()) {
    TqvResIndexItemInfo &row = definition.AddIndexRow();
    row.TableName = table;
    row.DescendingKeyword = dialect.DescKeyword();
    row.IndexName = in.Text("INDEX_NAME");
    row.PrimaryKey = in.Bool("PRIMARY_KEY");
    row.Unique = in.Bool("UNIQUE");
    row.Clustered = in.Bool("CLUSTERED");
    row.IndexType = in.Int("TYPE");
    row.AutoUpdate = in.Bool("AUTO_UPDATE");
    row.NullCollation = in.Int("NULL_COLLATION");
    row.OrdinalPosition = in.Int("ORDINAL_POSITION");
    row.ColumnName = in.Text("COLUMN_NAME");
    row.Collation = in.Int("COLLATION");
    row.Cardinality = in.Int("CARDINALITY");
    row.Integrated = in.Bool("INTEGRATED");
  }
  // Constraints reach index rows only by matching name. A primary-key constraint also sets
  // PrimaryKey on rows the indexes rowset left unflagged.
  auto constraints = OpenConstraints(table, {}, OwnerName());
  const std::string primaryType = dialect.PrimaryKeyType();
  for (constraints->MoveFirst(); !constraints->Eof(); constraints->MoveNext()) {
    const std::string name = fieldText(*constraints, "CONSTRAINT_NAME");
    const bool primary = SameText(fieldText(*constraints, "CONSTRAINT_TYPE"), primaryType);
    for (int r = 0; r < definition.IndexCount(); ++r) {
      TqvResIndexItemInfo &row = definition.IndexRow(r);
      if (!SameText(row.IndexName, name))
        continue;
      row.Constraint = true;
      if (primary)
        row.PrimaryKey = true;
    }
  }
  // The header's table name is preferred and the live name used when it is empty, e.g. header
  // Orders gives PK_Orders even when read as ORDERS.
  const std::string &name = definition.Header().Name;
  for (int r = 0; r < definition.IndexCount(); ++r) {
    TqvResIndexItemInfo &row = definition.IndexRow(r);
    if (row.PrimaryKey && IsInternalPrimaryKeyName(row.IndexName))
      row.IndexName = DefinedPrimaryKeyName(name.empty() ? table : name);
  }
  return definition.IndexCount();
}

// Replaces the constraint rows with the table's outgoing foreign keys, one row per column pair,
// and returns their count, or -1 when the table does not exist.
int TqvCustomBuilder::ReadReferences(const std::string &table, TqvResTableInfo &definition) {
  if (!TableExists(table))
    return -1;
  definition.ClearConstraints();
  auto rows = OpenOutgoingForeignKeys(table);
  RowReader in(*rows);
  const long long count = rows->RecordCount();
  rows->MoveFirst();
  for (long long i = 0; i < count; ++i, rows->MoveNext()) {
    TqvResConstraintItemInfo &row = definition.AddConstraintRow();
    row.TableName = table;
    row.FkName = in.Text("FK_NAME");
    row.PkTableName = in.Text("PK_TABLE_NAME");
    row.PkColumnName = in.Text("PK_COLUMN_NAME");
    row.FkTableName = in.Text("FK_TABLE_NAME");
    row.FkColumnName = in.Text("FK_COLUMN_NAME");
    row.Ordinal = in.Int("ORDINAL");
    row.UpdateRule = in.Text("UPDATE_RULE");
    row.DeleteRule = in.Text("DELETE_RULE");
    row.PkName = in.Text("PK_NAME");
    row.Deferrability = in.Int("DEFERRABILITY");
    // A key to the referenced table's primary key names it as definitions do.
    if (!row.PkName.empty() && IsInternalPrimaryKeyName(row.PkName) &&
        SameText(row.PkName, LivePrimaryKeyName(row.PkTableName)))
      row.PkName = DefinedPrimaryKeyName(row.PkTableName);
  }
  return int(count);
}

// Fills only columns whose Remark is still empty, so existing remarks are kept, and rows naming
// unknown columns are ignored. The query must give the column name first and the text second. No
// query, no result set or fewer than two fields leaves the definition unchanged.
void TqvCustomBuilder::ReadColumnDescriptions(TqvResTableInfo &definition) {
  const std::string query =
      Dialect().ColumnDescriptionsSQL(SchemaRestriction().ToString(), definition.Header().Name);
  if (query.empty())
    return;
  auto rows = CatalogueQuery(query);
  if (!rows || rows->FieldCount() < 2)
    return;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    TqvResRecordInfo *column = definition.FindColumn(rows->Value(0).ToString());
    if (column && column->Remark.empty())
      column->Remark = rows->Value(1).ToString();
  }
}

std::unique_ptr<TqvRecordset> TqvCustomBuilder::OpenCatalogs(const TqvVariant &databaseName) {
  return OpenSchema(adSchemaCatalogs, {databaseName});
}

// Restricts on the referencing side (positions four to six), so the rows are keys this table
// holds. An empty table name lists every outgoing key of the schema.
std::unique_ptr<TqvRecordset> TqvCustomBuilder::OpenOutgoingForeignKeys(const std::string &table) {
  return OpenSchema(adSchemaForeignKeys,
                    {NoRestriction(), NoRestriction(), NoRestriction(), CatalogRestriction(),
                     SchemaRestriction(),
                     table.empty() ? NoRestriction() : TqvVariant(Dialect().CaseName(table))});
}

// Restricts on the referenced side (positions one to three), so the rows are keys in other tables
// that point here. The name is not folded by CaseName.
std::unique_ptr<TqvRecordset> TqvCustomBuilder::OpenIncomingForeignKeys(const std::string &table) {
  return OpenSchema(adSchemaForeignKeys, {NoRestriction(), SchemaRestriction(), TqvVariant(table),
                                          NoRestriction(), SchemaRestriction(), NoRestriction()});
}

// Keys over several columns come once per column, so their names can repeat in the list.
void TqvCustomBuilder::ReadReferenceNames(const std::string &table, std::vector<std::string> &list,
                                          bool outgoing, bool clearFirst) {
  auto rows = outgoing ? OpenOutgoingForeignKeys(table) : OpenIncomingForeignKeys(table);
  if (clearFirst)
    list.clear();
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    std::string name = fieldText(*rows, "FK_NAME");
    if (!name.empty())
      list.push_back(name);
  }
}

std::string TqvCustomBuilder::ReadPrimaryKey(const std::string &table) {
  return ReadKeyColumns(table, 1);
}

// Empty when there is no result set, no row or no field; otherwise the first field of the first
// row as text, which may itself be empty.
std::optional<std::string> TqvCustomBuilder::QueryFirstValue(const std::string &sql) {
  auto rows = CatalogueQuery(sql);
  if (!rows || rows->RecordCount() == 0 || rows->FieldCount() == 0)
    return std::nullopt;
  rows->MoveFirst();
  return rows->Value(0).ToString();
}

// No identity form for the server version gives an empty list. A columns query is tried first, and
// its answer is final even when empty. If it fails with a database error, that error is logged and
// the driver's field flags are read instead.
std::vector<std::string> TqvCustomBuilder::ReadIdentityColumns(const std::string &table) {
  const TqvCustomSQLInfo &dialect = Dialect();
  const TqvIdentitySyntax *form = dialect.IdentityForm(ServerVersion());
  std::vector<std::string> names;
  if (form == nullptr)
    return names;
  if (!form->ColumnsQuery.empty()) {
    // A catalogue the query does not fit (a server without the view) is logged; the driver's
    // description then answers.
    const std::string query = IdentityText(form->ColumnsQuery, dialect, {table, {}, 0});
    try {
      auto rows = CatalogueQuery(query);
      if (rows && rows->FieldCount() > 0)
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext())
          names.push_back(rows->Value(0).ToString());
      return names;
    } catch (const EqvDatabaseError &error) {
      LogError(query, error.what());
    }
  }
  // WHERE 1 = 0 returns the fields without any row, so only field metadata and AutoIncrement flags
  // are read.
  auto rows = CatalogueQuery("SELECT * FROM " + dialect.QuoteName(table) + " WHERE 1 = 0");
  if (rows)
    for (int i = 0; i < rows->FieldCount(); ++i)
      if (rows->Field(i).AutoIncrement)
        names.push_back(rows->Field(i).Name);
  return names;
}

// The major version is the leading digits of the DBMS version text, e.g. "15.00.2000" gives 15. It
// is 0 without an open connection or when the text does not start with a digit.
int TqvCustomBuilder::ServerVersion() {
  auto connection = GetConnection();
  if (!connection || connection->State() == adStateClosed)
    return 0;
  const std::string version = connection->DBMSVersion();
  int major = 0;
  for (std::size_t i = 0; i < version.size() && version[i] >= '0' && version[i] <= '9'; ++i)
    major = major * 10 + (version[i] - '0');
  return major;
}

// Each referencing table and key name pair is kept once, in order of first appearance. The
// duplicate search is linear in the keys already kept.
std::vector<TqvForeignKeyRef> TqvCustomBuilder::IncomingForeignKeys(const std::string &table) {
  auto rows = OpenIncomingForeignKeys(table);
  std::vector<TqvForeignKeyRef> keys;
  for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
    TqvForeignKeyRef key{fieldText(*rows, "FK_TABLE_NAME"), fieldText(*rows, "FK_NAME")};
    // A key over several columns is listed once per column pair; it is dropped once.
    const bool listed = std::any_of(keys.begin(), keys.end(), [&](const TqvForeignKeyRef &k) {
      return SameText(k.FkTableName, key.FkTableName) && SameText(k.FkName, key.FkName);
    });
    if (!listed)
      keys.push_back(std::move(key));
  }
  return keys;
}
