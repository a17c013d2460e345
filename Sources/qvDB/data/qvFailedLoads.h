#pragma once
// The tables an import could not load, each with its last error: an attempt that a later round
// of the import mends is no failure. While the object lives it takes the builder's errors of
// loads ("DataImport:T") and passes every other error on to the handler the builder had, which
// it gets back when the object goes.
#include "qvDB/builder/qvMorwen.h"

#include <map>
#include <string>

class TqvFailedLoads {
public:
  explicit TqvFailedLoads(TqvMorwen &builder);
  ~TqvFailedLoads();
  TqvFailedLoads(const TqvFailedLoads &) = delete;
  TqvFailedLoads &operator=(const TqvFailedLoads &) = delete;

  // Why the table (any letter case) was not loaded, on one line: its last error, or that the
  // database has no such table when none was reported.
  std::string Why(const std::string &table) const;

private:
  TqvMorwen &builder_;
  TqvCustomBuilder::TqvErrorEvent previous_;
  std::map<std::string, std::string> errors_; // by upper-case table name
};
