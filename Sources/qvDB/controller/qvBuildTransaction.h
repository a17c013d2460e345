#pragma once
// A build of many tables as one transaction, where the engine's data definition takes part in
// transactions (the dialect's BuildsInOneTransaction): made before the first table, committed
// after the last, rolled back when the build ends otherwise (a failure, a stop, a lost
// connection), so that the build happened whole or not at all. On other engines it does nothing
// and each table's script stays a transaction of its own.
#include "qvADO/qvTransaction.h"

#include <optional>

class TqvMorwen;

class TqvBuildTransaction {
public:
  explicit TqvBuildTransaction(TqvMorwen &builder);
  TqvBuildTransaction(const TqvBuildTransaction &) = delete;
  TqvBuildTransaction &operator=(const TqvBuildTransaction &) = delete;

  void Commit();

private:
  std::optional<TqvTransaction> transaction_;
};
