#pragma once
// A controller class registered by a test, in place of the one the engine table names.
#include "qvDB/engines/SQLServer/qvSQLServerMorwen.h"
#include "qvDB/registry/qvDBList.h"

namespace testsupport {

// A controller class as the database resource controllers will register them.
class FakeControllerClass : public TqvControllerClass {
public:
  std::string ClassName() const override { return "TqvSQLDBResController"; }
  const TqvBuilderClass &BuilderClass() const override { return TqvSQLServerMorwen::Class(); }
};

} // namespace testsupport
