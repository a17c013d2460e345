// SIGINT and SIGTERM during morwen-cli export and replacing import, at random moments over many
// trials, against the private server: the command stops at the next block of rows, rolls back
// and exits 130 or 143 with one line, or it finished first and exits 0. Either way no staging
// folder is left in its (private) temporary folder, no partly written package lies beside the
// package's name, the replaced tables hold all of their old rows or all of their new ones, and
// every other table is unchanged.
#include "LiveServer.h"
#include "PackageSupport.h"

#include "support/ChildProcess.h"
#include "support/CliRun.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace livetest;
namespace fs = std::filesystem;

namespace {

std::string shop() {
  return (testsupport::sourceDir() / "examples" / "shop").string();
}

// The names in a folder, "" when it is empty.
std::string namesIn(const fs::path &folder) {
  std::string names;
  for (const auto &entry : fs::directory_iterator(folder))
    names += entry.path().filename().string() + " ";
  return names;
}

struct Outcome {
  int status = -1; // the exit status; -1 when the child did not exit by itself
  std::string err;
};

// Runs morwen-cli with args in env, sends signal once its standard error holds `lines` lines
// (and a random few hundred microseconds more), and waits for it.
Outcome interrupt(const std::vector<std::string> &args, const std::map<std::string, std::string> &env,
                  const fs::path &files, std::size_t lines, int signal, std::mt19937 &random) {
  // The last trial's lines must not count for this one.
  fs::remove(files / "err");
  const pid_t pid = testsupport::startCli(args, env, files / "out", files / "err");
  if (testsupport::waitForLines(files / "err", lines, pid)) {
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 800)(random)));
    ::kill(pid, signal);
  }
  const int status = testsupport::waitForChild(pid, std::chrono::seconds(120));
  return {status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          (status != -1 && WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status)) + "\n"
                                               : "") +
              testsupport::readFile(files / "err")};
}

} // namespace

