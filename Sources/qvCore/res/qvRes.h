#pragma once
// The resource model: anything edited as a header plus an ordered list of named items
// and kept in a file. A resource (TqvResInfo) owns its header and its items; subclasses
// choose the concrete header and item classes through the virtual factories
// CreateHeader and CreateItem, so generic code always creates the right objects.
//
// Objects that the factories create are made on first use rather than in the
// constructor, because a C++ constructor cannot reach a subclass's override.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TqvResInfo;
class TqvResCollection;

// Header of a resource: signature, name, caption and resource index.
class TqvResHeaderInfo {
public:
  explicit TqvResHeaderInfo(TqvResInfo *owner);
  virtual ~TqvResHeaderInfo() = default;
  TqvResHeaderInfo(const TqvResHeaderInfo &) = delete;
  TqvResHeaderInfo &operator=(const TqvResHeaderInfo &) = delete;

  // The signature a new header carries: "QV File".
  virtual std::string DefaultHeaderSign() const;

  // The owner's item count; an assertion error when the header has no owner.
  int ItemCount() const;
  // Renames; a header without caption takes the name as caption.
  void SetName(std::string_view name);
  TqvResInfo *Owner() const { return owner_; }

  bool Valid = false;
  std::string HeaderSign;
  std::string Name;
  std::string DisplayName;
  std::int32_t ResIndex = 0;

private:
  TqvResInfo *owner_;
};

// One named item of a resource.
class TqvResItemInfo {
public:
  explicit TqvResItemInfo(TqvResInfo *owner);
  virtual ~TqvResItemInfo() = default;
  TqvResItemInfo(const TqvResItemInfo &) = delete;
  TqvResItemInfo &operator=(const TqvResItemInfo &) = delete;

  // Called after a rename: an empty or default ("NewItem") caption follows the name.
  virtual void NameChanged();
  // Copies the item-level fields: Index when withPosition, the name (through SetName),
  // DisplayName, Valid and Visible. structureOnly is for subclasses.
  virtual void Assign(const TqvResItemInfo &source, bool withPosition, bool structureOnly);

  // Renames (case-sensitive comparison) and calls NameChanged when the name changed.
  void SetName(std::string_view name);
  TqvResInfo *Owner() const { return owner_; }

  // Items are made and freed by the dozen (a table's rows as a definition is read or
  // dropped), more than the allocator keeps at hand: freed item memory is kept per thread,
  // a bounded number of blocks of each item size, for the next items of that size.
  static void *operator new(std::size_t size);
  static void operator delete(void *block, std::size_t size) noexcept;

  bool Visible = true;
  bool Valid = true;
  std::int32_t Index = 0;
  std::string DisplayName;
  std::string Name;

private:
  TqvResInfo *owner_;
};

// A resource: a header plus an ordered list of owned items.
class TqvResInfo {
public:
  TqvResInfo();
  virtual ~TqvResInfo();
  TqvResInfo(const TqvResInfo &) = delete;
  TqvResInfo &operator=(const TqvResInfo &) = delete;

  // True when 0 <= index < Count(); otherwise false, or the list error when raiseError.
  virtual bool CheckIndex(int index, bool raiseError) const;
  // Creates an item (CreateItem), names it DefaultItemName(), appends it and sets its
  // Index to its position.
  virtual TqvResItemInfo &Add();
  // Creates an item (CreateItem), appends it without a name and sets its Index to its
  // position: for readers that set the name (through SetName) and the caption of every item
  // they add, which then ends as after Add.
  TqvResItemInfo &AddUnnamed();
  virtual TqvResItemInfo &GetItem(int index);
  const TqvResItemInfo &GetItem(int index) const { return const_cast<TqvResInfo *>(this)->GetItem(index); }
  virtual int Count() const;
  virtual std::string DefaultItemName() const;
  // The header class of this resource (HeaderClass).
  virtual std::unique_ptr<TqvResHeaderInfo> CreateHeader();
  // The item class of this resource (ItemClass); the item is owned by this resource.
  virtual std::unique_ptr<TqvResItemInfo> CreateItem();
  // Frees every item, last first.
  virtual void Clear();
  // Add() and return the new item's Index.
  virtual int AppendItem();
  // Frees one item; the other items keep their Index.
  virtual void Delete(int index);
  // Starts a new resource named name; the base only clears.
  virtual void Reset(const std::string &name);

  // Makes room for count items in all (a hint for readers that know the count).
  void Reserve(int count) {
    if (count > 0)
      items_.reserve(static_cast<std::size_t>(count));
  }

  // The header, created on first use from CreateHeader with its default signature.
  TqvResHeaderInfo &Header() const;
  // The collection this resource belongs to, or none.
  TqvResCollection *Collection() const { return collection_; }

private:
  friend class TqvResCollection;
  std::vector<std::unique_ptr<TqvResItemInfo>> items_;
  mutable std::unique_ptr<TqvResHeaderInfo> header_;
  TqvResCollection *collection_ = nullptr;
};

// An ordered list of owned resources; a resource added to it joins it.
class TqvResCollection {
public:
  TqvResCollection() = default;
  TqvResCollection(const TqvResCollection &) = delete;
  TqvResCollection &operator=(const TqvResCollection &) = delete;

  // Takes ownership of resource and appends it.
  TqvResInfo &Add(std::unique_ptr<TqvResInfo> resource);
  int Count() const { return static_cast<int>(items_.size()); }
  TqvResInfo &Item(int index) const;
  int IndexOf(const TqvResInfo *resource) const;
  void Delete(int index);
  void Clear() { items_.clear(); }

private:
  std::vector<std::unique_ptr<TqvResInfo>> items_;
};
