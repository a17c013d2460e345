#pragma once
// A transaction for the span of a scope:
//
//   TqvTransaction transaction(*connection);
//   ... statements ...
//   transaction.Commit();
//
// Made on a connection outside a transaction, it begins one, and rolls it back when it goes
// without Commit (an error on the way). Made inside a transaction begun elsewhere, it joins
// it: Commit and the end of the scope leave it to whoever began it. A rollback that fails
// while an error unwinds the scope is dropped, so that error is the one reported; one that
// fails when the scope is left without an error reaches the caller.
#include "qvCore/text/qvScopeGuard.h"

#include <functional>

class TqvConnection;

class TqvTransaction {
public:
  explicit TqvTransaction(TqvConnection &connection);
  TqvTransaction(const TqvTransaction &) = delete;
  TqvTransaction &operator=(const TqvTransaction &) = delete;

  // Commits the transaction this object began; nothing for a joined one.
  void Commit();
  // Whether the object joined a transaction begun elsewhere.
  bool Joined() const { return joined_; }

private:
  TqvConnection &connection_;
  bool joined_;
  TqvScopeGuard<std::function<void()>> rollback_;
};
