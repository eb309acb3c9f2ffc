// Figures of the view's commands (docs/benchmarks.md): Export Device List of 10,000 and
// 65,534 rows against copying the written file, and the enabling rules over a selection of
// every row: the time of one evaluation of every rule after a change of the selection, and
// the longest gap of a 10 ms timer on the window thread while the whole list is selected
// and cleared through the list window (each change re-evaluates the toolbar's rules).
//
//   PELORIN_STAGE_DIR=<build>/stage <build>/tests/fleetdesk_commands_bench [sizes...]
//
// Each size runs in a process of its own.
#include <QApplication>
#include <QItemSelectionModel>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_list.h"
#include "fleetdesk/app.h"
#include "fleetdesk/commands/command_rules.h"
#include "fleetdesk/commands/device_list_export.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/views/core_views.h"
#include "fleetdesk/views/device_list_widget.h"
#include "fleetdesk/views/main_window.h"
#include "platform/registry.h"
#include "platform/replace_file.h"
#include "prefstore/prefstore_api.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"
#include "winkit/qt/stall_meter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

template <class Work>
double BestOf(int runs, Work work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, Ms(start, Clock::now()));
  }
  return best;
}

template <class Done>
void RunEventsUntil(Done done) {
  while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

int RunSize(uint32_t count) {
  plat::TestInstallation installation;
  plat::RegCreateKey(plat::Hive::LocalMachine, plat::kProductKey);
  fleetdesk_bench::WriteList(installation, count);
  {
    void* store = plat::LoadLibraryByName("prefstore");
    fleetdesk_bench::Export<PFN_SetRefreshOnStartUp>(store, "SetRefreshOnStartUp")(0);
    plat::FreeLibraryModule(store);
  }
  winkit::qt::EnsureApplication();
  winkit::qt::QtInteraction interaction;
  winkit::ScopedInteraction use(interaction);
  fleetdesk::views::RegisterCoreViews();
  fleetdesk::InstallViewCommands();
  fleetdesk::CfleetdeskApp app;
  fleetdesk::views::QtConsoleWindows windows;
  if (!app.InitInstance(windows, {"-Embedding"})) return 1;
  fleetdesk::views::MainWindow& window = *windows.Window();
  fleetdesk::CfleetdeskView& view = window.ListView();
  RunEventsUntil([&] { return !window.Document().IsBuilding(); });
  const auto settle = Clock::now();
  RunEventsUntil([&] { return Ms(settle, Clock::now()) > 2500; });

  // Export against a copy of the same bytes.
  const std::string csv = installation.folder() + "list.csv", copy = installation.folder() + "copy.csv";
  const double export_ms = BestOf(3, [&] { fleetdesk::WriteDeviceListCsv(view, false, csv); });
  const double copy_ms = BestOf(3, [&] {
    std::filesystem::copy_file(csv, copy, std::filesystem::copy_options::overwrite_existing);
  });
  const auto bytes = std::filesystem::file_size(csv);
  // The same bytes written through the one-step writer the export uses.
  std::string text(bytes, '\0');
  {
    std::ifstream in(csv, std::ios::binary);
    in.read(text.data(), static_cast<std::streamsize>(bytes));
  }
  const double write_ms = BestOf(3, [&] { plat::ReplaceFileContents(copy, text); });

  // Every rule once after each of 100 changes of a selection of every row.
  view.OnSelectAll();
  const std::vector<int>& ids = fleetdesk::ViewCommandIds();
  fleetdesk::CommandTable& commands = window.Frame().Commands();
  const auto rules_start = Clock::now();
  int enabled = 0;
  for (int round = 0; round < 100; ++round) {
    view.SetSelected(0, round % 2 == 0);
    for (int id : ids) enabled += commands.State(id).enabled ? 1 : 0;
  }
  const double rules_ms = Ms(rules_start, Clock::now()) / 100;

  // Selecting and clearing every row through the list window, toolbar states following.
  fleetdesk::views::DeviceListWidget& list = *window.List();
  winkit::qt::StallMeter meter;
  meter.Start();
  const auto select_start = Clock::now();
  for (int round = 0; round < 3; ++round) {
    list.selectAll();
    QApplication::processEvents();
    list.clearSelection();
    QApplication::processEvents();
  }
  list.selectAll();
  QApplication::processEvents();
  const double select_ms = Ms(select_start, Clock::now()) / 7;
  meter.Stop();

  std::printf("%u\t%zu\t%llu\t%.1f\t%.1f\t%.1f\t%.1f\t%.3f\t%.0f\t%.1f\t%d\n", count, view.Items().size(),
              static_cast<unsigned long long>(bytes), export_ms, copy_ms, write_ms,
              export_ms / std::max(copy_ms, 0.001),
              rules_ms, select_ms, meter.LongestGapMs(), enabled > 0 ? 1 : 0);
  std::fflush(stdout);
  windows.Destroy();
  app.ExitInstance();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return fleetdesk_bench::RunSizes(argc, argv,
                                   "devices\trows\tcsv bytes\texport ms\tcopy ms\twrite ms\texport/copy\t"
                                   "rules ms per change\tselect/clear ms\tselect stall ms\tany enabled",
                                   RunSize);
}
