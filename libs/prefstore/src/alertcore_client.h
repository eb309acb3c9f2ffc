// The notification manager alertcore, asked whether notifications are switched on.
#pragma once

namespace prefstore {

// 0 with *enabled set when alertcore answered; -1 when the library or its export is missing
// or the call failed.
int QueryNotificationEnable(bool* enabled);

}  // namespace prefstore
