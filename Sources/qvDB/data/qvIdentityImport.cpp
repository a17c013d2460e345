/*
 * Each step first asks the dialect for its identity form at the server's version and does nothing
 * without one. An engine with no identity handling therefore passes through untouched.
 */
#include "qvDB/data/qvIdentityImport.h"

#include "qvCore/text/qvSysUtils.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/sql/qvIdentitySyntax.h"

TqvIdentityImport::TqvIdentityImport(TqvMorwen &builder, std::string table,
                                     const std::vector<std::string> &columns)
    : builder_(builder), table_(std::move(table)) {
  if (builder_.Info().IdentityForm(builder_.ServerVersion()) == nullptr)
    return;
  // When several of the filled columns are identity columns, the last one read is kept.
  for (const std::string &identity : builder_.ReadIdentityColumns(table_))
    if (ContainsText(columns, identity))
      column_ = identity;
}

void TqvIdentityImport::AllowExplicitValues() {
  const TqvIdentitySyntax *form = builder_.Info().IdentityForm(builder_.ServerVersion());
  if (column_.empty() || form == nullptr || form->ExplicitOn.empty())
    return;
  builder_.Execute(IdentityText(form->ExplicitOn, builder_.Info(), {table_, column_, 0}));
  explicitValues_ = true;
}

void TqvIdentityImport::EndExplicitValues() {
  const TqvIdentitySyntax *form = builder_.Info().IdentityForm(builder_.ServerVersion());
  if (!explicitValues_ || form == nullptr)
    return;
  // The flag is cleared before the statement runs, so a failing ExplicitOff is not run again by a
  // later call.
  explicitValues_ = false;
  builder_.Execute(IdentityText(form->ExplicitOff, builder_.Info(), {table_, column_, 0}));
}

void TqvIdentityImport::MoveCounter() {
  const TqvIdentitySyntax *form = builder_.Info().IdentityForm(builder_.ServerVersion());
  if (column_.empty() || form == nullptr || form->Reseed.empty())
    return;
  const TqvCustomSQLInfo &info = builder_.Info();
  // When no highest value comes back, the counter is left alone. Otherwise every reseed statement
  // receives that value.
  const auto last = HighestValue(builder_.QueryFirstValue(HighestValueSQL(info, table_, column_)));
  if (!last)
    return;
  for (std::string_view statement : form->Reseed)
    builder_.Execute(IdentityText(statement, info, {table_, column_, *last}));
}
