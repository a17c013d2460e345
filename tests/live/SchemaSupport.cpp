/*
 * Loads table definitions from .qv files, copies them, has the builder build or script them, and
 * compares each definition with the structure it reads back from the server. Builds and scripts
 * pass over every table with parts 7, then over every table with parts 8. A comparison returns
 * report lines of the form "TABLE: difference", using the name the build gives the table; an empty
 * report means the server matches. Columns and indexes are always compared, foreign keys only when
 * asked.
 */
#include "SchemaSupport.h"

#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/sql/qvCustomSQLParser.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace livetest {

namespace {

// Creates a new table info under the same name, sets the header's Valid, Pk and PkName, then adds
// each column, index row and constraint row of the source in order.
std::unique_ptr<TqvResTableInfo> copyTable(const TqvResTableInfo &source) {
  auto copy = std::make_unique<TqvResTableInfo>();
  copy->Reset(source.Header().Name);
  copy->Header().Valid = source.Header().Valid;
  copy->Header().Pk = source.Header().Pk;
  copy->Header().PkName = source.Header().PkName;
  for (int i = 0; i < source.ColumnCount(); ++i)
    copy->AddColumnCopy(source.Column(i));
  for (int i = 0; i < source.IndexCount(); ++i)
    copy->AddIndexCopy(source.IndexRow(i));
  for (int i = 0; i < source.ConstraintCount(); ++i)
    copy->AddConstraintCopy(source.ConstraintRow(i));
  return copy;
}

// A default as text: one level of quotes removed; numbers in one form (0 and 0.00 are equal).
std::string defaultText(const std::string &value) {
  // Examples: '0.00' loses its quotes and prints as 0, matching a bare 0. 'it''s' becomes it's.
  // Text that is not a whole number, including empty text, is returned as is after unquoting.
  std::string text = value;
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
    std::string inner;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      inner += text[i];
      // A doubled quote inside the literal collapses to one by skipping the second.
      if (text[i] == '\'' && text[i + 1] == '\'')
        ++i;
    }
    text = inner;
  }
  double number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Only text that parses entirely as a number is rewritten; %.15g gives 0 and 0.00 the same form.
  if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    return buffer;
  }
  return text;
}

void line(std::string &report, const std::string &table, const std::string &text) {
  report += table + ": " + text + "\n";
}

// For each valid wanted column, looks up the live column of the same name and reports type,
// length, numeric precision and scale, nullability and default differences. A second pass reports
// live columns that are not defined, or that are defined only as invalid.
void compareColumns(const TqvCustomSQLInfo &info, const std::string &table, const TqvResTableInfo &wanted,
                    const TqvResTableInfo &live, std::string &report) {
  for (int i = 0; i < wanted.ColumnCount(); ++i) {
    const TqvResRecordInfo &w = wanted.Column(i);
    if (!w.Valid)
      continue;
    const TqvResRecordInfo *l = live.FindColumn(w.Name);
    if (l == nullptr) {
      line(report, table, "column " + w.Name + " missing");
      continue;
    }
    // Lengths and scales of 0 are passed, so the two bare type names are compared.
    const std::string wantedType = info.TypeText(w.TypeName, 0, 0);
    const std::string liveType = info.TypeText(l->TypeName, 0, 0);
    const std::string column = "column " + w.Name + ": ";
    // Length is checked only when the types agree and the type takes a length.
    if (!SameText(wantedType, liveType))
      line(report, table, column + "type " + liveType + ", wanted " + wantedType);
    else if (!info.IsLengthlessType(wantedType) && w.Length != l->Length)
      line(report, table,
           column + "length " + std::to_string(l->Length) + ", wanted " + std::to_string(w.Length));
    if (SameText(wantedType, info.DataTypeClass().NumericType()) &&
        (w.Precision != l->Precision || w.Scale != l->Scale))
      line(report, table,
           column + "precision " + std::to_string(l->Precision) + "," + std::to_string(l->Scale) +
               ", wanted " + std::to_string(w.Precision) + "," + std::to_string(w.Scale));
    if (w.AllowNull != l->AllowNull)
      line(report, table, column + (l->AllowNull ? "nullable" : "not null"));
    if (defaultText(w.Default) != defaultText(l->Default))
      line(report, table, column + "default '" + l->Default + "', wanted '" + w.Default + "'");
  }
  for (int i = 0; i < live.ColumnCount(); ++i) {
    const TqvResRecordInfo *w = wanted.FindColumn(live.Column(i).Name);
    if (w == nullptr || !w->Valid)
      line(report, table, "column " + live.Column(i).Name + " not defined");
  }
}

// The merged index of the same name, or the primary key when the engine names it its own way.
const TqvResIndexItemInfo *findIndex(const TqvResTableIndexInfo &indexes, const TqvResIndexItemInfo &row) {
  // Finds by name first. A wanted primary key whose name the server does not use falls back to the
  // first live primary key.
  if (const TqvResIndexItemInfo *found = indexes.FindByName(row.IndexName))
    return found;
  if (row.PrimaryKey)
    for (int i = 0; i < indexes.Count(); ++i)
      if (indexes.Item(i).PrimaryKey)
        return &indexes.Item(i);
  return nullptr;
}

