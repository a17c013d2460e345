/*
 * Tests of the resource model. TqvResInfo owns a header and a list of items that its factory
 * methods create, and each of these reports that resource through Owner(). Items are added with
 * Add, AddUnnamed or AppendItem, read with GetItem and CheckIndex, and removed with Delete, Reset
 * or Clear; a bad position raises EqvListError. Subclasses override CreateHeader, CreateItem,
 * DefaultItemName and DefaultHeaderSign to choose other classes and defaults. TqvResCollection
 * holds resources, and the last test checks that item memory is reused correctly across threads.
 */
#include "qvCore/res/qvRes.h"
#include "qvCore/text/qvErrors.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

TEST(Res, AddNamesNewItemsAndRenameFollowsOnlyTheDefaultCaption) {
  TqvResInfo res;
  TqvResItemInfo &item = res.Add();
  EXPECT_EQ(item.Name, "NewItem");
  EXPECT_EQ(item.DisplayName, "NewItem");
  EXPECT_EQ(item.Index, 0);
  EXPECT_TRUE(item.Valid);
  EXPECT_TRUE(item.Visible);
  EXPECT_EQ(item.Owner(), &res);

  item.SetName("ID");
  EXPECT_EQ(item.DisplayName, "ID");
  // The caption "ID" is no longer the default item name, so this rename leaves DisplayName as it
  // is.
  item.SetName("KEY");
  EXPECT_EQ(item.DisplayName, "ID");
}

// A reader that names and captions every item it adds ends with the items Add would give.
TEST(Res, AddUnnamedThenNameAndCaptionEndsAsAdd) {
  // The names and captions include the default "NewItem" and the empty text, so that each pairing
  // of a caption with the default or with nothing is tried.
  const char *const names[] = {"ID", "NewItem", ""};
  const char *const captions[] = {"Key", "", "NewItem"};
  for (const char *name : names) {
    for (const char *caption : captions) {
      TqvResInfo viaAdd, viaUnnamed;
      viaAdd.Add();
      viaUnnamed.Add();
      // Each resource already holds one item, so both new items land at position 1; items[0] comes
      // from Add and items[1] from AddUnnamed.
      TqvResItemInfo *items[] = {&viaAdd.Add(), &viaUnnamed.AddUnnamed()};
      for (TqvResItemInfo *item : items) {
        item->SetName(name);
        // The caption is assigned after SetName, so DisplayName ends as the caption whatever
        // SetName did to it.
        item->DisplayName = caption;
      }
      EXPECT_EQ(items[1]->Name, items[0]->Name);
      EXPECT_EQ(items[1]->DisplayName, items[0]->DisplayName);
      EXPECT_EQ(items[1]->Index, 1);
      EXPECT_EQ(items[1]->Owner(), &viaUnnamed);
      EXPECT_EQ(viaUnnamed.Count(), 2);
    }
  }
}

TEST(Res, DeleteKeepsTheOtherItemsIndexes) {
  TqvResInfo res;
  // AppendItem returns the new item's position, 0, 1 and 2 in turn.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(res.AppendItem(), i);
  // After position 0 is removed, the items keep Index 1 and 2 at positions 0 and 1; Index is not
  // renumbered.
  res.Delete(0);
  ASSERT_EQ(res.Count(), 2);
  EXPECT_EQ(res.GetItem(0).Index, 1);
  EXPECT_EQ(res.GetItem(1).Index, 2);
  // A later addition takes its list position, which may repeat an existing Index.
  EXPECT_EQ(res.Add().Index, 2);
}

