/*
 * Registers the console area for device discovery: the frame's device search and the commands for
 * adding devices and for setting up unconfigured ones. The second command is enabled while the
 * document counts at least one unconfigured device.
 */
#include "fleetdesk/discovery/search_area.h"

#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/console_parts.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/discovery/discovery_run.h"
#include "fleetdesk/discovery/unconfig.h"

namespace fleetdesk {

void InstallSearchArea() {
  InstallConsoleArea("discovery-search", [](CfleetdeskApp& app, ConsoleParts& parts) {
    // The handlers keep references to the app, frame and document, which must outlive them.
    CMainFrame& frame = parts.frame;
    CfleetdeskDoc& doc = parts.doc;
    frame.SetDeviceSearch([] { RunDeviceSearch(); });
    frame.Commands().Add(kCmdAddDevices, [&frame] { RunAddDevices(frame); }, [&frame] {
      return CommandState::Of(frame.State().commands_enabled, false);
    });
    frame.Commands().Add(kCmdSetupUnconfigured,
                         [&app, &frame] { RunSetupUnconfiguredDevices(app.snmp_v1v2c, frame); },
                         [&doc] { return CommandState::Of(doc.UnconfiguredCount() > 0, false); });
  });
}

}  // namespace fleetdesk
