/*
 * Checks a folder of .qv table definitions for an engine before any build. It reads every file,
 * then checks the names, column sizes, primary keys, indexes and foreign keys of each readable
 * table against the engine's limits and dialect. FolderCheck loads all files first, so a foreign
 * key can refer to a table whose file comes later in the folder. Problems and warnings accumulate
 * in its public vectors. CheckDefinitionFolder resolves the engine, runs the check and sorts both
 * lists by file, keeping the order of findings within each file.
 */
#include "qvDB/check/qvDefinitionCheck.h"

#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/registry/qvEngineTable.h"
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvSQLDataType.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// One .qv file: its path, the table name taken from the file name, and the parsed definition.
struct FolderTable {
  std::string file;
  std::string name;
  std::unique_ptr<TqvResTableInfo> definition; // none when the file cannot be read
};

std::string inQuotes(const std::string &text) {
  return "'" + text + "'";
}

// The number of characters of UTF-8 text (every byte that does not continue a character).
std::size_t characterCount(const std::string &text) {
  // Counts the bytes whose top two bits are not 10; for example, 'Größe' is 7 bytes but 5
  // characters.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Column lists of index and key rows: "a, b" or "a;b".
std::vector<std::string> columnList(const std::string &text) {
  std::vector<std::string> names;
  // Splits on either separator, trims each piece and drops empty ones, so 'a, ;b' gives a and b.
  for (const std::string &piece : SplitText(text, ",;")) {
    const std::string name = Trim(piece);
    if (!name.empty())
      names.push_back(name);
  }
  return names;
}

// Order does not matter: the sizes must agree and each name of a must be found in b by
// ContainsText, so (x, y) matches (y, x).
bool sameColumns(std::vector<std::string> a, std::vector<std::string> b) {
  if (a.size() != b.size())
    return false;
  for (const std::string &name : a)
    if (!ContainsText(b, name))
      return false;
  return true;
}

// Collects the findings of one folder. After Run, problems and warnings hold them in the order
// they were found.
class FolderCheck {
public:
  // dialect: the engine's, or the common one (the rules of the SQL standard) without an engine.
  FolderCheck(const std::string &engine, const TqvEngineLimits &limits, const TqvCustomSQLInfo &dialect)
      : engine_(engine), limits_(limits), dialect_(dialect) {}

  TqvDefinitionProblems problems;
  TqvDefinitionProblems warnings;

  // Every file is loaded before any table is checked, so findTable sees the whole folder during
  // the foreign-key checks.
  void Run(const std::string &folder) {
    TqvStringArray files;
    ListFiles(folder, files, ".qv");
    // An empty folder is itself a problem, and the loops below then do nothing.
    if (files.empty())
      add(folder, "no definition files (*.qv)", "there are no tables to work on");
    for (const std::string &file : files)
      load(file);
    for (const FolderTable &table : tables_)
      if (table.definition)
        checkTable(table);
  }

private:
  std::string engine_;
  TqvEngineLimits limits_;
  const TqvCustomSQLInfo &dialect_;
  std::vector<FolderTable> tables_;
  // Index names seen so far (where they belong to the database) and the table of each.
  std::vector<std::pair<std::string, std::string>> indexNames_;

  // Each problem carries the file, what is wrong and why it matters. Warnings are pushed directly
  // by checkRule instead.
  void add(const std::string &file, const std::string &what, const std::string &why) {
    problems.push_back({file, what, why});
  }

  // Looks up a table by name with a linear search, ignoring case, and returns the first table
  // loaded under that name.
  const FolderTable *findTable(const std::string &name) const {
    for (const FolderTable &table : tables_)
      if (SameText(table.name, name))
        return &table;
    return nullptr;
  }

  void load(const std::string &file) {
    std::string name = std::filesystem::path(file).filename().string();
    // Drops the three characters of the '.qv' extension, so Orders.qv gives Orders.
    name.resize(name.size() - 3);
    // A later file whose name differs only in letter case is reported and skipped, so the first
    // file loaded keeps the name.
    if (const FolderTable *other = findTable(name)) {
      add(file, "table " + inQuotes(name) + " is also defined by " + other->file,
          "table names that differ only in letter case name one table on most engines");
      return;
    }
    auto definition = std::make_unique<TqvResTableInfo>();
    definition->Reset(name);
    try {
      TqvDBResXMLFiler(*definition).LoadPath(file);
    } catch (const EqvDefinitionError &e) {
      add(file, e.what(),
          "the file is damaged: read as it stands, a build would drop the live columns, indexes or "
          "keys it lacks");
      // Marks the problem so that an unreadable file can be told apart from one that merely breaks
      // a rule.
      problems.back().Unreadable = true;
      definition.reset();
    } catch (const std::exception &e) {
      add(file, "cannot be read", e.what());
      problems.back().Unreadable = true;
      definition.reset();
    }
    // A table whose file cannot be read still exists: keys that refer to it are not reported.
    tables_.push_back({file, name, std::move(definition)});
  }

  // An empty name, or one holding a control character, is reported once and the remaining checks
  // are skipped. Otherwise blank padding, length and each forbidden character are each reported
  // separately.
  void checkName(const std::string &file, const std::string &kind, const std::string &name) {
    if (Trim(name).empty()) {
      add(file, kind + " without a name", "every " + kind + " needs a name");
      return;
    }
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
      add(file, kind + " " + inQuotes(name) + " holds a control character", "no engine takes one in a name");
      return;
    }
    if (Trim(name) != name)
      add(file, kind + " " + inQuotes(name) + " begins or ends with a blank",
          "statements trim names, so the database would hold another name than the definition");
    // Length is counted in bytes or in UTF-8 characters, as the engine measures names. A
    // MaxNameLength of 0 or less means no limit.
    if (limits_.MaxNameLength > 0) {
      const std::size_t length = limits_.NameLengthInBytes ? name.size() : characterCount(name);
      if (length > std::size_t(limits_.MaxNameLength))
        add(file,
            kind + " " + inQuotes(name) + " is " + std::to_string(length) +
                (limits_.NameLengthInBytes ? " bytes" : " characters") + " long",
            engine_ + " takes names of at most " + std::to_string(limits_.MaxNameLength) +
                (limits_.NameLengthInBytes ? " bytes" : " characters"));
    }
    // NameForbids is a null-terminated list of characters; a name holding two of them gets two
    // problems.
    for (const char *c = limits_.NameForbids; *c != '\0'; ++c)
      if (name.find(*c) != std::string::npos)
        add(file, kind + " " + inQuotes(name) + " holds " + inQuotes(std::string(1, *c)),
            engine_ + " takes no " + inQuotes(std::string(1, *c)) + " in a name");
  }

  void checkSizes(const std::string &file, const TqvResRecordInfo &column) {
    const std::string where = "column " + inQuotes(column.Name);
    const std::pair<const char *, int> sizes[] = {
        {"LENGTH", column.Length}, {"PRECISION", column.Precision}, {"SCALE", column.Scale}};
    bool negative = false;
    for (const auto &[attribute, value] : sizes)
      if (value < -1) {
        add(file, where + ": " + attribute + " is " + std::to_string(value),
            "sizes are -1 when not set, else 0 or more");
        negative = true;
      }
    if (negative)
      return;
    // The trimmed type name is translated to its common form before its index picks the size rule.
    // Types outside the cases below get no size check.
    const std::string common = TqvSQLTrans::Instance().ToCommonType(Trim(column.TypeName));
    const std::string type = inQuotes(column.TypeName);
    switch (TqvSQLDataType::Instance().IndexOfType(common)) {
    case tpChar:
    // Binary types share the limits of their character counterparts.
    case tpBinary:
      checkLength(file, where, type, column.Length, limits_.MaxCharLength);
      break;
    case tpNChar:
      checkLength(file, where, type, column.Length, limits_.MaxNCharLength);
      break;
    case tpVarChar:
    case tpVarBinary:
      checkLength(file, where, type, column.Length, limits_.MaxVarCharLength);
      break;
    case tpNVarChar:
      checkLength(file, where, type, column.Length, limits_.MaxNVarCharLength);
      break;
    case tpNumeric:
    case tpDecimal:
      checkPrecision(file, where, type, column.Precision, column.Scale);
      break;
    default:
      break;
    }
  }

  void checkLength(const std::string &file, const std::string &where, const std::string &type, int length,
                   int largest) {
    // A length below 1 is reported as missing (-1) or zero. The engine limit applies only when it
    // is positive; for example, length 9000 against a limit of 8000 is reported.
    if (length < 1)
      add(file, where + " of type " + type + " has " + (length < 0 ? "no length" : "length 0"),
          "the type needs a length of at least 1");
    else if (largest > 0 && length > largest)
      add(file, where + " of type " + type + " has length " + std::to_string(length),
          engine_ + " takes at most " + std::to_string(largest));
  }

  void checkPrecision(const std::string &file, const std::string &where, const std::string &type,
                      int precision, int scale) {
    if (precision < 1)
      add(file, where + " of type " + type + " has " + (precision < 0 ? "no precision" : "precision 0"),
          "the type needs a precision (digits) of at least 1");
    else if (limits_.MaxDecimalPrecision > 0 && precision > limits_.MaxDecimalPrecision)
      add(file, where + " of type " + type + " has precision " + std::to_string(precision),
          engine_ + " takes at most " + std::to_string(limits_.MaxDecimalPrecision));
    // Scale is checked even when precision failed, but it is compared with precision only when
    // precision is at least 1. Precision 5 with scale 7 is reported, and scale 0 is never
    // reported.
    if (scale < 0)
      add(file, where + " of type " + type + " has no scale", "the type needs a scale (0 or more digits)");
    else if (precision >= 1 && scale > precision)
      add(file,
          where + " of type " + type + " has scale " + std::to_string(scale) + " above precision " +
              std::to_string(precision),
          "the digits after the point are part of the precision");
  }

  void checkTable(const FolderTable &folderTable) {
    const std::string &file = folderTable.file;
    const TqvResTableInfo &table = *folderTable.definition;
    checkName(file, "table", folderTable.name);
    if (table.ColumnCount() == 0)
      add(file, "table " + inQuotes(folderTable.name) + " has no columns",
          "a table needs at least one column");
    // Names are compared trimmed, so 'Id' and ' Id' count as one. Blank names are recorded but
    // never reported as repeats here.
    std::vector<std::string> seen;
    for (int i = 0; i < table.ColumnCount(); ++i) {
      const TqvResRecordInfo &column = table.Column(i);
      checkName(file, "column", column.Name);
      if (!Trim(column.Name).empty() && ContainsText(seen, Trim(column.Name)))
        add(file, "column " + inQuotes(column.Name) + " appears twice",
            "a table cannot hold two columns of one name (letter case aside)");
      seen.push_back(Trim(column.Name));
      checkSizes(file, column);
    }
    checkPrimaryKey(folderTable);
    checkIndexes(folderTable);
    checkForeignKeys(folderTable);
  }

  void checkColumnsExist(const FolderTable &table, const std::string &what,
                         const std::vector<std::string> &columns) {
    // An empty list is reported, and so is each column absent from the table.
    if (columns.empty())
      add(table.file, what + " has no columns", "an index or key needs at least one column");
    for (const std::string &column : columns)
      if (table.definition->FindColumn(column) == nullptr)
        add(table.file, what + " names column " + inQuotes(column),
            "table " + inQuotes(table.name) + " has no such column");
  }

  // The header's primary key: "NAME(a;b)", several separated by "|".
  void checkPrimaryKey(const FolderTable &table) {
    // For 'PK_Orders(Id;Line)' the name is PK_Orders and the columns are Id and Line. Pieces
    // without '(' are skipped, and a missing ')' takes the rest of the piece.
    for (const std::string &piece : SplitText(table.definition->Header().Pk, "|")) {
      const auto open = piece.find('(');
      if (Trim(piece).empty() || open == std::string::npos)
        continue;
      const auto close = piece.find(')', open);
      checkColumnsExist(
          table, "primary key " + inQuotes(piece.substr(0, open)),
          columnList(piece.substr(open + 1, close == std::string::npos ? close : close - open - 1)));
    }
  }

  void checkIndexes(const FolderTable &table) {
    TqvResTableIndexInfo merged;
    table.definition->MergeIndexes(merged, "");
    for (int i = 0; i < merged.Count(); ++i) {
      const TqvResIndexItemInfo &index = merged.Item(i);
      checkName(table.file, "index", index.IndexName);
      checkColumnsExist(table, "index " + inQuotes(index.IndexName), columnList(index.ColumnName));
      // Primary key and constraint indexes are left out of the database-wide uniqueness test.
      if (limits_.IndexNamesPerDatabase && !index.PrimaryKey && !index.Constraint)
        checkIndexNameUnique(table, Trim(index.IndexName));
    }
  }

  // The first clash is reported and the name is not recorded again. A repeat within one table is
  // not reported here.
  void checkIndexNameUnique(const FolderTable &table, const std::string &name) {
    for (const auto &[seen, owner] : indexNames_)
      if (SameText(seen, name) && !SameText(owner, table.name)) {
        add(table.file, "index " + inQuotes(name) + " has the name of an index of table " + inQuotes(owner),
            engine_ + " names indexes database-wide: two tables cannot both have an index of one name");
        return;
      }
    indexNames_.emplace_back(name, table.name);
  }

  // The column lists of the primary key and unique indexes of a table.
  static std::vector<std::vector<std::string>> uniqueKeys(const TqvResTableInfo &table) {
    std::vector<std::vector<std::string>> keys;
    TqvResTableIndexInfo merged;
    table.MergeIndexes(merged, "");
    for (int i = 0; i < merged.Count(); ++i)
      if (merged.Item(i).PrimaryKey || merged.Item(i).Unique)
        keys.push_back(columnList(merged.Item(i).ColumnName));
    // Keys from the header's Pk text are added too, so a key known only there still counts. A
    // piece needs a ')' after its '(' or it is ignored.
    for (const std::string &piece : SplitText(table.Header().Pk, "|")) {
      const auto open = piece.find('(');
      const auto close = piece.find(')');
      if (open != std::string::npos && close != std::string::npos && close > open)
        keys.push_back(columnList(piece.substr(open + 1, close - open - 1)));
    }
    return keys;
  }

  // A rule the engine cannot make would be built without a clause, so the key would refuse to
  // orphan rows instead of following the rule.
  void checkRule(const FolderTable &table, const TqvResConstraintItemInfo &key, bool onDelete,
                 const std::string &rule) {
    // The dialect decides whether it can express the rule for this action. Only rules it cannot
    // make become warnings, never problems.
    if (dialect_.MakesForeignKeyRule(onDelete, rule))
      return;
    warnings.push_back({table.file,
                        "foreign key " + inQuotes(key.FkName) + " of " + inQuotes(table.name) + " asks ON " +
                            (onDelete ? "DELETE " : "UPDATE ") + Trim(rule),
                        (engine_.empty() ? std::string("no engine makes") : engine_ + " cannot make") +
                            " that rule; the key is built without it"});
  }

  void checkForeignKeys(const FolderTable &table) {
    TqvResTableConstraintInfo merged;
    table.definition->MergeConstraints(merged);
    for (int i = 0; i < merged.Count(); ++i) {
      const TqvResConstraintItemInfo &key = merged.Item(i);
      const std::string what = "foreign key " + inQuotes(key.FkName);
      checkName(table.file, "foreign key", key.FkName);
      // Both rules are checked before the columns, so a key with missing columns still gets its
      // rule warnings.
      checkRule(table, key, false, key.UpdateRule);
      checkRule(table, key, true, key.DeleteRule);
      const std::vector<std::string> columns = columnList(key.FkColumnName);
      const std::vector<std::string> referenced = columnList(key.PkColumnName);
      checkColumnsExist(table, what, columns);
      const FolderTable *target = findTable(Trim(key.PkTableName));
      if (target == nullptr) {
        add(table.file, what + " refers to table " + inQuotes(key.PkTableName),
            "the folder has no definition of that table");
        continue;
      }
      // The target exists but could not be read, so its columns and keys are unknown.
      if (!target->definition)
        continue;
      // Mismatched counts end the checks of this key; for example, two columns against one.
      if (columns.size() != referenced.size()) {
        add(table.file,
            what + " pairs " + std::to_string(columns.size()) + " columns with " +
                std::to_string(referenced.size()) + " of " + inQuotes(target->name),
            "a foreign key needs as many columns as the key it refers to");
        continue;
      }
      bool missing = false;
      for (const std::string &column : referenced)
        if (target->definition->FindColumn(column) == nullptr) {
          add(table.file, what + " refers to column " + inQuotes(column) + " of " + inQuotes(target->name),
              "that table has no such column");
          missing = true;
        }
      // Every missing referenced column is reported before the unique-key test is skipped.
      if (missing)
        continue;
      const auto keys = uniqueKeys(*target->definition);
      // The referenced columns must equal, in any order, some primary or unique key of the target.
      if (std::none_of(keys.begin(), keys.end(),
                       [&](const std::vector<std::string> &k) { return sameColumns(k, referenced); }))
        add(table.file, what + " refers to " + inQuotes(target->name) + " (" + key.PkColumnName + ")",
            "those columns are not the primary key or a unique key of that table");
    }
  }
};

} // namespace

