/*
 * Runs one fixed, unconditional sequence of start-up calls that fills in the console's dialog
 * views and commands. Where an area has both, its views are registered before its install call, so
 * a command is not in place ahead of its dialogs. The program's main calls it once, before it
 * creates the application object.
 */
#include "console_areas.h"

#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/commands/views/command_views.h"
#include "fleetdesk/discovery/search_area.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "fleetdesk/discovery/views/preferences_views.h"
#include "fleetdesk/discovery/views/search_views.h"
#include "fleetdesk/filters/filter_area.h"
#include "fleetdesk/filters/views/filter_views.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_command.h"
#include "fleetdesk/firmware/autoupdate/auto_firm_views.h"
#include "fleetdesk/firmware/webupdate/web_update_views.h"
#include "fleetdesk/logsettings/views/logsettings_views.h"
#include "fleetdesk/transfer/transfer_commands.h"
#include "fleetdesk/transfer/transfer_views.h"
#include "fleetdesk/viewer/show_resource_dlg.h"
#include "fleetdesk/viewer/views/viewer_views.h"
#include "fleetdesk/views/core_views.h"

namespace fleetdesk {

void InstallConsoleAreas() {
  views::RegisterCoreViews();
  views::RegisterLogSettingsViews();
  views::RegisterSearchViews();
  InstallSearchArea();
  views::RegisterDiscoverySettingsViews();
  views::RegisterFilterViews();
  InstallFilterArea();
  views::RegisterPreferencesViews();
  views::RegisterCommandViews();
  InstallViewCommands();
  views::RegisterTransferViews();
  InstallTransferCommands();
  views::RegisterAutoFirmViews();
  autofirm::InstallAutoFirmwareCommand();
  // Views only: main calls InstallWebUpdate after this function has returned, so these are already
  // registered by then.
  views::RegisterWebUpdateViews();
  views::RegisterViewerViews();
  InstallMessageIdViewer();
}

}  // namespace fleetdesk
