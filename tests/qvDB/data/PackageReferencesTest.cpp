// The references between a package's tables as the import's retry rounds see them: which keys
// of a table loaded with the checks off are verified before its commit and which once the rest
// of the round is in; which tables take part in cycles.
#include "qvDB/data/qvPackageReferences.h"

#include <gtest/gtest.h>

namespace {

// A key named after its tables: "FK_<TABLE>_<REFTABLE>".
TqvForeignKeyInfo key(const std::string &table, const std::string &refTable) {
  // Builds a key whose only column REF refers to column ID of refTable, so keys differ only in
  // their two table names and the cases below compare them by Name alone.
  return {"FK_" + table + "_" + refTable, table, {"REF"}, refTable, {"ID"}};
}

// Keeps the names in the order returned, so EXPECT_EQ checks both which keys came back and in what
// order; for CYC_Y the key to CYC_X precedes the key to CYC_Z, as in keys.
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
  // table is the name as listed and buildName the database's name for it; pending holds the tables
  // still to load in this round; now and later are the expected key names.
  struct Case {
    const char *what;
    std::string table, buildName;
    TqvStringArray pending;
    std::vector<std::string> now, later;
  };
  // Second case traced: CYC_X owns FK_CYC_X_CYC_Y and FK_CYC_X_PARENT; CYC_Y is pending, so its
  // key waits, while PARENT is not, so that key is checked now. FK_CHILD_CYC_X names CYC_X only as
  // the referenced table, so it is left out.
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
    // A listed name that matches no key's table falls back to buildName, as the "Listed" case
    // shows; there pending "Cyc_Z" still holds back FK_CYC_Y_CYC_Z though the key spells CYC_Z in
    // upper case.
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
    // Each expected entry pairs a table that lies in a cycle with the path from it back to itself;
    // tables outside every cycle get no entry, and entries follow the order of names.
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
    // Last case traced: from b both b -> a -> b and b -> c -> a -> b lead back, and the shorter
    // one is expected; c has only c -> a -> b -> c. The keys spell tables in upper case, yet the
    // paths use the listed lower-case names.
    EXPECT_EQ(qvReferenceCycles(c.names, c.keys), c.cycles);
  }
}

TEST(PackageReferences, ReferencedTablesComeFirst) {
  struct Case {
    const char *what;
    TqvStringArray names;
    std::vector<TqvForeignKeyInfo> keys;
    TqvStringArray ordered;
  };
  // Each table comes after the tables it refers to, with ties kept in list order: in the diamond B
  // and C both need only A and stay B before C. In the cycle case P goes first because Y refers to
  // it, X and Y keep their listed order since each waits on the other, and D follows Y.
  const std::vector<Case> cases{
      {"a chain listed backwards", {"C", "B", "A"}, {key("B", "A"), key("C", "B")}, {"A", "B", "C"}},
      {"tables without references keep their order", {"Z", "Y", "X"}, {}, {"Z", "Y", "X"}},
      {"a table referring to itself needs nothing before it",
       {"SELF", "A"},
       {key("SELF", "SELF")},
       {"SELF", "A"}},
      {"a key to a table outside the list does not hold a table back", {"B"}, {key("B", "OUTSIDE")}, {"B"}},
      {"a diamond",
       {"D", "B", "C", "A"},
       {key("D", "B"), key("D", "C"), key("B", "A"), key("C", "A")},
       {"A", "B", "C", "D"}},
      {"a table waiting on a cycle comes after it; the cycle after what it refers to",
       {"D", "X", "Y", "P"},
       {key("D", "Y"), key("X", "Y"), key("Y", "X"), key("Y", "P")},
       {"P", "X", "Y", "D"}},
      {"names compared ignoring case",
       {"orders", "Customers"},
       {key("ORDERS", "CUSTOMERS")},
       {"Customers", "orders"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(qvReferencedFirst(c.names, c.keys), c.ordered);
  }
}

TEST(PackageReferences, OnlyTablesThatMayStillLoadAreTriedAgain) {
  // The chain A <- B <- C <- D and a table N referring to nothing.
  const std::vector<TqvForeignKeyInfo> keys{key("B", "A"), key("C", "B"), key("D", "C"), key("S", "S")};
  struct Case {
    const char *what;
    TqvStringArray failed;
    // Each pair says the referenced table finished loading after the table's failed attempt; the
    // lambda below answers qvMayLoadLater's questions from this list.
    std::vector<std::pair<std::string, std::string>> loadedSince; // (table, referenced)
    TqvStringArray later;
  };
  const std::vector<Case> cases{
      {"nothing it refers to came in since: a duplicate key or a bad value would only repeat",
       {"B", "N"},
       {},
       {}},
      {"the table it refers to came in after its attempt", {"B", "N"}, {{"B", "A"}}, {"B"}},
      {"a chain waits on a table that may still load", {"D", "C"}, {{"C", "B"}}, {"D", "C"}},
      {"a chain whose first link cannot load is given up", {"D", "C", "B"}, {}, {}},
      {"a table referring only to itself is not helped by another round", {"S"}, {}, {}},
      {"names compared ignoring case", {"b"}, {{"b", "A"}}, {"b"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const auto since = [&](const std::string &table, const std::string &referenced) {
      for (const auto &[t, r] : c.loadedSince)
        if (SameText(t, table) && SameText(r, referenced))
          return true;
      return false;
    };
    // Third case traced: with B loaded since C's attempt, C may succeed next round, and D, which
    // refers to C, may follow, so both come back in failed order. In the fourth, nothing loaded
    // since B's attempt, so B is dropped, and C and D behind it with it.
    EXPECT_EQ(qvMayLoadLater(c.failed, keys, since), c.later);
  }
}
