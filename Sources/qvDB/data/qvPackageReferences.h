#pragma once
// The references between a data package's tables, as the import sees them: which tables take
// part in a cycle of references, the order a replacing import loads them in, which failed tables
// may still load in a later round, and which foreign keys of a table loaded with the engine's
// checks off are checked at once and which once the rest of the round is in. Pure functions over
// names and keys: no connection, no files.
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/data/qvTableData.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Whether names holds name, ignoring case (as the database's keys and a package's entries may
// spell a table differently).
bool qvHasTableName(const TqvStringArray &names, const std::string &name);

// A table of names that reaches itself through the keys (it refers to itself, or a cycle
// through other tables of names leads back to it), with the cycle found, as "A -> B -> A".
struct TqvCycleMember {
  std::string Table;
  std::string Cycle;
  bool operator==(const TqvCycleMember &) const = default;
};

// Every table of names that takes part in a cycle of references, in the order of names.
// Names and the keys' table names are compared ignoring case.
std::vector<TqvCycleMember> qvReferenceCycles(const TqvStringArray &names,
                                              const std::vector<TqvForeignKeyInfo> &keys);

// The foreign keys to verify when a table of a cycle is loaded with the engine's foreign-key
// checks off: Now, before the table's own commit; Later, once the tables still pending in the
// round have had their turn.
struct TqvKeyChecks {
  std::vector<TqvForeignKeyInfo> Now;
  std::vector<TqvForeignKeyInfo> Later;
};

// Which keys of keys to check for table (as listed in the package; buildName: the name builds
// give it, which the database's keys may use instead). Loading only adds rows, so only the
// keys the table owns can break; keys of other tables that refer to it cannot. A key whose
// referenced table is among pending (the tables after it in the round) and is not the table
// itself waits until those are in; every other key it owns is checked now. Names are compared
// ignoring case.
TqvKeyChecks qvKeysToCheck(const std::string &table, const std::string &buildName,
                           const TqvStringArray &pending, const std::vector<TqvForeignKeyInfo> &keys);

// names reordered so that every table comes after the tables of names it refers to, keeping the
// order of names where the references allow. When only tables that wait on a cycle of
// references are left (no order satisfies a cycle), the first table of a cycle goes next. Names
// are compared ignoring case.
TqvStringArray qvReferencedFirst(const TqvStringArray &names, const std::vector<TqvForeignKeyInfo> &keys);

// The tables of failed that may still load in a later round: a table refers (through a key, not
// to itself) to a table that was loaded after the table's own failed attempt, or to a table of
// failed that may itself still load. Any other failure (a duplicate key, a value the column
// cannot take, a missing table) would only repeat. loadedSince(table, referenced): whether
// referenced was loaded after table's last attempt. In the order of failed; names compared
// ignoring case.
TqvStringArray qvMayLoadLater(
    const TqvStringArray &failed, const std::vector<TqvForeignKeyInfo> &keys,
    const std::function<bool(const std::string &table, const std::string &referenced)> &loadedSince);
