// Qt views of the transfer area's dialogs: the password prompts, the licence agreement and
// the stand-in dialogs of address books, settings import and export and KDX enabling.
#pragma once

namespace fleetdesk::views {

void RegisterTransferViews();

}  // namespace fleetdesk::views
