// fleetdesk: the administrator's console.
#include <QApplication>
#include <string>
#include <vector>

#include "fleetdesk/transfer/transfer_commands.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_command.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_views.h"
#include "fleetdesk/firmware/webupdate/web_update.h"
#include "fleetdesk/firmware/webupdate/web_update_views.h"
#include "fleetdesk/transfer/transfer_views.h"
#include "fleetdesk/app.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/commands/views/command_views.h"
#include "fleetdesk/discovery/search_area.h"
#include "fleetdesk/discovery/views/search_views.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "fleetdesk/filters/filter_area.h"
#include "fleetdesk/filters/views/filter_views.h"
#include "fleetdesk/logsettings/views/logsettings_views.h"
#include "fleetdesk/discovery/views/preferences_views.h"
#include "fleetdesk/viewer/show_resource_dlg.h"
#include "fleetdesk/viewer/views/viewer_views.h"
#include "fleetdesk/views/core_views.h"
#include "fleetdesk/views/main_window.h"
#include "winkit/qt/qt_interaction.h"
#include "common/program_start.h"
#include "program_usage.h"

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  QApplication qt(argc, argv);
  winkit::qt::QtInteraction interaction;
  interaction.SetDefaultCaption(u"Pelorin Professional 3");
  winkit::ScopedInteraction use(interaction);
  fleetdesk::views::RegisterCoreViews();
  fleetdesk::views::RegisterLogSettingsViews();
  fleetdesk::views::RegisterSearchViews();
  fleetdesk::InstallSearchArea();
  fleetdesk::views::RegisterDiscoverySettingsViews();
  fleetdesk::views::RegisterFilterViews();
  fleetdesk::InstallFilterArea();
  fleetdesk::views::RegisterPreferencesViews();
  fleetdesk::views::RegisterCommandViews();
  fleetdesk::InstallViewCommands();
  fleetdesk::views::RegisterTransferViews();
  fleetdesk::InstallTransferCommands();
  fleetdesk::views::RegisterAutoFirmViews();
  fleetdesk::autofirm::InstallAutoFirmwareCommand();
  fleetdesk::views::RegisterWebUpdateViews();
  fleetdesk::InstallWebUpdate();
  fleetdesk::views::RegisterViewerViews();
  fleetdesk::InstallMessageIdViewer();

  fleetdesk::CfleetdeskApp app;
  fleetdesk::views::QtConsoleWindows windows;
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