TEST(CliInterrupt, SignalsDuringExportAndReplacingImportLeaveNothingBehind) {
  testsupport::TempDir files, temp, packages;
  const Schema schema = LoadSchema(shop());
  ScratchDatabase source("intsrc"), target("intdst");
  for (const ScratchDatabase *db : {&source, &target}) {
    const auto build =
        testsupport::runCli({"build", "--folder", shop(), "--connection", db->ConnectionString()});
    ASSERT_EQ(build.status, 0) << build.err;
  }
  FillSchema(*source.Connect(), schema, 2500);
  FillSchema(*target.Connect(), schema, 400);
  // A table the packages do not hold.
  target.Run("CREATE TABLE `OUTSIDE` (`ID` INT PRIMARY KEY, `T` VARCHAR(20))");
  target.Run("INSERT INTO `OUTSIDE` SELECT seq, CONCAT('kept ', seq) FROM seq_1_to_500");
  const std::string outside = TableContents(*target.Connect(), "OUTSIDE");

  const std::map<std::string, std::string> env = {{"TMPDIR", temp.str()}};
  auto exportArgs = [&](const ScratchDatabase &db, const std::string &package) {
    return std::vector<std::string>{"export",    "--folder", shop(), "--connection", db.ConnectionString(),
                                    "--package", package};
  };
  // The two states the target moves between, and a package of each.
  const std::string bigPackage = (files / "big.qdf").string(), smallPackage = (files / "small.qdf").string();
  ASSERT_EQ(testsupport::runCli(exportArgs(source, bigPackage), env).status, 0);
  ASSERT_EQ(testsupport::runCli(exportArgs(target, smallPackage), env).status, 0);
  const std::string big = SchemaContents(*source.Connect(), schema);
  const std::string small = SchemaContents(*target.Connect(), schema);
  ASSERT_NE(big, small);

  // The lines a complete export and a complete import write, to place the signals among them.
  const std::size_t exportLines = [&] {
    const auto run = testsupport::runCli(exportArgs(source, (files / "measure.qdf").string()), env);
    return static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n'));
  }();
  auto importArgs = [&](const std::string &package) {
    return std::vector<std::string>{
        "import",    "--folder", shop(),      "--connection",       target.ConnectionString(),
        "--package", package,    "--replace", "--allow-destructive"};
  };
  const auto measured = testsupport::runCli(importArgs(bigPackage), env);
  ASSERT_EQ(measured.status, 0) << measured.err;
  const std::size_t importLines =
      static_cast<std::size_t>(std::count(measured.err.begin(), measured.err.end(), '\n'));
  ASSERT_EQ(SchemaContents(*target.Connect(), schema), big);
  bool holdsBig = true;

  std::mt19937 random(std::random_device{}());
  constexpr int trials = 24;
  int stopped = 0;
  for (int trial = 0; trial < trials; ++trial) {
    const int signal = trial % 2 ? SIGTERM : SIGINT;
    const bool exporting = trial % 4 < 2;
    SCOPED_TRACE("trial " + std::to_string(trial) + (exporting ? " export " : " import ") +
                 (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    Outcome outcome;
    if (exporting) {
      const fs::path package = packages / ("p" + std::to_string(trial) + ".qdf");
      outcome = interrupt(exportArgs(source, package.string()), env, files.path(),
                          std::uniform_int_distribution<std::size_t>(1, exportLines)(random), signal, random);
      if (outcome.status == 0) {
        EXPECT_EQ(std::system(("cabextract -q -t " + package.string() + " >/dev/null").c_str()), 0);
        fs::remove(package);
      }
    } else {
      outcome = interrupt(importArgs(holdsBig ? smallPackage : bigPackage), env, files.path(),
                          std::uniform_int_distribution<std::size_t>(1, importLines)(random), signal, random);
      // One transaction: every replaced table holds the old rows, or every one the new rows.
      const std::string now = SchemaContents(*target.Connect(), schema);
      if (outcome.status == 0)
        holdsBig = !holdsBig;
      EXPECT_EQ(now, holdsBig ? big : small) << "the tables are neither all old nor all new";
      EXPECT_EQ(TableContents(*target.Connect(), "OUTSIDE"), outside);
    }
    ASSERT_TRUE(outcome.status == 0 || outcome.status == 128 + signal) << outcome.status << "\n"
                                                                       << outcome.err;
    if (outcome.status != 0) {
      ++stopped;
      const std::string expected = std::string(exporting ? "morwen-cli export" : "morwen-cli import") +
                                   ": stopped by " + (signal == SIGINT ? "SIGINT" : "SIGTERM");
      EXPECT_NE(outcome.err.find(expected), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(namesIn(temp.path()), "") << "a staging folder is left behind";
    EXPECT_EQ(namesIn(packages.path()), "") << "a package or a part of one is left behind";
  }
  std::printf("signals during export and replacing import: %d of %d trials stopped\n", stopped, trials);
  // The signals were placed among the work's progress lines: most of them must land in it.
  EXPECT_GT(stopped, trials / 4);
}

// A build stops between tables: every table it touched is whole, and the next build completes
// the folder until diff finds nothing left to do.
TEST(CliInterrupt, SignalsDuringABuildStopItBetweenTablesAndTheNextBuildCompletesIt) {
  testsupport::TempDir files, temp;
  const std::map<std::string, std::string> env = {{"TMPDIR", temp.str()}};
  std::mt19937 random(std::random_device{}());
  constexpr int trials = 8;
  int stopped = 0;
  for (int trial = 0; trial < trials; ++trial) {
    const int signal = trial % 2 ? SIGTERM : SIGINT;
    SCOPED_TRACE("trial " + std::to_string(trial) + (signal == SIGINT ? " SIGINT" : " SIGTERM"));
    ScratchDatabase db("intbuild");
    const std::vector<std::string> build = {"build", "--folder", shop(), "--connection",
                                            db.ConnectionString()};
    // The shop's build writes a progress line per table and pass, and one at the end.
    const Outcome outcome = interrupt(
        build, env, files.path(), std::uniform_int_distribution<std::size_t>(1, 18)(random), signal, random);
    ASSERT_TRUE(outcome.status == 0 || outcome.status == 128 + signal) << outcome.status << "\n"
                                                                       << outcome.err;
    if (outcome.status != 0) {
      ++stopped;
      EXPECT_NE(outcome.err.find(std::string("morwen-cli build: stopped by ") +
                                 (signal == SIGINT ? "SIGINT" : "SIGTERM")),
                std::string::npos)
          << outcome.err;
    } else {
      EXPECT_NE(outcome.err.find("[100%] built 9 tables"), std::string::npos) << outcome.err;
    }
    const auto again = testsupport::runCli(build, env);
    ASSERT_EQ(again.status, 0) << again.err;
    const auto diff =
        testsupport::runCli({"diff", "--folder", shop(), "--connection", db.ConnectionString()}, env);
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
    EXPECT_EQ(namesIn(temp.path()), "");
  }
  std::printf("signals during a build: %d of %d trials stopped\n", stopped, trials);
  EXPECT_GT(stopped, 0);
}
