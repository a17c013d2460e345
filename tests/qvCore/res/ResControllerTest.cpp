/*
 * Tests for the resource set and the resource controller, run against real folders under the
 * application folder or in temporary ones. RecordingSet counts the Changed, Validate and
 * FillSchemeNames calls the base makes and logs Load, Save and CloseSettings, so each test can
 * check which hooks fire and in what order. TableController plugs table definitions, the XML filer
 * and RecordingInfo into TqvResController, so the set it creates is a RecordingSet that the tests
 * reach through Set(). A "$/" at the start of a path stands for AppFolder(), which ends with a
 * slash.
 */
#include "qvCore/model/qvDBResXMLFiler.h"
#include "qvCore/res/qvResController.h"
#include "qvCore/res/qvResSet.h"
#include "qvCore/text/qvSysUtils.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A set that records what the base calls.
class RecordingSet : public TqvResSetInfo {
public:
  // Counts the call and then runs the base, so whatever the base does on a change still happens.
  void Changed() override {
    ++changed;
    TqvResSetInfo::Changed();
  }
  // The count shows whether a SetWorkPath call led to a new validation; the result is still the
  // base's.
  bool Validate() override {
    ++validated;
    return TqvResSetInfo::Validate();
  }
  // Load, Save and CloseSettings only log, so no settings file is read or written and the log
  // shows the order in which the base calls them.
  void Load() override { log.push_back("load"); }
  void Save() override { log.push_back("save"); }
  void CloseSettings() override { log.push_back("close"); }
  std::string DefaultSchemeName() override { return defaultScheme; }
  // Also copies the name into *remember when it is set, so a test can see the value after the set
  // has been destroyed along with its controller.
  void SetDefaultSchemeName(const std::string &name) override {
    defaultScheme = name;
    if (remember)
      *remember = name;
  }
  // Always gives the same two names; filled shows how often the base asked for them.
  void FillSchemeNames(std::vector<std::string> &list) override {
    ++filled;
    list = {"S1", "S2"};
  }
  // Empty unless a test sets it, in which case AppResFilePath returns an empty string.
  std::string AppResFileName() const override { return appResFile; }

  int changed = 0, validated = 0, filled = 0;
  std::vector<std::string> log;
  std::string defaultScheme;
  std::string appResFile;
  std::string *remember = nullptr; // also receives the default scheme when set
};

} // namespace

// The folder is removed first, so its existence afterwards shows that SetWorkPath created it.
// Later paths that lead to the same folder, whether padded with blanks or absolute, neither
// validate again nor replace the stored "$/Work".
TEST(ResSet, WorkPathWithTheAppFolderMarkerCreatesTheFolder) {
  RecordingSet set;
  const std::string work = AppFolder() + "Work";
  fs::remove_all(work);
  set.SetWorkPath("$/Work");
  EXPECT_EQ(set.validated, 1);
  EXPECT_TRUE(fs::is_directory(work));
  EXPECT_EQ(set.WorkPath(), "$/Work");
  EXPECT_EQ(set.GetWorkPath(), "$/Work");

  set.SetWorkPath("  $/Work  "); // the same folder once expanded
  EXPECT_EQ(set.validated, 1);
  EXPECT_EQ(set.WorkPath(), "$/Work");
  set.SetWorkPath(work); // also the same folder
  EXPECT_EQ(set.validated, 1);
}

// Missing nested folders are created, but a path under a regular file cannot be, so Validate
// returns false.
TEST(ResSet, ValidateNeedsAUsableFolder) {
  TqvResSetInfo set;
  testsupport::TempDir dir;
  set.SetWorkPath((dir / "a" / "b").string());
  EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
  EXPECT_TRUE(set.Validate());
  testsupport::writeFile(dir / "file", "x");
  set.SetWorkPath((dir / "file" / "sub").string());
  EXPECT_FALSE(set.Validate());
  set.SetWorkPath("   "); // blank is not empty: no default, and nothing to create
  EXPECT_FALSE(set.Validate());
}

