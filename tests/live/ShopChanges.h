#pragma once
// The sample definition folder, and changes a designer makes to definitions, each picking its
// target by what the tables hold, so that any folder of related tables will do: the live tests of
// every server engine build the folder, apply every change and check that the server settles.
#include "SchemaSupport.h"

#include <span>

namespace livetest {

// The definitions of examples/shop.
Schema Shop();

struct NamedChange {
  const char *name;
  // Changes the schema; false when it found nothing to change.
  bool (*apply)(Schema &);
};

// Removing a column, lengthening one, adding one, changing an index's columns, dropping an index,
// adding a foreign key, changing a rule, removing a column with its foreign key.
std::span<const NamedChange> ShopChanges();

// The checks every server engine's builder passes on an empty database (test failures through
// GoogleTest): the shop built from nothing settles (scripting it again gives nothing and the server
// holds exactly the definitions); changed by every change and built again it settles; every table
// rebuilt, with the keys of other tables to it, settles.
void ExpectShopBuildsAndSettles(TqvMorwen &builder);
void ExpectChangedShopBuildsAndSettles(TqvMorwen &builder);
void ExpectRebuiltShopSettles(TqvMorwen &builder);

} // namespace livetest
