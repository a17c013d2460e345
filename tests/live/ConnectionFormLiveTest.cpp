// The connection form against the private server, reached as "host:port": the connection test
// and the database list, read once per connection string.
#include "LiveServer.h"

#include "qvDB/registry/qvConnectionForm.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace livetest;

TEST(ConnectionFormLive, TestsAndListsOncePerConnection) {
  ScratchDatabase db("form");
  TqvConnectionForm form;
  form.SetEngine("MySQL");
  form.SetServer("127.0.0.1:" + std::to_string(MariaDBPort()));
  EXPECT_EQ(form.TestConnection(), "");

  const auto listed = form.ReadDatabaseList();
  ASSERT_TRUE(listed);
  EXPECT_NE(std::find(listed->begin(), listed->end(), db.Name()), listed->end());
  EXPECT_FALSE(form.ReadDatabaseList()); // the same connection: not read again
  // A database that does not exist yet, typed first, does not keep the list from the server,
  // nor make it read again.
  form.SetDatabase("not_made_yet");
  EXPECT_FALSE(form.ReadDatabaseList());
  // A form whose first reading has such a database reads the list.
  TqvConnectionForm other;
  other.SetEngine("MySQL");
  other.SetServer("127.0.0.1:" + std::to_string(MariaDBPort()));
  other.SetDatabase("not_made_yet");
  EXPECT_TRUE(other.ReadDatabaseList());

  form.SetUser("nobody_here");
  const std::string failed = form.TestConnection();
  EXPECT_NE(failed.find("nobody_here"), std::string::npos) << failed;
}
