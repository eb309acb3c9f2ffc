// fleetdesk_screens [--out folder] [--only name] [--as name] [--timeout seconds]
//
// Run in an installation (PELORIN_PROGRAM_DIR and friends set, as scripts/screens and
// scripts/demo do). Starts the console offscreen, has it check the whole list (F5 when it
// did not start a check of its own by itself), waits until that check ended and the list
// was reloaded, then saves the windows of the table. Boxes and dialogs the console asks on
// its way are cancelled and reported on standard error, never waited for. Exit code 0 when every picture was
// written, 1 otherwise.
#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "console_areas.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/views/core_views.h"
#include "screens.h"
#include "winkit/qt/unattended_interaction.h"
#include "winkit/qt/screenshot.h"

namespace {

using Clock = std::chrono::steady_clock;

bool WaitFor(const std::function<bool()>& done, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    QTest::qWait(50);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "screens", only, as;
  int timeout = 300;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    else if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    else if (std::strcmp(argv[i], "--as") == 0) as = argv[i + 1];
    else if (std::strcmp(argv[i], "--timeout") == 0) timeout = std::atoi(argv[i + 1]);
  }
  winkit::qt::EnsureApplication();
  // Nobody answers here: a box or dialog the console asks (the old-log notice of a first
  // start on an installation with logs) is cancelled and reported instead of waiting.
  winkit::qt::UnattendedInteraction interaction("fleetdesk_screens");
  winkit::ScopedInteraction use(interaction);
  fleetdesk::InstallConsoleAreas();  // without the update check: the driver never asks the web
  std::filesystem::create_directories(out);

  fleetdesk::CfleetdeskApp app;
  app.splash_request = false;
  fleetdesk::views::QtConsoleWindows windows;
  if (!app.InitInstance(windows, {"-Embedding"}) || windows.Window() == nullptr) {
    std::fprintf(stderr, "fleetdesk_screens: the console did not start\n");
    return 1;
  }
  fleetdesk::views::MainWindow& window = *windows.Window();
  window.resize(1100, 520);
  fleetdesk::CMainFrame& frame = window.Frame();

  // A check of the console's own: the one it starts by itself, else F5.
  bool started = WaitFor([&] { return frame.OwnRunActive(); }, 3);
  if (!started) {
    frame.OnCommand(fleetdesk::kCmdRefreshAll);
    started = frame.OwnRunActive();
  }
  const bool ended = started && WaitFor([&] {
    return !frame.OwnRunActive() && !window.Document().IsBuilding();
  }, timeout);
  if (!ended) std::fprintf(stderr, "fleetdesk_screens: no status check of the console ended\n");
  QTest::qWait(200);

  fleetdesk::screens::ScreenContext context{app, window};
  int failures = ended ? 0 : 1;
  for (const auto& screen : fleetdesk::screens::ScreenTable()) {
    if (!only.empty() && only != screen.name) continue;
    QWidget* borrowed = nullptr;
    std::unique_ptr<QWidget> owned = screen.open(context, &borrowed);
    QWidget* shown = owned ? owned.get() : borrowed;
    const std::string path = out + "/" + (as.empty() ? screen.name : as) + ".png";
    if (!winkit::qt::SaveScreenshot(shown, path)) {
      std::fprintf(stderr, "fleetdesk_screens: %s not written\n", path.c_str());
      ++failures;
    } else {
      std::printf("%s\n", path.c_str());
    }
  }
  windows.Destroy();
  app.ExitInstance();
  return failures == 0 ? 0 : 1;
}
