/*
 * Keeps an ordered list of engine entries by name, each owning a record that holds the engine's
 * controller class; DBList() gives the shared instance that the two builder-class lookups search.
 * Register adds an engine once per name; lookup by connection string compares the engine type of
 * the string's provider with the type of each entry's name. Without a matching entry or controller
 * class, the TqvMorwen builder class is returned.
 */
#include "qvDB/registry/qvDBList.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvSysUtils.h"

namespace {

// The unit named by assertion failures.
const char *const unit = "qvDBList";

} // namespace

TqvDBList::TqvDBList() = default;

TqvDBList::~TqvDBList() {
  Clear();
}

std::unique_ptr<TqvDBRec> TqvDBList::CreateRecord() const {
  return std::make_unique<TqvDBRec>();
}

TqvDBRec &TqvDBList::AddRecord(const std::string &name) {
  entries_.push_back({name, CreateRecord()});
  return *entries_.back().record;
}

int TqvDBList::AddEntry(const std::string &name) {
  AddRecord(name);
  // push_back puts the new entry last, so its index is Count() - 1.
  return Count() - 1;
}

void TqvDBList::Delete(int index) {
  qvAssert(index >= 0 && index < Count(), unit, "no engine entry at that position");
  entries_.erase(entries_.begin() + index);
}

void TqvDBList::Register(const TqvControllerClass &controllerClass) {
  const std::string name = controllerClass.EngineName();
  // A name already listed is ignored: the first registration keeps its controller class.
  if (!Contains(name))
    AddRecord(name).ControllerClass = &controllerClass;
}

const std::string &TqvDBList::Names(int index) const {
  // Unlike Delete, an out-of-range index throws EqvListError instead of asserting.
  if (index < 0 || index >= Count())
    throw EqvListError(index);
  return entries_[index].name;
}

TqvDBRec &TqvDBList::Records(int index) const {
  if (index < 0 || index >= Count())
    throw EqvListError(index);
  return *entries_[index].record;
}

int TqvDBList::IndexOf(const std::string &name) const {
  return IndexOfText(entries_, name, &Entry::name);
}

TqvDBRec *TqvDBList::Find(const std::string &name) const {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : entries_[index].record.get();
}

void TqvDBList::GetNames(std::vector<std::string> &list) const {
  list = Names();
}

std::vector<std::string> TqvDBList::Names() const {
  std::vector<std::string> names;
  for (const Entry &entry : entries_)
    names.push_back(entry.name);
  return names;
}

// A provider of no known engine matches no entry, not even one registered under an unknown name.
TqvDBRec *TqvDBList::FindByProvider(const std::string &provider) const {
  const TqvDBType type = Info().TypeOfProvider(provider);
  if (type == dbtUnknown)
    return nullptr;
  for (const Entry &entry : entries_)
    if (Info().TypeOfName(entry.name) == type)
      return entry.record.get();
  return nullptr;
}

const TqvBuilderClass &TqvDBList::BuilderClassOf(const TqvDBRec *entry) const {
  // A missing entry or an entry without a controller class falls back to the generic builder
  // class.
  if (entry == nullptr || entry->ControllerClass == nullptr)
    return TqvMorwen::Class();
  return entry->ControllerClass->BuilderClass();
}

void TqvDBList::Clear() {
  // Popping from the back destroys records in the reverse order they were added.
  while (!entries_.empty())
    entries_.pop_back();
}

const TqvDBInfo &TqvDBList::Info() const {
  // The TqvDBInfo is created on first use, even from const methods.
  if (!info_)
    info_ = std::make_unique<TqvDBInfo>();
  return *info_;
}

TqvDBList &DBList() {
  // A function-local static, created on the first call and shared by every caller.
  static TqvDBList list;
  return list;
}

const TqvBuilderClass &BuilderClassOfEngine(const std::string &engineName, const TqvDBList &list) {
  return list.BuilderClassOf(list.Find(engineName));
}

const TqvBuilderClass &BuilderClassOfConnection(const std::string &connectionString, const TqvDBList &list) {
  return list.BuilderClassOf(list.FindByProvider(TqvDBInfo::ProviderOf(connectionString)));
}