// Outside an update, a new scheme derives "<scheme>.ini", fires Changed once and reloads the
// settings by closing and then loading. Setting the same name again does nothing. Inside
// BeginUpdate/EndUpdate only the name changes: the settings file and the change count stay as they
// were.
TEST(ResSet, SchemeNameDerivesTheSettingsFileOutsideUpdates) {
  RecordingSet set;
  set.SetSchemeName("S1");
  EXPECT_EQ(set.SettingsFile(), "S1.ini");
  EXPECT_EQ(set.changed, 1);
  EXPECT_EQ(set.log, (std::vector<std::string>{"close", "load"}));
  set.SetSchemeName("S1");
  EXPECT_EQ(set.changed, 1);

  set.BeginUpdate();
  set.SetSchemeName("S2");
  set.EndUpdate();
  EXPECT_EQ(set.SchemeName(), "S2");
  EXPECT_EQ(set.SettingsFile(), "S1.ini");
  EXPECT_EQ(set.changed, 1);
}

// By default the resource path is AppFolder()+"DBRes/" and the work path is AppFolder().
// TableFileName joins the work path and "<name>.qv" with a single slash, whether or not the work
// path already ends with one.
TEST(ResSet, PathsAndFileNames) {
  RecordingSet set;
  EXPECT_EQ(set.GetResPath(), AppFolder() + "DBRes/");
  EXPECT_EQ(set.GetWorkPath(), AppFolder());
  EXPECT_EQ(set.AppFolderPath("x.ini"), AppFolder() + "x.ini");
  EXPECT_EQ(set.AppResFilePath(), "");
  set.appResFile = "app.res";
  EXPECT_EQ(set.AppResFilePath(), AppFolder() + "AppRes/app.res");

  testsupport::TempDir dir;
  set.SetWorkPath(dir.str());
  EXPECT_EQ(set.TableFileName("Orders"), dir.str() + "/Orders.qv");
  set.SetWorkPath(dir.str() + "/");
  EXPECT_EQ(set.TableFileName("Orders"), dir.str() + "/Orders.qv");
  set.SetResPath("/res/");
  EXPECT_EQ(set.GetResPath(), "/res/");
}

// The first call fills the list and later calls reuse it. ClearSchemeNames makes the next call
// fill it again.
TEST(ResSet, SchemeNamesAreCachedUntilCleared) {
  RecordingSet set;
  EXPECT_EQ(set.SchemeNames(), (std::vector<std::string>{"S1", "S2"}));
  set.SchemeNames();
  EXPECT_EQ(set.filled, 1);
  set.ClearSchemeNames();
  set.SchemeNames();
  EXPECT_EQ(set.filled, 2);
}

// The source never set a resource path, so the destination gets the default that the source's
// GetResPath returns. The scheme goes through the setter outside an update, so the settings file
// is derived as well.
TEST(ResSet, AssignCopiesThroughTheSetters) {
  TqvResSetInfo source;
  testsupport::TempDir dir;
  source.SetWorkPath(dir.str());
  source.SetResFile("f.res");
  source.SetSchemeName("Main");
  source.SetConnectionString("Provider=SQLOLEDB;Password=x");
  RecordingSet dest;
  dest.Assign(source);
  EXPECT_EQ(dest.WorkPath(), dir.str());
  EXPECT_EQ(dest.ResFile(), "f.res");
  EXPECT_EQ(dest.ResPath(), AppFolder() + "DBRes/"); // source's GetResPath
  EXPECT_EQ(dest.SchemeName(), "Main");
  EXPECT_EQ(dest.SettingsFile(), "Main.ini");
  EXPECT_EQ(dest.ConnectionString(), "Provider=SQLOLEDB;Password=x");
}

// With AutoSave set and a scheme that is not empty, BeforeRelease makes the scheme the default. An
// empty scheme, or AutoSave off, leaves the default as it was. Each case begins an update so that
// setting the scheme does not close and reload the settings.
TEST(ResSet, ReleaseRemembersTheSchemeAsDefaultWithAutoSave) {
  struct Case {
    std::string scheme, defaultScheme;
    bool autoSave;
    std::string expected;
  };
  const Case cases[] = {
      {"S1", "", true, "S1"}, {"S1", "S0", true, "S1"}, {"S1", "S0", false, "S0"},
      {"", "S0", true, "S0"}, {"S1", "S1", true, "S1"},
  };
  for (const Case &c : cases) {
    RecordingSet set;
    set.BeginUpdate();
    set.SetSchemeName(c.scheme);
    set.defaultScheme = c.defaultScheme;
    set.AutoSave = c.autoSave;
    set.BeforeRelease();
    EXPECT_EQ(set.defaultScheme, c.expected);
  }
}

