#pragma once
// The SQL Anywhere table builder. Databases are files the server is started on: the builder
// creates none and switches between them by file.
#include "qvDB/builder/qvMorwen.h"

class TqvSQLAnyWhereMorwen : public TqvMorwen {
public:
  TqvSQLAnyWhereMorwen();
  static const TqvBuilderClass &Class();
  const TqvBuilderClass &BuilderClass() const override;

  // The user in upper case; none without a user.
  TqvVariant SchemaRestriction() const override;
  // Creates nothing: false.
  bool CreateDatabase(const std::string &name, int size, const std::string &password, bool force,
                      const std::string &fileName) override;
  // Points the connection at database.db in folder when that folder exists, else at the bare
  // database name.
  void UseDatabase(const std::string &database, const std::string &password,
                   const std::string &folder) override;
};
