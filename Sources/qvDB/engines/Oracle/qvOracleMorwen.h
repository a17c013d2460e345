#pragma once
// The Oracle table builder: a database is a user of the same name owning a tablespace of that
// name, and the builder works as that user: the user owns the tables it reads, and the
// catalogue knows unquoted names in upper case.
#include "qvDB/builder/qvMorwen.h"

class TqvOracleMorwen : public TqvMorwen {
public:
  TqvOracleMorwen();
  static const TqvBuilderClass &Class();
  const TqvBuilderClass &BuilderClass() const override;

  // The tablespace (unless it exists; its data file is fileName, or name.dbf in the "Data"
  // folder of the application, replacing an old file), the user with password and its grants.
  bool CreateDatabase(const std::string &name, int size, const std::string &password, bool force,
                      const std::string &fileName) override;
  // Connects as the user database (folder is not used).
  void UseDatabase(const std::string &database, const std::string &password,
                   const std::string &folder) override;

  // The user.
  std::string OwnerName() override { return UserName(); }
  // The user in upper case; none without a user.
  TqvVariant SchemaRestriction() const override;
  // The columns of the table's name in upper case.
  std::unique_ptr<TqvRecordset> OpenColumns(const std::string &table) override;

  // The privileges granted to a new database user, in order.
  static const char *const Privileges[4];
};
