#pragma once
// The Access table builder. A database is a file; creating one needs the Jet catalogue, which
// this platform does not have, so creation fails with a message that says so.
#include "qvDB/builder/qvMorwen.h"

class TqvAccessMorwen : public TqvMorwen {
public:
  TqvAccessMorwen();
  static const TqvBuilderClass &Class();
  const TqvBuilderClass &BuilderClass() const override;

  // name.mdb in the "Data" folder of the application (created when missing); empty when that
  // folder cannot be made.
  std::string DefaultDatabaseFile(const std::string &name) override;
  // False when the file exists and force is not set; otherwise fails: no Jet catalogue here.
  bool CreateDatabase(const std::string &name, int size, const std::string &password, bool force,
                      const std::string &fileName) override;
  // Points the connection at database.mdb in folder ("$/..." is inside the application folder),
  // or at the default file when no folder is given.
  void UseDatabase(const std::string &database, const std::string &password,
                   const std::string &folder) override;
};
