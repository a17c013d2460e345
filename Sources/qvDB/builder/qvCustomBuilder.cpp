// TqvCustomBuilder: connection handling, statements, scripts and the SQL log.
// (Structure reading is in qvBuilderStructure.cpp.)
#include "qvDB/builder/qvCustomBuilder.h"

#include "qvADO/qvConnectionString.h"
#include "qvADO/qvDatabaseError.h"
#include "qvADO/qvTransaction.h"
#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvScopeGuard.h"
#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvSQLLog.h"
#include "qvDB/builder/qvSchemaCache.h"
#include "qvDB/sql/qvCustomSQLInfo.h"
#include "qvDB/sql/qvSQLScript.h"

namespace {

// The unit named by assertion failures.
const char *const unit = "qvCustomBuilder";

// The same error with secrets masked in its message (servers quote statements in their errors).
[[noreturn]] void rethrowMasked(const std::exception &error) {
  // The message is masked. Only when masking changed it is a new error thrown, and a database
  // error keeps its SQLState and native code. An unchanged message rethrows the original exception
  // object.
  std::string message = error.what();
  std::string masked = MaskSecrets(message);
  if (masked != message) {
    if (auto db = dynamic_cast<const EqvDatabaseError *>(&error))
      throw EqvDatabaseError(masked, db->SQLState, db->NativeError);
    // Any other exception type becomes a plain EqvError carrying the masked text.
    throw EqvError(masked);
  }
  throw;
}

} // namespace

TqvCustomBuilder::TqvCustomBuilder(TqvDBType engine) : engine_(engine) {}

// The engine passed to the constructor plays no part here; every builder answers with the shared
// dialect instance.
const TqvCustomSQLInfo &TqvCustomBuilder::Dialect() const {
  return TqvCustomSQLInfo::Instance();
}

TqvCustomBuilder::~TqvCustomBuilder() = default;

// The snapshot goes with the connection, since it described the catalogue that connection saw.
void TqvCustomBuilder::dropConnection() {
  snapshot_.reset();
  connection_.reset();
}

// Setting the same string keeps the current connection. A new one drops it, and the next
// GetConnection opens a fresh one.
void TqvCustomBuilder::SetConnectionString(const std::string &connectionString) {
  if (connectionString == connectionString_)
    return;
  connectionString_ = connectionString;
  dropConnection();
}

void TqvCustomBuilder::SetConnection(TqvConnectionPtr connection) {
  if (connection == connection_)
    return;
  dropConnection();
  connection_ = std::move(connection);
}

// Creates and opens a connection on first use when a connection string is set, and returns null
// without one. If Open throws, connection_ stays set but unopened.
TqvConnectionPtr TqvCustomBuilder::GetConnection() {
  if (!connection_ && !connectionString_.empty()) {
    connection_ = TqvConnection::Create();
    Open();
  }
  return connection_;
}

bool TqvCustomBuilder::Connected() {
  return HasConnection() && connection_->State() != qvado::adStateClosed;
}

void TqvCustomBuilder::Connect() {
  if (Connected())
    return;
  if (!connection_)
    connection_ = TqvConnection::Create();
  Open();
}

// The cursor location is set to client before opening. Session-setup statements then run directly
// on the connection, outside Execute and its logging.
void TqvCustomBuilder::Open() {
  qvAssert(connection_ != nullptr, unit, "the builder has no connection to open");
  snapshot_.reset();
  connection_->SetCursorLocation(qvado::adUseClient);
  connection_->SetConnectionString(connectionString_);
  connection_->Open(connectionString_);
  for (const std::string &statement : Dialect().SessionSetupSQL())
    connection_->Execute(statement, nullptr, qvado::adExecuteNoRecords);
}

// An explicitly set database name wins, then the open connection's current catalog, else an empty
// string.
std::string TqvCustomBuilder::OwnerName() {
  if (!databaseName_.empty())
    return databaseName_;
  if (connection_ && connection_->IsOpen())
    return connection_->CurrentCatalog();
  return {};
}

// With mustBeOpen false, only the presence of a connection is checked. A failure is logged, with
// the connection string as source when a connection object exists, and then thrown.
void TqvCustomBuilder::CheckConnection(bool mustBeOpen) {
  if (HasConnection() && (!mustBeOpen || connection_->State() != qvado::adStateClosed))
    return;
  const std::string message =
      Lookup("RSErrorInvalidConnectionObject", "数据库访问对象未初始化,\r\n请先设置数据库连接");
  LogError(connection_ ? connection_->ConnectionString() : std::string("Invalid Connection Object"), message);
  throw EqvError(message);
}

void TqvCustomBuilder::LogError(const std::string &source, const std::string &message) {
  if (!message.empty())
    AppendSQLLog(source, message);
  if (OnError)
    OnError(MaskSecrets(source), MaskSecrets(message));
}