TEST(Res, BadIndexesRaiseTheListErrorAndChangeNothing) {
  TqvResInfo res;
  res.Add();
  // With false as the second argument, CheckIndex only reports the bounds check; with one item
  // only 0 passes.
  EXPECT_FALSE(res.CheckIndex(-1, false));
  EXPECT_FALSE(res.CheckIndex(1, false));
  EXPECT_TRUE(res.CheckIndex(0, false));
  try {
    res.GetItem(1);
    FAIL() << "no error";
  } catch (const EqvListError &e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  // The failed Delete raises an error and leaves the count at 1.
  EXPECT_THROW(res.Delete(-1), EqvListError);
  EXPECT_EQ(res.Count(), 1);
}

TEST(Res, HeaderDefaultsRenameAndItemCount) {
  TqvResInfo res;
  TqvResHeaderInfo &header = res.Header();
  // A new header is not Valid, carries the default sign "QV File" and has ResIndex 0.
  EXPECT_FALSE(header.Valid);
  EXPECT_EQ(header.HeaderSign, "QV File");
  EXPECT_EQ(header.ResIndex, 0);
  EXPECT_EQ(header.Owner(), &res);
  // The header's name and caption follow the same rule as an item's: only the default caption
  // follows SetName.
  header.SetName("T1");
  EXPECT_EQ(header.DisplayName, "T1");
  header.SetName("T2");
  EXPECT_EQ(header.DisplayName, "T1");
  res.Add();
  res.Add();
  // ItemCount reads the owner's item count, here 2.
  EXPECT_EQ(header.ItemCount(), 2);

  // A header without an owner raises EqvAssertionError from ItemCount.
  TqvResHeaderInfo orphan(nullptr);
  EXPECT_THROW(orphan.ItemCount(), EqvAssertionError);
}

TEST(Res, ItemAssignCopiesPositionOnlyWhenAsked) {
  TqvResInfo res;
  TqvResItemInfo &a = res.Add();
  a.SetName("A");
  a.DisplayName = "Caption";
  a.Valid = false;
  a.Visible = false;
  res.Add();
  TqvResItemInfo &b = res.Add();
  // Name, DisplayName, Valid and Visible are copied; the second argument decides whether Index is
  // copied, so b keeps 2 here and takes a's 0 below.
  b.Assign(a, false, false);
  EXPECT_EQ(b.Index, 2);
  EXPECT_EQ(b.Name, "A");
  EXPECT_EQ(b.DisplayName, "Caption");
  EXPECT_FALSE(b.Valid);
  EXPECT_FALSE(b.Visible);
  b.Assign(a, true, false);
  EXPECT_EQ(b.Index, 0);
}

namespace {

// A resource with its own header and item classes, as subclasses make them.
class SignedHeader : public TqvResHeaderInfo {
public:
  using TqvResHeaderInfo::TqvResHeaderInfo;
  // This override becomes the header's initial HeaderSign, as the test below shows.
  std::string DefaultHeaderSign() const override { return "Signed"; }
};

// CountedItem adds nothing; only its dynamic type is checked.
class CountedItem : public TqvResItemInfo {
public:
  using TqvResItemInfo::TqvResItemInfo;
};

class CustomRes : public TqvResInfo {
public:
  // The factories return new objects tied to this resource; Add and Header hand them out.
  std::unique_ptr<TqvResHeaderInfo> CreateHeader() override { return std::make_unique<SignedHeader>(this); }
  std::unique_ptr<TqvResItemInfo> CreateItem() override { return std::make_unique<CountedItem>(this); }
  std::string DefaultItemName() const override { return "Field"; }
};

} // namespace

TEST(Res, SubclassFactoriesChooseHeaderAndItemClasses) {
  CustomRes res;
  EXPECT_EQ(res.Header().HeaderSign, "Signed");
  EXPECT_NE(dynamic_cast<SignedHeader *>(&res.Header()), nullptr);
  TqvResItemInfo &item = res.Add();
  EXPECT_NE(dynamic_cast<CountedItem *>(&item), nullptr);
  EXPECT_EQ(item.Name, "Field");
  EXPECT_EQ(item.DisplayName, "Field");
}

TEST(Res, ResetAndClearEmptyTheResource) {
  TqvResInfo res;
  res.Add();
  res.Add();
  // Reset and Clear both leave the resource with no items.
  res.Reset("X");
  EXPECT_EQ(res.Count(), 0);
  res.Add();
  res.Clear();
  EXPECT_EQ(res.Count(), 0);
}

TEST(Res, CollectionMembership) {
  TqvResCollection collection;
  TqvResInfo alone;
  EXPECT_EQ(alone.Collection(), nullptr);
  // Add takes ownership of the resource and returns a reference to it, which then reports the
  // collection; IndexOf gives -1 for a resource outside it.
  TqvResInfo &joined = collection.Add(std::make_unique<TqvResInfo>());
  EXPECT_EQ(joined.Collection(), &collection);
  EXPECT_EQ(collection.Count(), 1);
  EXPECT_EQ(collection.IndexOf(&joined), 0);
  EXPECT_EQ(collection.IndexOf(&alone), -1);
  EXPECT_THROW(collection.Item(1), EqvListError);
  collection.Delete(0);
  EXPECT_EQ(collection.Count(), 0);
}

namespace {

// An item class larger than its base, as a program may derive one.
class WideItem : public TqvResItemInfo {
public:
  using TqvResItemInfo::TqvResItemInfo;
  // Extra and Stamp make WideItem larger than the base, so its allocations have a different size
  // from those of plain items.
  std::string Extra[6];
  std::uint64_t Stamp = 0;
};

class WideItems : public TqvResInfo {
public:
  std::unique_ptr<TqvResItemInfo> CreateItem() override { return std::make_unique<WideItem>(this); }
};

} // namespace

// Freed item memory is reused for the next items of the same size: items of several sizes,
// made and freed in numbers above what is kept, on several threads, keep their contents.
TEST(Res, ItemMemoryIsReusedSafely) {
  // work returns false at the first wide item whose stamp, text or name differs from what was
  // written.
  auto work = [](int seed) {
    for (int round = 0; round < 20; ++round) {
      TqvResInfo plain;
      WideItems wide;
      // The count lies between 50 and 249; with seed 1, round 0 gives 50 + 1 = 51 and round 1
      // gives 50 + 38 = 88.
      const int count = 50 + (round * 37 + seed) % 200;
      for (int i = 0; i < count; ++i) {
        plain.Add().SetName("P" + std::to_string(i));
        auto &w = static_cast<WideItem &>(wide.Add());
        w.Extra[5] = std::string(40, static_cast<char>('a' + i % 26));
        // The seed goes in the upper 32 bits and i in the lower ones; seed 2 and i 5 give
        // 0x0000000200000005.
        w.Stamp = static_cast<std::uint64_t>(seed) << 32 | static_cast<unsigned>(i);
      }
      // Deleting every third plain item, counting from the end, frees memory while the wide items
      // are still alive.
      for (int i = count - 1; i >= 0; i -= 3)
        plain.Delete(i);
      for (int i = 0; i < count; ++i) {
        const auto &w = static_cast<const WideItem &>(wide.GetItem(i));
        if (w.Stamp != (static_cast<std::uint64_t>(seed) << 32 | static_cast<unsigned>(i)) ||
            w.Extra[5] != std::string(40, static_cast<char>('a' + i % 26)) || w.Name != "NewItem")
          return false;
      }
    }
    return true;
  };
  bool results[3] = {};
  // Two threads and this one run work at the same time, each with its own seed.
  std::thread a([&] { results[0] = work(1); });
  std::thread b([&] { results[1] = work(2); });
  results[2] = work(3);
  a.join();
  b.join();
  EXPECT_TRUE(results[0] && results[1] && results[2]);

  // Items made on one thread and freed on another.
  auto items = std::make_unique<WideItems>();
  for (int i = 0; i < 300; ++i)
    items->Add();
  // The resource and its 300 items are freed on another thread before this thread makes new ones.
  std::thread([&] { items.reset(); }).join();
  EXPECT_TRUE(work(4));
}
