#pragma once
// The engine registry: which engines the programs offer, in the order their engine lists show
// them, and which controller class (and through it which table builder class) serves each.
// The programs fill it from the engine table at start-up (RegisterControllerClasses).
//
// The registry keeps class references: constant descriptor objects that live as long as the
// process. A controller class descriptor derives from TqvControllerClass and names its builder
// class. A second registration under a name already present is ignored, so a class registered
// first wins; Clear() empties the registry for a fresh set.
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/registry/qvDBInfo.h"

#include <memory>
#include <string>
#include <vector>

// A class reference to a database resource controller: the builder class behind it, and the
// engine it serves (the engine name of that builder's dialect).
class TqvControllerClass {
public:
  virtual ~TqvControllerClass() = default;
  virtual std::string ClassName() const = 0;
  virtual const TqvBuilderClass &BuilderClass() const = 0;
  virtual std::string EngineName() const { return BuilderClass().EngineName(); }
};

// One registry entry.
struct TqvDBRec {
  virtual ~TqvDBRec() = default;
  const TqvControllerClass *ControllerClass = nullptr;
};

class TqvDBList {
public:
  TqvDBList();
  // Deletes the entries from the last to the first.
  virtual ~TqvDBList();
  TqvDBList(const TqvDBList &) = delete;
  TqvDBList &operator=(const TqvDBList &) = delete;

  // Appends an entry with a new record of RecordClass: its index, or the record.
  virtual int AddEntry(const std::string &name);
  virtual TqvDBRec &AddRecord(const std::string &name);
  // Removes an entry; an index out of range is an assertion failure.
  virtual void Delete(int index);
  // The record class of the entries.
  virtual std::unique_ptr<TqvDBRec> CreateRecord() const;

  // Adds the class under its engine name unless that name is registered already.
  void Register(const TqvControllerClass &controllerClass);
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string &Names(int index) const;
  TqvDBRec &Records(int index) const;
  // The entry of an engine name (ignoring case), or nullptr.
  TqvDBRec *Find(const std::string &name) const;
  int IndexOf(const std::string &name) const;
  bool Contains(const std::string &name) const { return IndexOf(name) >= 0; }
  // Every engine name in registry order; list is cleared first.
  void GetNames(std::vector<std::string> &list) const;
  std::vector<std::string> Names() const;
  // The first entry whose engine is the engine of a provider or driver text, or nullptr.
  TqvDBRec *FindByProvider(const std::string &provider) const;
  // The builder class of an entry's controller class; the generic builder class for an entry
  // without class (or none).
  const TqvBuilderClass &BuilderClassOf(const TqvDBRec *entry) const;
  // Deletes every entry, the last first.
  void Clear();
  // The engine-recognition operations.
  const TqvDBInfo &Info() const;

private:
  struct Entry {
    std::string name;
    std::unique_ptr<TqvDBRec> record;
  };
  std::vector<Entry> entries_;
  mutable std::unique_ptr<TqvDBInfo> info_;
};

// The process-wide registry (empty until something registers).
TqvDBList &DBList();

// The builder class of an engine name (ignoring case), through the registry; the generic
// builder class when the engine is not registered.
const TqvBuilderClass &BuilderClassOfEngine(const std::string &engineName, const TqvDBList &list = DBList());
// The builder class serving a connection string, by its provider or driver; the generic
// builder class when no registered engine serves it.
const TqvBuilderClass &BuilderClassOfConnection(const std::string &connectionString,
                                                const TqvDBList &list = DBList());
