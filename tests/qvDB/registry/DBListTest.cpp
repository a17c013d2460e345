// The engine registry: order, lookups by name and by provider, builder classes, and controller
// classes registered before the engine table's win.
#include "qvCore/text/qvErrors.h"
#include "qvDB/engines/MySQL/qvMySQLMorwen.h"
#include "qvDB/engines/SQLServer/qvSQLServerMorwen.h"
#include "qvDB/registry/qvDBList.h"
#include "qvDB/registry/qvDBResControllers.h"

#include "support/RegistryFakes.h"

#include <gtest/gtest.h>

using testsupport::FakeControllerClass;

// RegisterControllerClasses fills the list in a fixed engine order, and Find ignores case
// ("mysql", "MYSQL"). A second call adds nothing, so the count stays 7.
TEST(DBList, ControllerClassesRegisterInTheOrderOfTheEngineLists) {
  TqvDBList list;
  RegisterControllerClasses(list);
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"Access", "SQLServer", "Oracle", "MySQL", "SQLAnyWhere",
                                                    "SQLite", "PostgreSQL"}));
  // The vector starts with a "stale" entry, so a size of 7 rather than 8 shows that GetNames
  // replaces the contents instead of appending.
  std::vector<std::string> names{"stale"};
  list.GetNames(names);
  EXPECT_EQ(names.size(), 7u);
  // Registering again changes nothing.
  RegisterControllerClasses(list);
  EXPECT_EQ(list.Count(), 7);
  ASSERT_NE(list.Find("mysql"), nullptr);
  EXPECT_EQ(list.BuilderClassOf(list.Find("MYSQL")).ClassName(), "TqvMySQLMorwen");
  EXPECT_TRUE(list.Contains("sqlanywhere"));
  EXPECT_TRUE(list.Contains("postgresql"));
  EXPECT_FALSE(list.Contains("Postgres"));
  EXPECT_EQ(list.Find("Postgres"), nullptr);
}

// Provider lookup accepts case differences and version suffixes, as in TqvDBInfo. "{PostgreSQL
// Unicode}" still finds its engine, but the shorter "Postgres" does not.
TEST(DBList, ProvidersFindTheirEngine) {
  TqvDBList list;
  RegisterControllerClasses(list);
  struct Case {
    const char *provider;
    const char *engine; // nullptr: none
  };
  const Case cases[] = {{"MSDASQL.1", "SQLServer"},
                        {"SQLOLEDB", "SQLServer"},
                        {"oraoledb.oracle", "Oracle"},
                        {"MSDAORA", "Oracle"},
                        {"Microsoft.Jet.OLEDB.4.0", "Access"},
                        {"{MySQL Connector/ODBC v5}", "MySQL"},
                        {"SAOLEDB.9", "SQLAnyWhere"},
                        {"PostgreSQL", "PostgreSQL"},
                        {"{PostgreSQL Unicode}", "PostgreSQL"},
                        {"", nullptr},
                        {"Postgres", nullptr}};
  for (const Case &c : cases) {
    TqvDBRec *entry = list.FindByProvider(c.provider);
    if (c.engine == nullptr) {
      EXPECT_EQ(entry, nullptr) << c.provider;
      // BuilderClassOf accepts a null entry and returns the common builder class, whose engine
      // name is "Common".
      EXPECT_EQ(list.BuilderClassOf(entry).EngineName(), "Common") << c.provider;
    } else {
      ASSERT_NE(entry, nullptr) << c.provider;
      EXPECT_EQ(list.BuilderClassOf(entry).EngineName(), c.engine) << c.provider;
    }
  }
  // A connection string names its builder class by its driver or provider.
  auto builder =
      BuilderClassOfConnection(
          "DRIVER={MySQL Connector/ODBC v5}; SERVER=localhost; DATABASE=shop; UID=root; PWD=; OPTION=3;",
          list)
          .Create();
  // BuilderClassOfConnection picks the class from the DRIVER item, and Create returns an object
  // whose dynamic type is TqvMySQLMorwen.
  EXPECT_NE(dynamic_cast<TqvMySQLMorwen *>(builder.get()), nullptr);
  EXPECT_EQ(BuilderClassOfEngine("oracle", list).ClassName(), "TqvOracleMorwen");
  // An unknown engine name falls back to the base class TqvMorwen rather than failing.
  EXPECT_EQ(BuilderClassOfEngine("Nothing", list).ClassName(), "TqvMorwen");
  // An empty registry knows no engine.
  TqvDBList empty;
  EXPECT_EQ(empty.FindByProvider("SQLOLEDB"), nullptr);
}

// A controller registered before the engine table keeps its entry: the name stays first, the count
// stays 7, and the entry's ControllerClass is this object's address. The builder class still comes
// from the engine table.
TEST(DBList, ControllerClassesRegisteredFirstWin) {
  static const FakeControllerClass controller;
  TqvDBList list;
  list.Register(controller);
  RegisterControllerClasses(list);
  EXPECT_EQ(list.Names().front(), "SQLServer");
  EXPECT_EQ(list.Count(), 7);
  EXPECT_EQ(list.Find("SQLServer")->ControllerClass, &controller);
  EXPECT_EQ(list.BuilderClassOf(list.Find("SQLServer")).ClassName(), "TqvSQLServerMorwen");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// AddEntry returns the new index, 0 here. Delete out of range throws EqvAssertionError, while
// Records out of range throws EqvListError. Info returns the same object on every call.
TEST(DBList, EntriesAreAddedAndDeletedByIndex) {
  TqvDBList list;
  EXPECT_EQ(list.AddEntry("Custom"), 0);
  EXPECT_EQ(list.BuilderClassOf(&list.Records(0)).ClassName(), "TqvMorwen");
  EXPECT_EQ(list.BuilderClassOf(nullptr).ClassName(), "TqvMorwen");
  EXPECT_THROW(list.Delete(1), EqvAssertionError);
  EXPECT_THROW(list.Records(3), EqvListError);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(&list.Info(), &list.Info());
}
