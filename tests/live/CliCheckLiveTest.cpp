// build, script, export and import run the definition check before they touch the database:
// a folder that fails it leaves the database as it was.
#include "LiveServer.h"

#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace livetest;
using testsupport::runCli;

namespace {

std::filesystem::path shop() {
  return testsupport::sourceDir() / "examples" / "shop";
}

std::string tableCount(const ScratchDatabase &db) {
  auto rows =
      db.Connect()->Execute("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
  return rows->Value(0).ToString();
}

} // namespace

TEST(CliCheckLive, AFolderThatFailsTheCheckIsRefusedBeforeTheDatabaseIsTouched) {
  ScratchDatabase db("clichk");
  testsupport::TempDir dir;
  const auto folder = dir / "shop";
  std::filesystem::create_directories(folder);
  for (const auto &entry : std::filesystem::directory_iterator(shop()))
    std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
  // A key column the table lacks: the first tables would be built before the database refused it.
  std::string lines = testsupport::readFile(folder / "OrderLines.qv");
  lines.replace(lines.find("FKCOLUMNNAME=\"ProductId\""), 24, "FKCOLUMNNAME=\"ProductNo\"");
  testsupport::writeFile(folder / "OrderLines.qv", lines);

  const std::string problem = (folder / "OrderLines.qv").string() +
                              ": foreign key 'FK_OrderLines_Products' names column 'ProductNo': table "
                              "'OrderLines' has no such column\n";
  for (const std::vector<std::string> &command : {std::vector<std::string>{"build"},
                                                  {"script"},
                                                  {"export", "--package", (dir / "p.qdf").string()},
                                                  {"import", "--package", (dir / "p.qdf").string()}}) {
    std::vector<std::string> args = command;
    args.insert(args.end(), {"--folder", folder.string(), "--connection", db.ConnectionString()});
    const auto run = runCli(args);
    SCOPED_TRACE(command[0]);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind(problem, 0), 0u) << run.err;
    EXPECT_EQ(tableCount(db), "0");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "p.qdf"));
}