void compareIndexes(const TqvCustomSQLInfo &info, const std::string &table, const TqvResTableInfo &wanted,
                    const TqvResTableInfo &live, std::string &report) {
  TqvResTableIndexInfo w, l;
  // Merging turns the per-column rows into one item per index, so ColumnName compares the whole
  // column list.
  wanted.MergeIndexes(w, info.DescKeyword());
  live.MergeIndexes(l, info.DescKeyword());
  int matched = 0;
  for (int i = 0; i < w.Count(); ++i) {
    const TqvResIndexItemInfo &row = w.Item(i);
    if (!row.Valid)
      continue;
    const TqvResIndexItemInfo *found = findIndex(l, row);
    if (found == nullptr) {
      line(report, table, "index " + row.IndexName + " missing");
      continue;
    }
    ++matched;
    if (found->PrimaryKey != row.PrimaryKey || found->Unique != row.Unique)
      line(report, table, "index " + row.IndexName + ": kind differs");
    if (!SameText(found->ColumnName, row.ColumnName))
      line(report, table,
           "index " + row.IndexName + ": columns " + found->ColumnName + ", wanted " + row.ColumnName);
  }
  // Live indexes that no wanted index matched are counted as extra. For example, 3 live and 2
  // matched reports "1 live index(es) not defined".
  if (matched != l.Count())
    line(report, table, std::to_string(l.Count() - matched) + " live index(es) not defined");
}

void compareKeys(const TqvMorwen &builder, const std::string &table, const TqvResTableInfo &wanted,
                 const TqvResTableInfo &live, std::string &report) {
  TqvResTableConstraintInfo w, l;
  wanted.MergeConstraints(w);
  live.MergeConstraints(l);
  int matched = 0;
  for (int i = 0; i < w.Count(); ++i) {
    const TqvResConstraintItemInfo &row = w.Item(i);
    if (!row.Valid)
      continue;
    // Foreign keys are matched by name only.
    const TqvResConstraintItemInfo *found = l.FindByName(row.FkName);
    const std::string key = "foreign key " + row.FkName;
    if (found == nullptr) {
      line(report, table, key + " missing");
      continue;
    }
    ++matched;
    // Tables are found under the names builds give them.
    if (found->PkTableName != builder.BuildTableName(row.PkTableName))
      line(report, table, key + ": references " + found->PkTableName);
    if (!SameText(found->FkColumnName, row.FkColumnName) || !SameText(found->PkColumnName, row.PkColumnName))
      line(report, table, key + ": columns " + found->FkColumnName + " -> " + found->PkColumnName);
    // Only the cascade flags are compared, so two rules that both differ from CASCADE count as
    // equal.
    if (found->IsDeleteCascade() != row.IsDeleteCascade() ||
        found->IsUpdateCascade() != row.IsUpdateCascade())
      line(report, table, key + ": rules " + found->UpdateRule + "/" + found->DeleteRule);
  }
  if (matched != l.Count())
    line(report, table, std::to_string(l.Count() - matched) + " live foreign key(s) not defined");
}

} // namespace

Schema CopySchema(const Schema &schema) {
  Schema copy;
  for (const auto &table : schema)
    copy.push_back(copyTable(*table));
  return copy;
}

// Each .qv file becomes one table named by the file's stem, for example Order.qv becomes Order,
// before its contents are loaded.
Schema LoadSchema(const std::string &folder) {
  TqvStringArray files;
  ListFiles(folder, files, ".qv");
  Schema schema;
  for (const std::string &file : files) {
    auto table = std::make_unique<TqvResTableInfo>();
    table->Reset(std::filesystem::path(file).stem().string());
    TqvDBResXMLFiler(*table).LoadPath(file);
    schema.push_back(std::move(table));
  }
  return schema;
}

// Throws runtime_error naming the table when no table matches.
TqvResTableInfo &Table(Schema &schema, const std::string &name) {
  for (auto &table : schema)
    if (SameText(table->Header().Name, name))
      return *table;
  throw std::runtime_error("no table " + name);
}

// Every table gets its parts-7 build before any table gets parts 8.
void BuildAll(TqvMorwen &builder, const Schema &schema, bool rebuild) {
  for (int parts : {7, 8})
    for (const auto &table : schema)
      builder.BuildTable(table->Header().Name, *table, rebuild, parts);
}

// Same order as BuildAll, with rebuild off, appending each statement to one script.
std::string ScriptAll(TqvMorwen &builder, const Schema &schema) {
  std::string script;
  for (int parts : {7, 8})
    for (const auto &table : schema)
      TqvCustomSQLParser::AppendStatement(script,
                                          builder.BuildScript(table->Header().Name, *table, false, parts));
  return script;
}

std::string CompareTableWithServer(TqvMorwen &builder, const TqvResTableInfo &table, bool foreignKeys) {
  std::string report;
  const std::string name = builder.BuildTableName(table.Header().Name);
  TqvResTableInfo live;
  // A negative result from ReadStructure yields the single line "missing", and nothing else is
  // compared.
  if (builder.ReadStructure(name, live) < 0) {
    line(report, name, "missing");
    return report;
  }
  compareColumns(builder.Info(), name, table, live, report);
  compareIndexes(builder.Info(), name, table, live, report);
  if (foreignKeys)
    compareKeys(builder, name, table, live, report);
  return report;
}

std::string CompareWithServer(TqvMorwen &builder, const Schema &schema) {
  std::string report;
  for (const auto &table : schema)
    report += CompareTableWithServer(builder, *table, true);
  return report;
}

} // namespace livetest