std::unique_ptr<TqvRecordset> TqvCustomBuilder::Execute(const std::string &statement, int options) {
  // Blank and comment-only statements touch nothing.
  std::string_view body = StripLeadingComments(statement);
  if (body.empty())
    return nullptr;
  // Checked twice: a closed connection is reopened from the string in between, and the second
  // check fails if it is still closed.
  CheckConnection(false);
  if (connection_->State() == qvado::adStateClosed && !connectionString_.empty())
    Open();
  CheckConnection(true);
  // Whatever a statement changes, a snapshot of the catalogue no longer stands for it.
  snapshot_.reset();
  // Comment lines in front of a statement are not sent: not every engine accepts "--" without
  // a blank after it, and the generated scripts write their comments that way.
  const std::string text = body.size() == statement.size() ? statement : std::string(body);
  try {
    return connection_->Execute(text, nullptr, options);
  } catch (const std::exception &error) {
    try {
      LogError(text, error.what());
    } catch (...) {
      // The statement's own error matters more than a log that cannot be written.
    }
    // Called only inside this handler, where its bare throw rethrows the current exception.
    rethrowMasked(error);
  }
}

// A catalogue query changes nothing, so the snapshot is set aside from Execute, which would
// discard it. The guard puts it back even when the query throws.
std::unique_ptr<TqvRecordset> TqvCustomBuilder::CatalogueQuery(const std::string &statement) {
  auto kept = std::move(snapshot_);
  TqvScopeGuard restore([&] { snapshot_ = std::move(kept); });
  return Execute(statement);
}

// Without noRecords, this tells whether an open result with at least one row came back. With it,
// the result is true whenever Execute did not throw, including for a blank statement.
bool TqvCustomBuilder::ExecSQL(const std::string &statement, bool noRecords) {
  auto recordset =
      Execute(statement, noRecords ? qvado::adCmdText | qvado::adExecuteNoRecords : qvado::adCmdText);
  if (noRecords)
    return true;
  return recordset && recordset->State() == qvado::adStateOpen && recordset->RecordCount() > 0;
}

void TqvCustomBuilder::ExecuteScript(const std::string &script) {
  // Pieces are split by the dialect's backslash rule; all non-blank pieces run in one transaction,
  // committed only after every piece succeeds.
  const auto pieces = SplitSQLScript(script, Dialect().BackslashEscapes());
  auto connection = GetConnection();
  if (!connection)
    CheckConnection(true);
  if (connection->State() == qvado::adStateClosed)
    Open();
  // A failed statement rolls the transaction back; the statement's error is the one reported
  // (a lost connection rolls back anyway).
  TqvTransaction transaction(*connection);
  for (const auto &piece : pieces)
    if (!Trim(piece).empty())
      ExecSQL(piece, true);
  transaction.Commit();
}

TqvConnection &TqvCustomBuilder::OpenConnection() {
  CheckConnection(true);
  return *connection_;
}

// The snapshot answers when its filter yields rows; a null from Filter falls through to the live
// provider.
std::unique_ptr<TqvRecordset> TqvCustomBuilder::OpenSchema(int schema,
                                                           const std::vector<TqvVariant> &restrictions) {
  if (snapshot_)
    if (auto rows = snapshot_->Filter(schema, restrictions))
      return rows;
  return ReadSchema(schema, restrictions);
}

std::unique_ptr<TqvRecordset> TqvCustomBuilder::ReadSchema(int schema,
                                                           const std::vector<TqvVariant> &restrictions) {
  return OpenConnection().OpenSchema(schema, restrictions);
}

void TqvCustomBuilder::BeginCatalogSnapshot() {
  CheckConnection(true);
  // Dropped before reading, so a failed read leaves no stale snapshot behind.
  snapshot_.reset();
  snapshot_ = ReadCatalogSnapshot(OwnerName());
}

// Each rowset is read once for the whole catalog and schema, unrestricted by table, so later
// per-table requests are filtered from the cache. The owner argument is unused here.
std::unique_ptr<TqvSchemaCache> TqvCustomBuilder::ReadCatalogSnapshot(const std::string &) {
  TqvConnection &connection = OpenConnection();
  const TqvVariant catalog = CatalogRestriction();
  const TqvVariant schemaName = SchemaRestriction();
  auto cache =
      std::make_unique<TqvSchemaCache>(catalog.IsNull() ? connection.CurrentCatalog() : catalog.ToString());
  using namespace qvado;
  cache->Put(adSchemaTables, connection.OpenSchema(adSchemaTables, TableListRestrictions()));
  cache->Put(adSchemaColumns, connection.OpenSchema(adSchemaColumns, {catalog, schemaName}));
  cache->Put(adSchemaIndexes, connection.OpenSchema(adSchemaIndexes, {catalog, schemaName}));
  cache->Put(adSchemaPrimaryKeys, connection.OpenSchema(adSchemaPrimaryKeys, {catalog, schemaName}));
  cache->Put(adSchemaForeignKeys,
             connection.OpenSchema(adSchemaForeignKeys,
                                   {TqvVariant(), TqvVariant(), TqvVariant(), catalog, schemaName}));
  cache->Put(adSchemaTableConstraints,
             connection.OpenSchema(adSchemaTableConstraints,
                                   {TqvVariant(), TqvVariant(), TqvVariant(), catalog, schemaName}));
  return cache;
}

void TqvCustomBuilder::EndCatalogSnapshot() {
  snapshot_.reset();
}
