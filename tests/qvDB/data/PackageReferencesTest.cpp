// The references between a package's tables as the import's retry rounds see them: which keys
// of a table loaded with the checks off are verified before its commit and which once the rest
// of the round is in; which tables take part in cycles.
#include "qvDB/data/qvPackageReferences.h"

#include <gtest/gtest.h>

namespace {

// A key named after its tables: "FK_<TABLE>_<REFTABLE>".
TqvForeignKeyInfo key(const std::string &table, const std::string &refTable) {
  return {"FK_" + table + "_" + refTable, table, {"REF"}, refTable, {"ID"}};
}

std::vector<std::string> namesOf(const std::vector<TqvForeignKeyInfo> &keys) {
  std::vector<std::string> names;
  for (const TqvForeignKeyInfo &k : keys)
    names.push_back(k.Name);
  return names;
}

} // namespace

TEST(PackageReferences, WhichKeysAreCheckedNowAndWhichLater) {
  // The database names tables as builds do (upper case); packages list them as the folder does.
  const std::vector<TqvForeignKeyInfo> keys{
      key("CYC_SELF", "CYC_SELF"), key("CYC_X", "CYC_Y"), key("CYC_Y", "CYC_X"),
      key("CYC_X", "PARENT"),      key("CHILD", "CYC_X"), key("CYC_Y", "CYC_Z"),
  };
  struct Case {
    const char *what;
    std::string table, buildName;
    TqvStringArray pending;
    std::vector<std::string> now, later;
  };
  const std::vector<Case> cases{
      {"a table referring to itself checks its key before its commit, whatever is pending",
       "CYC_SELF",
       "CYC_SELF",
       {"CYC_SELF", "CYC_X"},
       {"FK_CYC_SELF_CYC_SELF"},
       {}},
      {"the first of a cycle waits for the table it refers to; keys referring to it are not its own",
       "CYC_X",
       "CYC_X",
       {"CYC_Y"},
       {"FK_CYC_X_PARENT"},
       {"FK_CYC_X_CYC_Y"}},
      {"the last of a cycle checks every key it owns at once",
       "CYC_Y",
       "CYC_Y",
       {},
       {"FK_CYC_Y_CYC_X", "FK_CYC_Y_CYC_Z"},
       {}},
      {"a referenced table that is not pending is in already (or will not come): checked now",
       "CYC_Y",
       "CYC_Y",
       {"OTHER"},
       {"FK_CYC_Y_CYC_X", "FK_CYC_Y_CYC_Z"},
       {}},
      {"listed names find the database's names ignoring case",
       "Cyc_X",
       "CYC_X",
       {"cyc_y"},
       {"FK_CYC_X_PARENT"},
       {"FK_CYC_X_CYC_Y"}},
      {"the name builds give the table finds its keys when the listed one does not",
       "Listed",
       "CYC_Y",
       {"Cyc_Z"},
       {"FK_CYC_Y_CYC_X"},
       {"FK_CYC_Y_CYC_Z"}},
      {"a table that owns no key checks nothing", "PARENT", "PARENT", {"CYC_X"}, {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const TqvKeyChecks checks = qvKeysToCheck(c.table, c.buildName, c.pending, keys);
    EXPECT_EQ(namesOf(checks.Now), c.now);
    EXPECT_EQ(namesOf(checks.Later), c.later);
  }
}

TEST(PackageReferences, CyclesAreFoundWithTheirPath) {
  struct Case {
    const char *what;
    TqvStringArray names;
    std::vector<TqvForeignKeyInfo> keys;
    std::vector<TqvCycleMember> cycles;
  };
  const std::vector<Case> cases{
      {"a chain has no cycle", {"A", "B", "C"}, {key("B", "A"), key("C", "B")}, {}},
      {"a table referring to itself", {"A", "SELF"}, {key("SELF", "SELF")}, {{"SELF", "SELF -> SELF"}}},
      {"two tables referring to each other, each with the cycle seen from it",
       {"X", "Y"},
       {key("X", "Y"), key("Y", "X")},
       {{"X", "X -> Y -> X"}, {"Y", "Y -> X -> Y"}}},
      {"a table hanging off a cycle is not in it",
       {"X", "Y", "Z"},
       {key("X", "Y"), key("Y", "X"), key("Z", "X")},
       {{"X", "X -> Y -> X"}, {"Y", "Y -> X -> Y"}}},
      {"a cycle through a table not in the list is not one among these tables",
       {"X", "Y"},
       {key("X", "Y"), key("Y", "W"), key("W", "X")},
       {}},
      {"the shortest way back, names compared ignoring case, in the case listed",
       {"a", "b", "c"},
       {key("A", "B"), key("B", "C"), key("C", "A"), key("B", "A")},
       {{"a", "a -> b -> a"}, {"b", "b -> a -> b"}, {"c", "c -> a -> b -> c"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(qvReferenceCycles(c.names, c.keys), c.cycles);
  }
}
