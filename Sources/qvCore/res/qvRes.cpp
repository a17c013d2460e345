/*
 * Implements resources that own an ordered list of items and a header made on first use, and a
 * collection that owns whole resources. CreateHeader and CreateItem are the factory points; Add
 * names each new item with DefaultItemName and records its list position in Index. SetName fills
 * an empty display name, and for items also replaces the default one. Delete leaves the Index of
 * later items unchanged.
 */
#include "qvCore/res/qvRes.h"

#include "qvCore/text/qvErrors.h"

namespace {
// The unit named by assertion failures.
const char *const kUnit = "qvRes";
// Default item name; NameChanged also treats a display name equal to it as unset.
constexpr std::string_view kNewItem = "NewItem";
} // namespace

// ---- TqvResHeaderInfo ----

TqvResHeaderInfo::TqvResHeaderInfo(TqvResInfo *owner) : HeaderSign("QV File"), owner_(owner) {}

std::string TqvResHeaderInfo::DefaultHeaderSign() const {
  return "QV File";
}

int TqvResHeaderInfo::ItemCount() const {
  qvAssert(owner_ != nullptr, kUnit, "the header belongs to no resource");
  return owner_->Count();
}

// A fresh header named "Orders" shows "Orders"; renaming it to "Sales" keeps that caption.
void TqvResHeaderInfo::SetName(std::string_view name) {
  if (name == Name)
    return;
  Name = name;
  if (DisplayName.empty())
    DisplayName = name;
}

// ---- TqvResItemInfo ----

TqvResItemInfo::TqvResItemInfo(TqvResInfo *owner) : owner_(owner) {}

// After Add, Name and DisplayName are both "NewItem", so a later SetName("Price") carries the new
// name into DisplayName too.
void TqvResItemInfo::NameChanged() {
  if (DisplayName.empty() || std::string_view(DisplayName) == kNewItem)
    DisplayName = Name;
}

// Index is copied only with withPosition; the copied DisplayName overwrites whatever SetName set.
void TqvResItemInfo::Assign(const TqvResItemInfo &source, bool withPosition, bool /*structureOnly*/) {
  if (withPosition)
    Index = source.Index;
  SetName(source.Name);
  DisplayName = source.DisplayName;
  Valid = source.Valid;
  Visible = source.Visible;
}

void TqvResItemInfo::SetName(std::string_view name) {
  if (name == Name)
    return;
  Name = name;
  NameChanged();
}

// ---- TqvResInfo ----

TqvResInfo::TqvResInfo() = default;

TqvResInfo::~TqvResInfo() {
  // Items go last first, as Clear does; the header follows with the members.
  while (!items_.empty())
    items_.pop_back();
}

// Returns false for an index outside 0..Count()-1, or throws EqvListError when raiseError is set.
bool TqvResInfo::CheckIndex(int index, bool raiseError) const {
  const bool ok = index >= 0 && index < Count();
  if (!ok && raiseError)
    throw EqvListError(index);
  return ok;
}

TqvResItemInfo &TqvResInfo::Add() {
  std::unique_ptr<TqvResItemInfo> item = CreateItem();
  item->SetName(DefaultItemName());
  items_.push_back(std::move(item));
  TqvResItemInfo &added = *items_.back();
  // Index is the position at append time, e.g. 0 for the first item.
  added.Index = static_cast<std::int32_t>(items_.size() - 1);
  return added;
}

TqvResItemInfo &TqvResInfo::AddUnnamed() {
  items_.push_back(CreateItem());
  TqvResItemInfo &added = *items_.back();
  added.Index = static_cast<std::int32_t>(items_.size() - 1);
  return added;
}

TqvResItemInfo &TqvResInfo::GetItem(int index) {
  CheckIndex(index, true);
  return *items_[static_cast<std::size_t>(index)];
}

int TqvResInfo::Count() const {
  return static_cast<int>(items_.size());
}

std::string TqvResInfo::DefaultItemName() const {
  return std::string(kNewItem);
}

std::unique_ptr<TqvResHeaderInfo> TqvResInfo::CreateHeader() {
  return std::make_unique<TqvResHeaderInfo>(this);
}

std::unique_ptr<TqvResItemInfo> TqvResInfo::CreateItem() {
  return std::make_unique<TqvResItemInfo>(this);
}

void TqvResInfo::Clear() {
  while (!items_.empty())
    items_.pop_back();
}

int TqvResInfo::AppendItem() {
  return Add().Index;
}

void TqvResInfo::Delete(int index) {
  CheckIndex(index, true);
  items_.erase(items_.begin() + index);
}

// The name is ignored; only items go, the header stays.
void TqvResInfo::Reset(const std::string & /*name*/) {
  Clear();
}

TqvResHeaderInfo &TqvResInfo::Header() const {
  if (!header_) {
    header_ = const_cast<TqvResInfo *>(this)->CreateHeader();
    // Set here because a constructor cannot reach a derived DefaultHeaderSign.
    header_->HeaderSign = header_->DefaultHeaderSign();
  }
  return *header_;
}

// ---- TqvResCollection ----

TqvResInfo &TqvResCollection::Add(std::unique_ptr<TqvResInfo> resource) {
  qvAssert(resource != nullptr, kUnit, "an empty resource cannot be added");
  // Back-pointer to this collection, set before the resource is stored.
  resource->collection_ = this;
  items_.push_back(std::move(resource));
  return *items_.back();
}

TqvResInfo &TqvResCollection::Item(int index) const {
  if (index < 0 || index >= Count())
    throw EqvListError(index);
  return *items_[static_cast<std::size_t>(index)];
}

int TqvResCollection::IndexOf(const TqvResInfo *resource) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == resource)
      return i;
  // Compared by address; -1 when the resource is not held.
  return -1;
}

void TqvResCollection::Delete(int index) {
  // Called only for its range check, which throws EqvListError.
  Item(index);
  items_.erase(items_.begin() + index);
}
