// The workbench's data without its window: the scheme editor's checks, the bookmarks file and
// the default scheme of a first start.
#include "qvDB/registry/qvEmbeddedDatabase.h"
#include "qvDB/schemes/qvDBResSchemeController.h"
#include "qvDB/workbench/qvBookmarks.h"
#include "qvDB/workbench/qvCommands.h"
#include "qvDB/workbench/qvSchemeEdit.h"
#include "qvDB/workbench/qvWorkbenchStart.h"

#include "support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// An application folder of its own, holding the schemes "shop" (shop.ini) and "other".
class SchemesHome : public ::testing::Test {
protected:
  // Keeps any earlier MORWEN_HOME for TearDown to restore and points the variable at the temporary
  // folder. Only then does it create the controller and save the two schemes, each with its name
  // as both settings file and display name and a work path such as /data/shop.
  void SetUp() override {
    if (const char *before = std::getenv("MORWEN_HOME"))
      homeBefore = before;
    setenv("MORWEN_HOME", home.str().c_str(), 1);
    schemes = std::make_unique<TqvDBResSchemeController>();
    for (const char *name : {"shop", "other"}) {
      const int index = schemes->AddScheme();
      ApplySchemeFields(schemes->Schemes(index), {name, name, "/data/" + std::string(name), ""});
      schemes->SaveScheme(index);
    }
  }
  // Declared before schemes, so it outlives the controller: members are destroyed in reverse
  // order, the controller first and the folder last.
  testsupport::TempDir home;
  void TearDown() override { setenv("MORWEN_HOME", homeBefore.c_str(), 1); }
  std::string homeBefore;
  std::unique_ptr<TqvDBResSchemeController> schemes;
};

struct SchemeCase {
  const char *scheme;
  const char *displayName;
  bool accepted;
};

// Every case edits the scheme at shop's index. Accepted: a new display name for shop, and an empty
// file name. Refused: a blank display name, a display name equal to other's apart from letter
// case, the file name other already uses, and file names holding .. or a slash.
TEST_F(SchemesHome, TheEditorsChecks) {
  const int shop = schemes->IndexOf("shop");
  for (const SchemeCase &c : {SchemeCase{"shop", "Shop renamed", true}, SchemeCase{"", "nameless file", true},
                              SchemeCase{"shop", "  ", false}, SchemeCase{"shop", "OTHER", false},
                              SchemeCase{"other", "new name", false}, SchemeCase{"../escape", "x", false},
                              SchemeCase{"sub/file", "x", false}})
    EXPECT_EQ(CheckSchemeFields(*schemes, shop, {c.scheme, c.displayName, "", ""}).empty(), c.accepted)
        << c.scheme << " / " << c.displayName;
}

// The file name gains .ini, so " store " becomes store.ini, and every field loses its outer
// blanks. SchemeFieldsOf gives the file name back without the extension.
TEST_F(SchemesHome, FieldsGoIntoTheSchemeTrimmed) {
  TqvResSetInfo &scheme = schemes->Schemes(schemes->IndexOf("shop"));
  ApplySchemeFields(scheme, {" store ", " Store ", " /srv/defs ", "DRIVER={SQLite3};Database=x.db;"});
  EXPECT_EQ(scheme.SettingsFile(), "store.ini");
  EXPECT_EQ(scheme.SchemeName(), "Store");
  EXPECT_EQ(scheme.GetWorkPath(), "/srv/defs");
  EXPECT_EQ(SchemeFieldsOf(scheme).Scheme, "store");
  EXPECT_NE(ConnectionShownAs(scheme.ConnectionString()), ConnectionShownAs(""));
}

// Twenty-two adds leave Limit items running from T19 down to T9. Both ends hold only when Limit is
// 11, so both Orders entries and T0 to T8 fell off the end. Loading a missing file leaves the list
// empty, not as it was.
TEST(Bookmarks, AddedOnceNewestFirstAndBounded) {
  TqvBookmarks bookmarks;
  EXPECT_TRUE(bookmarks.Add("Orders"));
  EXPECT_FALSE(bookmarks.Add(" Orders "));
  EXPECT_FALSE(bookmarks.Add("   "));
  EXPECT_TRUE(bookmarks.Add("orders")); // letter case counts
  for (int i = 0; i < 20; ++i)
    bookmarks.Add("T" + std::to_string(i));
  ASSERT_EQ(bookmarks.Items().size(), TqvBookmarks::Limit);
  EXPECT_EQ(bookmarks.Items().front(), "T19");
  EXPECT_EQ(bookmarks.Items().back(), "T9"); // the oldest gave way

  testsupport::TempDir dir;
  bookmarks.Save((dir / "am.txt").string());
  TqvBookmarks again;
  again.Load((dir / "am.txt").string());
  EXPECT_EQ(again.Items(), bookmarks.Items());
  again.Load((dir / "missing.txt").string());
  EXPECT_TRUE(again.Items().empty());
}

// The first call makes the scheme and returns its name. A second call finds a scheme and returns
// an empty string.
TEST(DefaultScheme, MadeOnceOnTheEmbeddedDatabase) {
  testsupport::TempDir home;
  const auto env = testsupport::ScopedEnvironment("MORWEN_HOME", home.str());
  const std::string name = EnsureDefaultScheme();
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(EnsureDefaultScheme(), ""); // schemes exist now
  TqvDBResSchemeController schemes;
  ASSERT_EQ(schemes.Count(), 1);
  EXPECT_EQ(schemes.DefaultSchemeName(), name);
  EXPECT_EQ(schemes.Schemes(0).SettingsFile(), "default.ini");
  EXPECT_EQ(schemes.Schemes(0).ConnectionString(), EmbeddedDatabaseConnection());
}

// Shortcut is read as a C string whose first character decides whether there is one. A command
// without a shortcut therefore holds an empty string and stays out of the uniqueness check. No
// command may be both Toggle and Guarded.
TEST(Commands, IdentifiersAndShortcutsAreUnique) {
  std::set<std::string> ids, shortcuts;
  for (const TqvCommand &command : WorkbenchCommands()) {
    EXPECT_TRUE(ids.insert(command.Id).second) << command.Id;
    if (*command.Shortcut) {
      EXPECT_TRUE(shortcuts.insert(command.Shortcut).second) << command.Id << " " << command.Shortcut;
    }
    EXPECT_FALSE(command.Toggle && command.Guarded) << command.Id;
  }
  EXPECT_EQ(ids.size(), 59u);
}

} // namespace
