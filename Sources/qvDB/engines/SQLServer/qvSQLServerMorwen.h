#pragma once
// The SQL Server table builder: tables keep the case of their names, a build runs its script as
// one batch with the drops of a rebuild inside it, and a new database gets its own data file.
#include "qvDB/builder/qvMorwen.h"

class TqvSQLServerMorwen : public TqvMorwen {
public:
  TqvSQLServerMorwen();
  static const TqvBuilderClass &Class();
  const TqvBuilderClass &BuilderClass() const override;

  // The user's schema: "dbo" for the administrator (SA) and when no user is given.
  TqvVariant SchemaRestriction() const override;
  // The owner's database (its name as the catalogue knows it); none when there is no owner.
  TqvVariant CatalogRestriction() override;

  bool BuildTable(const std::string &table, const TqvResTableInfo &definition, bool dropFirst,
                  int parts) override;
  std::string BuildTableName(const std::string &table) const override;
  // Creates the folder of fileName first (false when it cannot be made); the file is required.
  bool CreateDatabase(const std::string &name, int size, const std::string &password, bool force,
                      const std::string &fileName) override;
};
