#pragma once
// For the span of a scope, a builder works on a session of its engine's bulk client (the engine
// table's BulkClient: libpq for PostgreSQL), opened from the builder's connection string: a
// table's load then goes through COPY, an export reads through COPY, and every statement of the
// work (clearing, identity counters, checks) runs on that session, in its transactions. The
// builder's own connection comes back when the scope ends; the bulk session is closed, and with it
// anything it left open is rolled back.
//
// Nothing changes where the engine has no bulk client, where the builder already works on one
// (a load inside a package's import), or where its connection is inside a transaction begun
// elsewhere: the work then joins that transaction on that connection.
#include "qvADO/qvConnection.h"

class TqvCustomBuilder;

class TqvBulkSession {
public:
  explicit TqvBulkSession(TqvCustomBuilder &builder);
  ~TqvBulkSession();
  TqvBulkSession(const TqvBulkSession &) = delete;
  TqvBulkSession &operator=(const TqvBulkSession &) = delete;

  // Whether the builder works on a bulk session of this scope's own.
  bool Active() const { return previous_ != nullptr; }

private:
  TqvCustomBuilder &builder_;
  TqvConnectionPtr previous_;
};
