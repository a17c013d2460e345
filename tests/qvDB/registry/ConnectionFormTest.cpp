// The connection form without its window: engine defaults, loading and building strings, what
// the engine's controls look like, and the database list read once per connection.
#include "qvDB/registry/qvConnectionForm.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionForm, OffersEveryEngineOfTheTable) {
  const std::vector<std::string> names = TqvConnectionForm::EngineNames();
  for (const char *engine : {"SQLServer", "Oracle", "Access", "SQLAnyWhere", "MySQL", "SQLite"})
    EXPECT_NE(std::find(names.begin(), names.end(), engine), names.end()) << engine;
}

TEST(ConnectionForm, ChoosingAnEngineFillsItsDefaultsAndItsControls) {
  TqvConnectionForm form;
  form.SetEngine("sqlserver");
  EXPECT_EQ(form.Fields(), (TqvConnectionFields{"SQLServer", "SA", "", "localhost", "master"}));
  EXPECT_TRUE(form.HasServer());
  EXPECT_EQ(form.DatabaseFileFilter(), "");
  form.SetUser("someone");
  form.SetEngine("SQLServer"); // the same engine: the fields stay
  EXPECT_EQ(form.Fields().User, "someone");

  form.SetEngine("Access");
  EXPECT_FALSE(form.HasServer());
  EXPECT_TRUE(form.HasOwnDatabasePassword());
  EXPECT_EQ(form.DatabaseFileFilter(), "Microsoft Access File(*.mdb)|*.mdb|Any File(*.*)|*.*");
  form.SetEngine("SQLite");
  EXPECT_FALSE(form.HasServer());
  EXPECT_FALSE(form.HasOwnDatabasePassword());
  EXPECT_NE(form.DatabaseFileFilter().find("*.db"), std::string::npos);
  form.SetEngine("SQLAnyWhere");
  EXPECT_TRUE(form.HasServer());
  EXPECT_EQ(form.DatabaseFileFilter(), "SQL AnyWhere Database(*.db)|*.db|Any File(*.*)|*.*");
}

// A stored string shows its own values, not the engine's defaults, and comes back unchanged.
TEST(ConnectionForm, AStoredStringShowsItsValuesAndComesBackUnchanged) {
  TqvConnectionForm form;
  form.SetEngine("SQLServer");
  const std::string stored = "DRIVER={MySQL Connector/ODBC v5}; SERVER=10.1.2.3; DATABASE=shop; UID=app; "
                             "PWD=pw; OPTION=3;PORT=3310;";
  form.SetConnectionString(stored);
  EXPECT_EQ(form.Fields(), (TqvConnectionFields{"MySQL", "app", "pw", "10.1.2.3:3310", "shop"}));
  const std::string rebuilt = form.ConnectionString();
  TqvConnectionForm again;
  again.SetConnectionString(rebuilt);
  EXPECT_EQ(again.Fields(), form.Fields());
  EXPECT_EQ(again.ConnectionString(), rebuilt);
  // The string given last is not loaded again over the user's edits.
  form.SetUser("edited");
  form.SetConnectionString(stored);
  EXPECT_EQ(form.Fields().User, "edited");
}

// Without a reachable server the list is not read, and a failure is no list.
TEST(ConnectionForm, TheDatabaseListIsNotReadWithoutAConnection) {
  TqvConnectionForm form;
  EXPECT_FALSE(form.ReadDatabaseList());
  // Nothing to connect to is no success.
  EXPECT_NE(form.TestConnection().find("engine"), std::string::npos) << form.TestConnection();
  form.SetEngine("MySQL");
  form.SetServer("127.0.0.1:1"); // nobody listens on port 1
  EXPECT_FALSE(form.ReadDatabaseList());
  EXPECT_FALSE(form.TestConnection().empty());
}

} // namespace
