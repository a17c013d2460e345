// The workbench window on a folder of 1,000 definition files (the 9 tables of examples/shop,
// copied under 1,000 names), on Qt's offscreen platform:
//   Start/Window        the window made, shown and started: the scheme read, the embedded
//                       database connected, the 1,000 names listed and the first table shown
//   Start/PeerList      a bare Qt window showing the same 1,000 names in a list (the least a
//                       window listing them costs)
//   Switch/Table        making another table current: its file read, the three grids filled
//   Switch/PeerParse    pugixml parsing the same file from disk (no model, no grids)
//   Save/Table          saving the current table after an edit: grids read back, the file written
//                       (temporary file, fsync, rename)
//   Save/PeerWrite      writing the same bytes the same safe way
// The goals: usable within 0.5 s of start, a switch within 30 ms, a save within 20 ms.
#include "MorwenMainWindow.h"
#include "RatioReporter.h"

#include "qvCore/io/qvStreams.h"
#include "qvCore/io/qvTempFolder.h"
#include "qvCore/text/qvLocale.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kTables = 1000;

struct Corpus {
  TqvTempFolder home{"morwen-bench-home-"};
  fs::path folder;
  std::vector<std::string> names;
};

std::unique_ptr<Corpus> corpus;

void MakeCorpus() {
  corpus = std::make_unique<Corpus>();
  corpus->folder = fs::path(corpus->home.Path()) / "defs";
  fs::create_directories(corpus->folder);
  std::vector<fs::path> shop;
  for (const auto &entry : fs::directory_iterator(fs::path(MORWEN_SOURCE_DIR) / "examples" / "shop"))
    shop.push_back(entry.path());
  std::sort(shop.begin(), shop.end());
  for (int i = 0; i < kTables; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "T%04d", i);
    corpus->names.push_back(name);
    fs::copy_file(shop[static_cast<std::size_t>(i) % shop.size()],
                  corpus->folder / (std::string(name) + ".qv"));
  }
  setenv("MORWEN_HOME", corpus->home.Path().c_str(), 1);
}

TMorwenMainWindow::Options Options() {
  TMorwenMainWindow::Options options;
  options.Folder = corpus->folder.string();
  return options;
}

void Start_Window(benchmark::State &state) {
  for (auto _ : state) {
    TMorwenMainWindow window(Options());
    window.show();
    window.Start();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.HasCurrentTable());
  }
}

void Start_PeerList(benchmark::State &state) {
  for (auto _ : state) {
    QMainWindow window;
    auto *list = new QListWidget;
    for (const std::string &name : corpus->names)
      list->addItem(QString::fromStdString(name));
    list->setCurrentRow(0);
    window.setCentralWidget(list);
    window.resize(973, 683);
    window.show();
    QCoreApplication::processEvents();
  }
}

void Switch_Table(benchmark::State &state) {
  TMorwenMainWindow window(Options());
  window.show();
  window.Start();
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % kTables;
    window.OpenTable(row);
  }
}

void Switch_PeerParse(benchmark::State &state) {
  int row = 0;
  for (auto _ : state) {
    row = (row + 1) % kTables;
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_file(
        (corpus->folder / (corpus->names[static_cast<std::size_t>(row)] + ".qv")).c_str()));
  }
}

void Save_Table(benchmark::State &state) {
  TMorwenMainWindow window(Options());
  window.show();
  window.Start();
  window.OpenTable(3);
  TqvGridResDataController &controller = window.Controller();
  int n = 0;
  for (auto _ : state) {
    controller.ColumnGrid().SetCell(0, qvcol::Remark, "edit " + std::to_string(++n));
    window.Command("MISave").trigger();
  }
}

void Save_PeerWrite(benchmark::State &state) {
  const std::string file = (corpus->folder / (corpus->names[3] + ".qv")).string();
  const std::string bytes = ReadFileBytes(file);
  for (auto _ : state)
    SaveFileBytes(file, bytes);
}

void PrintRatio(const RatioReporter &reporter, const char *what, const char *ours, const char *peer,
                double goalMs) {
  const double a = reporter.Time(ours), b = reporter.Time(peer);
  if (a <= 0 || b <= 0)
    return;
  // Both times are in milliseconds, the unit the benchmarks report in.
  std::printf("%-8s %8.2f ms (goal %.0f ms)   %.2fx %s\n", what, a, goalMs, a / b, peer);
}

} // namespace

int main(int argc, char **argv) {
  UseUtf8CharacterType();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  MakeCorpus();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("Start/Window", Start_Window)->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("Start/PeerList", Start_PeerList)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark("Switch/Table", Switch_Table)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Switch/PeerParse", Switch_PeerParse)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Save/Table", Save_Table)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Save/PeerWrite", Save_PeerWrite)->Unit(benchmark::kMillisecond);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  PrintRatio(reporter, "start", "Start/Window", "Start/PeerList", 500);
  PrintRatio(reporter, "switch", "Switch/Table", "Switch/PeerParse", 30);
  PrintRatio(reporter, "save", "Save/Table", "Save/PeerWrite", 20);
  corpus.reset();
  return 0;
}
