// fleetdesk: the administrator's console.
#include <QApplication>
#include <string>
#include <vector>

#include "console_areas.h"
#include "fleetdesk/app.h"
#include "fleetdesk/firmware/webupdate/web_update.h"
#include "fleetdesk/views/core_views.h"
#include "fleetdesk/views/main_window.h"
#include "common/shared_names.h"
#include "winkit/qt/qt_interaction.h"
#include "common/program_start.h"
#include "program_usage.h"
#include "winkit/qt/termination.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  QApplication qt(argc, argv);
  // Task bars match the window to its desktop entry (data/desktop).
  QGuiApplication::setDesktopFileName(QStringLiteral("pelorin-console"));
  winkit::qt::QtInteraction interaction;
  interaction.SetDefaultCaption(names::kProductCaption);
  winkit::ScopedInteraction use(interaction);
  fleetdesk::InstallConsoleAreas();
  fleetdesk::InstallWebUpdate();

  fleetdesk::CfleetdeskApp app;
  fleetdesk::views::QtConsoleWindows windows;
  // A logout or `kill` closes the console as Exit does: placement and list layout are kept.
  // Taken over before start-up: a signal that comes meanwhile waits for the event loop.
  winkit::qt::CloseOnTermination([&windows] { windows.CloseMainWindow(); });
  // Qt took its own options out of argv.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!app.InitInstance(windows, args)) {
    windows.Destroy();
    app.ExitInstance();
    return 0;
  }
  interaction.SetParentWindow(windows.Window());
  const int code = QApplication::exec();
  interaction.SetParentWindow(nullptr);
  windows.Destroy();
  app.ExitInstance();
  return code;
}
