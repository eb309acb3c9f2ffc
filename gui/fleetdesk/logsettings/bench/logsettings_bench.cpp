// Figures of the log settings (docs/benchmarks.md): the local devices page over an agent
// list of 10,000 agents (loading and filling, sorting by address, writing the switches back)
// against `cp` of the same file, and filling the notification recipients of 200 recipients
// against `cat` of the notification folder.
//
//   PELORIN_STAGE_DIR=<build>/stage <build>/tests/fleetdesk_logsettings_bench [agents] [recipients]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "alertcore/alertcore_api.h"
#include "common/scoped_library.h"
#include "common/shared_names.h"
#include "fleetdesk/logsettings/agent_list.h"
#include "fleetdesk/logsettings/log_settings_sheet.h"
#include "fleetdesk/logsettings/notification_dialogs.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/test_installation.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times the log settings code on generated data in a test installation and prints each time beside
// that of a shell command on the same data. BestMs keeps the shortest of several runs, which drops
// disturbance by other processes, and ShellMs uses it for the shell commands. The agent list has
// to be written before the sheet loads it, and the recipients stored before the dialog fills its
// list.
template <class Work>
double BestMs(int runs, Work work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

// The time includes starting the process, so with small files the ratios printed by main look
// better than the file work alone would give.
double ShellMs(const std::vector<std::string>& args) {
  return BestMs(3, [&] {
    std::string output;
    int code = 0;
    plat::RunForOutput(args, &output, &code, 1 << 30);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int agents = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int recipients = argc > 2 ? std::atoi(argv[2]) : 200;
  plat::TestInstallation installation;
  if (!installation.ok()) return 1;
  plat::RegCreateKey(plat::Hive::LocalMachine, plat::kProductKey);
  const std::string tally = installation.UserFolder() + names::kTallyFolder;
  std::filesystem::create_directories(tally);
  {
    // The stream lives in its own block so that it is flushed and closed before cp and the sheet
    // read the file.
    std::ofstream out(fleetdesk::AgentListPath(), std::ios::binary);
    for (int n = 0; n < agents; ++n) {
      out << "\"pc-" << n << "\",\"10." << (n >> 16) << "." << ((n >> 8) & 255) << "." << (n & 255)
          << "\",\"floor " << n % 7 << "\",\"admin\"," << (n % 3 != 0) << "," << n % 3 << ",\"00:11:22:33:"
          << (n & 255) << "\",\"1.0\"\r\n";
    }
  }
  const double cp = ShellMs({"cp", fleetdesk::AgentListPath(), tally + "/copy.dat"});
  double load = 0, sort = 0, save = 0;
  {
    fleetdesk::CLogSettingsDlg sheet;
    // Loading and sorting are timed once, since a second run would start with the page already
    // active or the rows already sorted.
    load = BestMs(1, [&] { sheet.SetActivePage(3); });
    sort = BestMs(1, [&] { sheet.LocalPage().OnSort(1); });
    save = BestMs(3, [&] { sheet.LocalPage().SaveClientChecks(); });
  }
  std::printf("agents %d: cp %.1f ms; load and fill %.1f ms (%.1fx); sort by address %.1f ms (%.1fx); "
              "switches written %.1f ms (%.1fx)\n",
              agents, cp, load, load / cp, sort, sort / cp, save, save / cp);

  ScopedLibrary alert("alertcore.dll");
  auto set = alert.Get<PFN_Set_NotificationParams>("Set_NotificationParams");
  if (set == nullptr) return 1;
  const char on[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  const int32_t wait[15] = {};
  for (int n = 0; n < recipients; ++n) {
    const std::string name = "recipient " + std::to_string(n);
    set(-1, name.c_str(), "ops@example.test", on, wait, on, 1, 1, 1, 0, 0, 0, "");
  }
  fleetdesk::CNtfSettingsDlg dialog;
  const double fill = BestMs(3, [&] { dialog.FillAdmins(); });
  // The quotes cover only the folder, so spaces in its path are harmless while the shell still
  // expands the star.
  std::vector<std::string> cat = {"sh", "-c", "cat '" + installation.UserFolder() + "notif'/* > /dev/null"};
  const double read = ShellMs(cat);
  // Prints the number of rows in the dialog, not the number asked for, because the results of the
  // set calls are not checked.
  std::printf("recipients %zu: cat of the notification folder %.1f ms; list filled %.1f ms (%.1fx)\n",
              dialog.admins.items.size(), read, fill, fill / read);
  return 0;
}