namespace {

// Makes the controller info create a RecordingSet, which is what makes the cast in Set() valid.
class RecordingInfo : public TqvResControllerInfo {
public:
  using TqvResControllerInfo::TqvResControllerInfo;
  std::unique_ptr<TqvResSetInfo> CreateSetInfo() override { return std::make_unique<RecordingSet>(); }
  RecordingSet &Set() { return static_cast<RecordingSet &>(SetInfo()); }
};

// A controller of table definitions, as the database resource controller is.
class TableController : public TqvResController {
public:
  // These three factories decide what the casts in Table() and Set() below rely on: table info,
  // the XML filer bound to that info, and RecordingInfo.
  std::unique_ptr<TqvResInfo> CreateResInfo() override { return std::make_unique<TqvResTableInfo>(); }
  std::unique_ptr<TqvResFiler> CreateFiler(TqvResInfo &res) override {
    return std::make_unique<TqvDBResXMLFiler>(res);
  }
  std::unique_ptr<TqvResControllerInfo> CreateInfo() override {
    return std::make_unique<RecordingInfo>(this);
  }
  TqvResTableInfo &Table() { return static_cast<TqvResTableInfo &>(ResInfo()); }
  RecordingSet &Set() { return static_cast<RecordingInfo &>(Info()).Set(); }
};

} // namespace

// LoadSettings runs the set's Load before OnAfterLoadSettings, and SaveSettings runs
// OnBeforeSaveSettings before the set's Save. Updates nest, so two BeginUpdate calls and one
// EndUpdate leave a count of 1.
TEST(ResController, FactoriesAndSettingsEvents) {
  TableController controller;
  EXPECT_FALSE(controller.Interactive());
  EXPECT_EQ(controller.Info().Controller(), &controller);
  EXPECT_TRUE(controller.Info().SetInfo().AutoSave);
  EXPECT_NE(dynamic_cast<TqvDBResXMLFiler *>(&controller.Filer()), nullptr);
  EXPECT_EQ(&controller.Filer().ResInfo(), &controller.ResInfo());

  std::vector<std::string> &log = controller.Set().log;
  controller.OnAfterLoadSettings = [&](TqvResControllerInfo &info) {
    EXPECT_EQ(&info, &controller.Info());
    log.push_back("after load");
  };
  controller.OnBeforeSaveSettings = [&](TqvResControllerInfo &) { log.push_back("before save"); };
  controller.LoadSettings();
  controller.SaveSettings();
  EXPECT_EQ(log, (std::vector<std::string>{"load", "after load", "before save", "save"}));

  controller.BeginUpdate();
  controller.BeginUpdate();
  controller.EndUpdate();
  EXPECT_EQ(controller.UpdateCount(), 1);
}

// Saving to a "$/" path creates the missing defs/shop folders under the application folder. A
// second controller reads the file back through the same marker, and Clear empties the loaded
// columns.
TEST(ResController, SavePathCreatesTheFoldersAndLoadPathReadsBack) {
  TableController controller;
  controller.Table().Reset("Orders");
  controller.Table().AddColumn().SetName("Id");
  const std::string file = "$/defs/shop/Orders.qv";
  controller.SavePath(file);
  EXPECT_TRUE(fs::is_regular_file(AppFolder() + "defs/shop/Orders.qv"));

  TableController other;
  other.LoadPath(file);
  EXPECT_EQ(other.Table().Header().Name, "Orders");
  ASSERT_EQ(other.Table().ColumnCount(), 1);
  other.Clear();
  EXPECT_EQ(other.Table().ColumnCount(), 0);
}

// A regular file where a folder must go makes EnsureFolder throw EqvError instead of returning.
TEST(ResController, EnsureFolderFailsWhenAFileIsInTheWay) {
  TableController controller;
  testsupport::TempDir dir;
  testsupport::writeFile(dir / "file", "x");
  EXPECT_THROW(controller.EnsureFolder((dir / "file" / "sub" / "T.qv").string()), EqvError);
}

// Destroying the controller releases its set, which saves the scheme as the default because
// AutoSave is on by default. This happens even though the scheme was set inside an update that
// never ended. The string outlives the set, so the pointer is still good when the release writes
// to it.
TEST(ResController, ReleasingTheControllerRemembersTheScheme) {
  std::string remembered;
  {
    TableController controller;
    controller.Set().remember = &remembered;
    controller.Set().BeginUpdate();
    controller.Set().SetSchemeName("Shop");
  }
  EXPECT_EQ(remembered, "Shop");
}
