/*
 * Hooks the builder's error event for this object's lifetime, keeping load errors by table and
 * forwarding every other error.
 */
#include "qvDB/data/qvFailedLoads.h"

#include "qvCore/text/qvSysUtils.h"

TqvFailedLoads::TqvFailedLoads(TqvMorwen &builder) : builder_(builder), previous_(builder.OnError) {
  builder_.OnError = [this](const std::string &source, const std::string &message) {
    // 11 is the length of "DataImport:". A later error for the same table overwrites the earlier
    // one, so only the last remains.
    if (StartsText("DataImport:", source))
      errors_[UpperCase(source.substr(11))] = message;
    else if (previous_)
      previous_(source, message);
  };
}

TqvFailedLoads::~TqvFailedLoads() {
  builder_.OnError = previous_;
}

std::string TqvFailedLoads::Why(const std::string &table) const {
  const auto error = errors_.find(UpperCase(table));
  if (error == errors_.end())
    return "no such table in the database";
  return error->second.substr(0, error->second.find_first_of("\r\n"));
}
