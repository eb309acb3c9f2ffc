// Clearing of a recipient's mail address from the devices' own notification addresses (two
// entries per device), when its settings are applied with DeleteDeviceNotification on: one
// GET of both entries and, when one holds the address exactly, one SET that empties it.
#pragma once

#include "notification_admin.h"
#include "notification_settings.h"
#include "snmp_binding/snmp_manager_binding.h"

namespace alertcore {

// 0, or -1 when the device list of the filter cannot be written. The binding is loaded with
// its profile and protocols read and SNMPv3 started.
int ClearDeviceAddresses(const NotificationSettings& settings, const NotificationAdmin& admin,
                         const SnmpManagerBinding& binding);

}  // namespace alertcore
