/*
 * Opens a transaction only when the dialect builds in one transaction and a connection exists;
 * otherwise Commit does nothing.
 */
#include "qvDB/controller/qvBuildTransaction.h"

#include "qvDB/builder/qvMorwen.h"

TqvBuildTransaction::TqvBuildTransaction(TqvMorwen &builder) {
  if (!builder.Info().BuildsInOneTransaction())
    return;
  if (const TqvConnectionPtr connection = builder.GetConnection())
    transaction_.emplace(*connection);
}

void TqvBuildTransaction::Commit() {
  if (transaction_)
    transaction_->Commit();
}