TqvDefinitionProblems CheckDefinitionFolder(const std::string &folder, const std::string &engineName,
                                            TqvDefinitionProblems *warnings) {
  std::error_code ec;
  // An empty path and a failed directory test are both reported as a missing folder. Passing ec
  // keeps is_directory from throwing.
  if (folder.empty() || !std::filesystem::is_directory(folder, ec))
    throw EqvError("folder '" + folder + "' does not exist");
  TqvEngineLimits limits;
  std::string engine;
  // Without an engine name, the common dialect and default limits apply. engine stays empty, which
  // checkRule turns into 'no engine makes'.
  const TqvCustomSQLInfo *dialect = &TqvCustomSQLInfo::Instance();
  if (!engineName.empty()) {
    const TqvEngineRow *row = FindEngine(engineName);
    if (row == nullptr)
      throw EqvError("unknown engine '" + engineName + "'");
    limits = row->Limits;
    engine = row->Name;
    dialect = &row->Dialect();
  }
  FolderCheck check(engine, limits, *dialect);
  check.Run(folder);
  const auto byFile = [](const TqvDefinitionProblem &a, const TqvDefinitionProblem &b) {
    return a.File < b.File;
  };
  // stable_sort groups the findings by file while keeping each file's findings in the order they
  // were found.
  std::stable_sort(check.problems.begin(), check.problems.end(), byFile);
  // Warnings are returned only when asked for; otherwise they are dropped.
  if (warnings != nullptr) {
    std::stable_sort(check.warnings.begin(), check.warnings.end(), byFile);
    *warnings = std::move(check.warnings);
  }
  return std::move(check.problems);
}

// Formats one finding as 'file: what: why'.
std::string ProblemLine(const TqvDefinitionProblem &problem) {
  return problem.File + ": " + problem.What + ": " + problem.Why;
}
