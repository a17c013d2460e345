/*
 * Swaps the builder onto a bulk session for this object's lifetime and back afterwards. It skips
 * the swap when the connection is closed, inside a transaction or already bulk.
 */
#include "qvDB/data/qvBulkSession.h"

#include "qvDB/builder/qvCustomBuilder.h"
#include "qvDB/sql/qvCustomSQLInfo.h"

TqvBulkSession::TqvBulkSession(TqvCustomBuilder &builder) : builder_(builder) {
  TqvConnectionPtr connection = builder_.GetConnection();
  if (!connection || !connection->IsOpen() || connection->InTransaction() || connection->IsBulkSession())
    return;
  TqvConnectionPtr bulk = connection->OpenBulkSession();
  if (!bulk)
    return;
  for (const std::string &statement : builder_.Dialect().SessionSetupSQL())
    bulk->Execute(statement, nullptr, qvado::adExecuteNoRecords);
  // Set last, so a throwing setup statement leaves the builder on its own connection.
  previous_ = std::move(connection);
  builder_.SetConnection(std::move(bulk));
}

TqvBulkSession::~TqvBulkSession() {
  if (previous_)
    builder_.SetConnection(std::move(previous_));
}
