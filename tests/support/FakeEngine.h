/*
 * Defines a complete engine, Fakebase, that tests can register beside the real ones: connection
 * facts, data type names, dialect, generator, builder and controller. Each piece is a
 * function-local static singleton or a static class object, so every lookup returns the same
 * object. FakeConnectionInfo and FakeBuilder find their type through DBTypeOfName(engineName)
 * instead of holding it. registerFakebase adds the engine-facts row and the engine-table row that
 * ties these classes together, only on its first call, and returns the type it got.
 */
#pragma once
// An engine of the tests' own, "Fakebase": the classes an engine's folder holds and the one row
// of each engine table that adds it (registerFakebase, once per process).
#include "qvADO/qvEngineFacts.h"
#include "qvDB/builder/qvMorwen.h"
#include "qvDB/controller/qvDBResController.h"
#include "qvDB/registry/qvConnectionInfo.h"
#include "qvDB/registry/qvEngineTable.h"
#include "qvDB/sql/qvCustomSQLParser.h"
#include "qvDB/sql/qvSQLDataType.h"

#include <array>
#include <memory>

namespace testsupport::fakebase {

inline const char *const engineName = "Fakebase";

// ---- The engine's folder: connection facet, dialect, generator, builder, controller.

class FakeConnectionInfo : public TqvCustomConnectionInfo {
public:
  static const FakeConnectionInfo &Instance() {
    static const FakeConnectionInfo instance;
    return instance;
  }
  TqvDBType DBType() const override { return DBTypeOfName(engineName); }
  std::string EngineName() const override { return engineName; }
  std::string ProviderName() const override { return "FakeOLEDB.1"; }
  std::string DefaultUser() const override { return "keeper"; }
};

// Each entry is tied to a common type by its position, so several types share one name, such as
// the two CURRENCY and two STAMP entries.
inline constexpr std::array<const char *, qvCommonTypeCount> fakeTypeNames = {
    "BYTE",  "SHORT", "INTEGER4", "INTEGER8", "REAL8", "REAL4", "CURRENCY", "CURRENCY",
    "FIXED", "FIXED", "BOOL",     "STAMP",    "STAMP", "DAY",   "CHARS",    "CHARS",
    "TEXT",  "TEXT",  "CLOB",     "CLOB",     "BLOB",  "BYTES", "BYTES",    "unknown"};

class FakeDataType : public TqvSQLDataType {
public:
  static const FakeDataType &Instance() {
    static const FakeDataType instance;
    return instance;
  }

private:
  FakeDataType() : TqvSQLDataType(fakeTypeNames) {}
};

class FakeInfo : public TqvCustomSQLInfo {
public:
  static const FakeInfo &Instance() {
    static const FakeInfo instance;
    return instance;
  }
  std::string EngineName() const override { return engineName; }
  const TqvSQLDataType &DataTypeClass() const override { return FakeDataType::Instance(); }
  // Names are wrapped in backticks, so ORDER comes back as `ORDER`.
  std::string QuoteName(std::string_view name) const override { return "`" + std::string(name) + "`"; }
};

class FakeParser : public TqvCustomSQLParser {
public:
  using TqvCustomSQLParser::TqvCustomSQLParser;
  const TqvCustomSQLInfo &InfoClass() const override { return FakeInfo::Instance(); }
};

class FakeBuilder : public TqvMorwen {
public:
  // MakeParser<FakeParser> makes the builder's generator use FakeInfo's dialect.
  FakeBuilder() : TqvMorwen(DBTypeOfName(engineName), &MakeParser<FakeParser>) {}
  static const TqvBuilderClass &Class() {
    // The static class object holds the builder's name, its dialect getter and a factory that
    // returns a new FakeBuilder on each call.
    static constexpr TqvBuilderClass builderClass(
        "FakeBuilder", []() -> const TqvCustomSQLInfo & { return FakeInfo::Instance(); },
        [] { return std::unique_ptr<TqvMorwen>(std::make_unique<FakeBuilder>()); });
    return builderClass;
  }
  const TqvBuilderClass &BuilderClass() const override { return Class(); }
};

class FakeController : public TqvDBResController {
public:
  static const TqvDBResControllerClass &Class() {
    // ControllerClassOf pairs this controller with FakeBuilder under the given class name.
    return ControllerClassOf<FakeController, FakeBuilder>("FakeDBResController");
  }
  const TqvDBResControllerClass &ControllerClass() const override { return Class(); }
};

// ---- One row in each table.

inline TqvDBType registerFakebase() {
  // Function-local static initialisation runs the lambda only on the first call, so both rows are
  // added once per process; later calls return the stored type.
  static const TqvDBType type = [] {
    const TqvDBType added =
        RegisterEngineFacts({dbtUnknown,
                             engineName,
                             {"FakeOLEDB"},
                             {{"Data Source", "HOST"}, {"User ID", "UID"}, {"Password", "PWD"}},
                             {},
                             {{"ENCODING", "UTF8"}},
                             {"Fakebase ODBC"}});
    // This row points at the singletons through getters and factories rather than copies.
    RegisterEngine({engineName,
                    []() -> const TqvCustomConnectionInfo & { return FakeConnectionInfo::Instance(); },
                    []() -> const TqvCustomSQLInfo & { return FakeInfo::Instance(); },
                    &MakeGenerator<FakeParser>, &FakeBuilder::Class, &FakeController::Class});
    return added;
  }();
  return type;
}

} // namespace testsupport::fakebase
