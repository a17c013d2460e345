// An engine added through one row of each engine table, with no change anywhere else: it is
// recognised by name and provider, its connection strings open through its ODBC keys, the
// registry creates its controller, and a folder of definitions is scripted in its dialect.
//
// The rows stay registered for the life of the process, so these tests have an executable of
// their own: the other tests see the built-in engines only.
#include "support/FakeEngine.h"
#include "qvADO/qvConnectionString.h"
#include "qvCore/text/qvErrors.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/registry/qvConnectionInfo.h"
#include "qvDB/registry/qvDBInfo.h"
#include "qvDB/registry/qvDBList.h"
#include "qvDB/registry/qvDBResControllers.h"
#include "qvDB/registry/qvEngineTable.h"
#include "qvDB/sql/qvCustomSQLParser.h"
#include "qvDB/sql/qvSQLDataType.h"
#include "support/TestSupport.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using namespace testsupport::fakebase;

const std::string connection = "Provider=FakeOLEDB.1;User ID=keeper;Data Source=db.example;";

} // namespace

TEST(FakeEngine, IsKnownByNameProviderAndTypeAfterOneRowInEachTable) {
  const TqvDBType type = registerFakebase();
  EXPECT_GT(int(type), int(dbtUnknown));
  EXPECT_EQ(DBTypeName(type), engineName);
  EXPECT_EQ(DBTypeOfName("FAKEBASE"), type);
  EXPECT_EQ(DBTypeOfProvider("FakeOLEDB.1"), type);
  EXPECT_EQ(EngineNames().back(), engineName);
  EXPECT_EQ(&TqvCustomConnectionInfo::OfType(type), &FakeConnectionInfo::Instance());
  EXPECT_EQ(TqvDBInfo::EngineNameOf(connection), engineName);
  EXPECT_EQ(TqvDBInfo::ServerOf(connection), "db.example");
  // Its vocabulary takes part in the translation of type names.
  EXPECT_EQ(TqvSQLTrans::Instance().ToCommonType("INTEGER4"), "int");
  EXPECT_EQ(&CreateSQLParser("fakebase", nullptr)->Info(), &FakeInfo::Instance());
}

TEST(FakeEngine, ConnectionStringsOpenThroughItsODBCKeysAndDriver) {
  registerFakebase();
  TqvDriverMap drivers;
  drivers.SetInstalledDrivers({"MariaDB Unicode", "Fakebase ODBC Driver"});
  EXPECT_EQ(ToODBCConnectionString(connection + "Password=s;ENCODING=LATIN1;", drivers),
            "DRIVER={Fakebase ODBC Driver};UID=keeper;HOST=db.example;PWD=s;ENCODING=LATIN1;");
  EXPECT_EQ(ToODBCConnectionString(connection, drivers),
            "DRIVER={Fakebase ODBC Driver};UID=keeper;HOST=db.example;ENCODING=UTF8;");
  drivers.SetInstalledDrivers({"MariaDB Unicode"});
  EXPECT_THROW(ToODBCConnectionString(connection, drivers), EqvError);
}

TEST(FakeEngine, TheRegistryCreatesItsControllerWhichScriptsAFolder) {
  registerFakebase();
  TqvDBList list;
  RegisterControllerClasses(list);
  EXPECT_EQ(list.Names().back(), engineName);
  auto controller = CreateControllerForConnection(connection, list);
  ASSERT_TRUE(controller);
  EXPECT_NE(dynamic_cast<FakeController *>(controller.get()), nullptr);
  EXPECT_NE(dynamic_cast<FakeBuilder *>(&controller->Builder()), nullptr);
  EXPECT_EQ(controller->EngineName(), engineName);

  testsupport::TempDir dir;
  for (const auto &file : fs::directory_iterator(testsupport::sourceDir() / "examples" / "shop"))
    fs::copy(file.path(), dir / file.path().filename().string());
  controller->SetWorkPath(dir.str());
  const std::string script = controller->AllTablesScript(false, true);
  EXPECT_NE(script.find("--[ORDERS];\r\nCREATE TABLE `ORDERS` ("), std::string::npos)
      << script.substr(0, 600);
  EXPECT_NE(script.find("INTEGER4"), std::string::npos);
  EXPECT_EQ(script.find(" int "), std::string::npos);
}

TEST(FakeEngine, ASecondRowOfTheSameNameOrARowWithoutFactsIsRefused) {
  registerFakebase();
  EXPECT_THROW(RegisterEngineFacts({dbtUnknown, "fakebase", {}, {}, {}, {}, {}}), EqvError);
  EXPECT_THROW(RegisterEngine({engineName, nullptr, nullptr, nullptr, nullptr, nullptr}), EqvError);
  EXPECT_THROW(RegisterEngine({"Nowhere", nullptr, nullptr, nullptr, nullptr, nullptr}), EqvError);
  EXPECT_EQ(FindEngine("Nowhere"), nullptr);
}
