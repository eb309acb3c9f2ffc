#include "fleetdesk/commands/views/command_views.h"
#include "fleetdesk/firmware/manual/manual_firmware_views.h"

namespace fleetdesk::views {

void RegisterCommandViews() { RegisterManualFirmwareViews(); }

}  // namespace fleetdesk::views
