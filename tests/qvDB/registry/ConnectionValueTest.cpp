// Setting one item of a connection string in place.
#include "qvDB/registry/qvConnectionValue.h"
#include "qvDB/registry/qvDBInfo.h"

#include <gtest/gtest.h>

TEST(ConnectionValue, ReplacesTheItemOrAppendsIt) {
  struct Case {
    std::string before, key, value, after;
  };
  const Case cases[] = {
      {"Provider=SQLOLEDB;Initial Catalog=master;Persist Security Info=True", "Initial Catalog=", "Shop",
       "Provider=SQLOLEDB;Initial Catalog=Shop;Persist Security Info=True"},
      // Keys ignore case and the blanks around them; the item's own spelling stays.
      {"DRIVER={MariaDB}; SERVER=h; database=old; PORT=3307; ", "DATABASE=", "new",
       "DRIVER={MariaDB}; SERVER=h; database=new; PORT=3307; "},
      // A longer key that ends like the key is another item.
      {"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=db;Data Source=a.mdb", "Password=", "pw",
       "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=db;Data Source=a.mdb;Password=pw;"},
      // Quoted and braced values may hold ";".
      {"A=\"x;y\";B={p;q};C=1", "C=", "2", "A=\"x;y\";B={p;q};C=2"},
      {"A=\"x;y\";B={p;q};C=1", "B=", "r;s", "A=\"x;y\";B=\"r;s\";C=1"},
      {"", "PWD=", "", "PWD=;"},
      {"UID=root", "PWD=", "say \"hi\"", "UID=root;PWD=say \"hi\";"},
      {"UID=root", "PWD=", "\"quoted", "UID=root;PWD=\"\"\"quoted\";"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SetConnectionValue(c.before, c.key, c.value), c.after) << c.before << " / " << c.key;
}

TEST(ConnectionValue, WhatIsWrittenReadsBack) {
  const std::string text =
      SetConnectionValue("Provider=SQLOLEDB;Password=old;Data Source=s", "Password=", "a;b\"c");
  EXPECT_EQ(TqvDBInfo::PasswordOf(text), "a;b\"c");
  EXPECT_EQ(TqvDBInfo::ServerOf(text), "s");
}
