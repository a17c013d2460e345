// Cycles of references among a package's tables and the keys to check while loading them.
#include "qvDB/data/qvPackageReferences.h"

#include <algorithm>
#include <cstddef>

// Names from a package and from the database's keys may spell a table in different cases, so every
// lookup in this file goes through here rather than comparing exactly.
bool qvHasTableName(const TqvStringArray &names, const std::string &name) {
  return ContainsText(names, name);
}

std::vector<TqvCycleMember> qvReferenceCycles(const TqvStringArray &names,
                                              const std::vector<TqvForeignKeyInfo> &keys) {
  const std::size_t n = names.size();
  // refers[a] holds the indexes of the tables that names[a] points to. A key whose table or
  // referenced table is not in names adds no edge.
  std::vector<std::vector<std::size_t>> refers(n);
  for (const TqvForeignKeyInfo &key : keys)
    for (std::size_t a = 0; a < n; ++a)
      if (SameText(names[a], key.Table))
        for (std::size_t b = 0; b < n; ++b)
          if (SameText(names[b], key.RefTable))
            refers[a].push_back(b);
  std::vector<TqvCycleMember> members;
  // Each table is searched on its own, so every member of a cycle is reported once, each with the
  // cycle as seen from itself.
  for (std::size_t start = 0; start < n; ++start) {
    // Breadth-first from start, remembering how each table was reached.
    std::vector<std::ptrdiff_t> from(n, -1);
    std::vector<std::size_t> queue{start};
    bool found = false;
    std::size_t last = start;
    for (std::size_t q = 0; q < queue.size() && !found; ++q)
      for (std::size_t next : refers[queue[q]]) {
        // Any edge back to start closes a cycle, so a table that refers to itself is found at
        // once: last stays start, the path is empty and the text is "A -> A".
        if (next == start) {
          found = true;
          last = queue[q];
          break;
        }
        if (from[next] < 0 && next != start) {
          from[next] = std::ptrdiff_t(queue[q]);
          queue.push_back(next);
        }
      }
    if (!found)
      continue;
    std::vector<std::size_t> path;
    // This walks the breadth-first parents back from the table that closed the cycle. Because the
    // search is breadth-first, this is a shortest cycle through start.
    for (std::size_t at = last; at != start; at = std::size_t(from[at]))
      path.push_back(at);
    std::string text = names[start];
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      text += " -> " + names[*it];
    // For example, with keys A->B and B->A and start A, B is reached from A and B's edge returns
    // to A, so the text is "A -> B -> A".
    members.push_back({names[start], text + " -> " + names[start]});
  }
  return members;
}

TqvKeyChecks qvKeysToCheck(const std::string &table, const std::string &buildName,
                           const TqvStringArray &pending, const std::vector<TqvForeignKeyInfo> &keys) {
  TqvKeyChecks checks;
  for (const TqvForeignKeyInfo &key : keys) {
    // A key counts as the table's own under either spelling of its name. Keys of other tables are
    // skipped.
    const bool owned = SameText(key.Table, buildName) || SameText(key.Table, table);
    if (!owned)
      continue;
    // For example, with table B and pending [C], a key B->C goes to Later, while B->A (not
    // pending) and B->B (itself) go to Now.
    if (qvHasTableName(pending, key.RefTable) && !SameText(key.RefTable, table))
      checks.Later.push_back(key);
    else
      checks.Now.push_back(key);
  }
  return checks;
}

namespace {

// Whether key makes table refer to another table (not to itself).
bool refersElsewhere(const TqvForeignKeyInfo &key, const std::string &table) {
  return SameText(key.Table, table) && !SameText(key.RefTable, table);
}

} // namespace

// Tables are taken one at a time. With names [A, B] and a key A->B, A is not ready while B is
// left, so B goes first and the result is [B, A]. Self-references never block a table.
TqvStringArray qvReferencedFirst(const TqvStringArray &names, const std::vector<TqvForeignKeyInfo> &keys) {
  TqvStringArray ordered, left = names;
  while (!left.empty()) {
    // The first table whose references to tables still left are all inside its own cycle.
    std::size_t chosen = left.size();
    for (std::size_t i = 0; i < left.size() && chosen == left.size(); ++i) {
      bool ready = true;
      for (const TqvForeignKeyInfo &key : keys)
        ready = ready && !(refersElsewhere(key, left[i]) && qvHasTableName(left, key.RefTable));
      if (ready)
        chosen = i;
    }
    // The loop stops at the last index, so a table is always chosen even when no cycle member is
    // found, and every pass removes one table.
    if (chosen == left.size()) {
      // Only tables that wait on a cycle of references are left: the first table of a cycle
      // goes next (no order satisfies a cycle; its loads need the engine's checks off).
      const std::vector<TqvCycleMember> cycles = qvReferenceCycles(left, keys);
      chosen = 0;
      while (chosen + 1 < left.size() &&
             std::none_of(cycles.begin(), cycles.end(),
                          [&](const TqvCycleMember &member) { return SameText(member.Table, left[chosen]); }))
        ++chosen;
    }
    ordered.push_back(left[chosen]);
    left.erase(left.begin() + std::ptrdiff_t(chosen));
  }
  return ordered;
}

TqvStringArray
qvMayLoadLater(const TqvStringArray &failed, const std::vector<TqvForeignKeyInfo> &keys,
               const std::function<bool(const std::string &, const std::string &)> &loadedSince) {
  std::vector<bool> may(failed.size(), false);
  // This repeats until a pass marks nothing new. Each productive pass marks at least one table, so
  // there are at most failed.size() + 1 passes.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < failed.size(); ++i) {
      if (may[i])
        continue;
      for (const TqvForeignKeyInfo &key : keys) {
        if (!refersElsewhere(key, failed[i]))
          continue;
        // Only marks made so far are seen, hence the outer loop. For example, with failed [A, B],
        // keys A->B and B->C, and C loaded since: pass 1 marks B, and pass 2 marks A through B.
        bool waitsOnFailed = false;
        for (std::size_t j = 0; j < failed.size(); ++j)
          waitsOnFailed = waitsOnFailed || (may[j] && SameText(failed[j], key.RefTable));
        if (waitsOnFailed || loadedSince(failed[i], key.RefTable)) {
          may[i] = grew = true;
          break;
        }
      }
    }
  }
  TqvStringArray later;
  for (std::size_t i = 0; i < failed.size(); ++i)
    if (may[i])
      later.push_back(failed[i]);
  return later;
}
