// Figures of the console's device list against reading the same "list.dat" with fread:
// opening the console on lists of 10,000 and 65,534 devices (answering, silent and
// unconfigured), sorting by a text and an address column, reloading (with the longest gap
// of a 10 ms timer on the window thread while the table is rebuilt beside it), the peak
// memory, and CollectCurrentValues over the whole list.
//
//   PELORIN_STAGE_DIR=<build>/stage <build>/tests/fleetdesk_bench [sizes...]
//
// Each size runs in a process of its own, so that its peak memory is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "catalog_binding/device_info_manager_binding.h"
#include "common/device_record.h"
#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/device_table.h"
#include "fleetdesk/views/core_views.h"
#include "fleetdesk/views/main_window.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "settings_binding/filter_list_binding.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/screenshot.h"
#include "winkit/qt/stall_meter.h"
#include "bench_list.h"

namespace {

using fleetdesk_bench::Export;
using fleetdesk_bench::WriteList;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

long PeakMegabytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

double FreadMs(const std::string& path) {
  std::vector<char> buffer(1 << 20);
  const auto start = Clock::now();
  FILE* f = std::fopen(path.c_str(), "rb");
  while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
  }
  std::fclose(f);
  return Ms(start, Clock::now());
}

template <class Done>
void RunEventsUntil(Done done) {
  while (!done()) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

int RunSize(uint32_t count) {
  plat::TestInstallation installation;
  plat::RegCreateKey(plat::Hive::LocalMachine, plat::kProductKey);
  WriteList(installation, count);
  FreadMs(installation.UserFolder() + "list.dat");  // warm the page cache
  const double read_ms = FreadMs(installation.UserFolder() + "list.dat");
  {
    void* store = plat::LoadLibraryByName("prefstore");
    Export<PFN_SetRefreshOnStartUp>(store, "SetRefreshOnStartUp")(0);
    plat::FreeLibraryModule(store);
  }

  winkit::qt::EnsureApplication();
  winkit::qt::QtInteraction interaction;
  winkit::ScopedInteraction use(interaction);
  fleetdesk::views::RegisterCoreViews();
  const auto open_start = Clock::now();
  fleetdesk::CfleetdeskApp app;
  fleetdesk::views::QtConsoleWindows windows;
  if (!app.InitInstance(windows, {"-Embedding"})) return 1;
  fleetdesk::views::MainWindow& window = *windows.Window();
  fleetdesk::CfleetdeskView& view = window.ListView();
  fleetdesk::CfleetdeskDoc& doc = window.Document();
  const double shown_ms = Ms(open_start, Clock::now());
  winkit::qt::StallMeter opening;
  opening.Start();
  RunEventsUntil([&] { return !doc.IsBuilding(); });
  QApplication::processEvents();
  opening.Stop();
  const double open_ms = Ms(open_start, Clock::now());
  // Let the first second's count of the list pass, so it does not run beside the figures.
  const auto settle = Clock::now();
  RunEventsUntil([&] { return Ms(settle, Clock::now()) > 2500; });

  auto timed = [](auto&& work) {
    const auto start = Clock::now();
    work();
    QApplication::processEvents();
    return Ms(start, Clock::now());
  };
  const double sort_text_ms = timed([&] { view.OnColumnClick(0); });
  const double sort_address_ms = timed([&] { view.OnColumnClick(3); });

  // The same meter over an idle window thread: what the machine itself costs.
  winkit::qt::StallMeter idle;
  idle.Start();
  const auto idle_start = Clock::now();
  RunEventsUntil([&] { return Ms(idle_start, Clock::now()) > 3000; });
  idle.Stop();

  winkit::qt::StallMeter meter;
  meter.Start();
  const auto reload_start = Clock::now();
  doc.ReloadDeviceList();
  RunEventsUntil([&] { return !doc.IsBuilding(); });
  QApplication::processEvents();
  const double reload_ms = Ms(reload_start, Clock::now());
  meter.Stop();

  // Two parts of a build, measured alone: the store's filtered list, and the catalog's
  // status type of every device.
  const auto list_start = Clock::now();
  double types_ms = 0;
  {
    FilterListBinding list;
    list.GetDeviceList(0, 1);
    int32_t n = 0;
    list.GetNumOfDevices(&n);
    const auto types_start = Clock::now();
    DeviceInfoManagerBinding catalog;
    for (int32_t j = 0; j < n; ++j) {
      DeviceRecord record{};
      list.GetDeviceStatusByIndex(j, &record);
      int32_t type = 0;
      if (record.answered != 0) catalog.GetDeviceStatusType(&record, &type, nullptr);
    }
    types_ms = Ms(types_start, Clock::now());
  }
  const double list_ms = Ms(list_start, Clock::now()) - types_ms;

  std::set<std::u16string> models;
  const size_t rows = doc.Rows().size();
  const double collect_ms = timed([&] { fleetdesk::CollectCurrentValues(&models, 0, 5001, 1); });
  std::printf("%u\t%zu\t%.1f\t%.0f\t%.0f\t%.1f\t%.0f\t%.0f\t%.0f\t%.1f\t%.1f\t%.0f\t%.0f\t%.0f\t%ld\n",
              count, rows, read_ms, shown_ms, open_ms, opening.LongestGapMs(), sort_text_ms,
              sort_address_ms, reload_ms, meter.LongestGapMs(), idle.LongestGapMs(), list_ms,
              types_ms, collect_ms, PeakMegabytes());
  std::fflush(stdout);
  windows.Destroy();
  app.ExitInstance();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return fleetdesk_bench::RunSizes(
      argc, argv,
      "devices\trows\tfread ms\twindow shown ms\tlist shown ms\topen stall ms\tsort text ms\t"
      "sort address ms\treload ms\treload stall ms\tidle stall ms\tfiltered list ms\t"
      "status types ms\tcollect ms\tpeak MB",
      RunSize);
}
