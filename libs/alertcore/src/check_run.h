// The notification check: for every recipient whose mails are on, the devices of its filter
// are read over SNMP by up to 15 workers, the condition rules decide which mails are due, the
// mails are composed into one queue, and at the end the queue is sent over one SMTP session.
// The caller loads the settings before and saves them with merge after.
#pragma once

#include <cstdint>

#include "notification_settings.h"

namespace alertcore {

inline constexpr int kMaxWorkers = 15;

// Runs the whole check; nothing happens without a server address, a temporary queue file or
// a mail server that passes the check.
void RunCheck(NotificationSettings* settings);

// The status group of a device category: 1..15 mapped (5 to 6, 6 to 7, 7 to 8, 8 to 9, 9 to
// 5), anything else -1 (the status code decides).
int GroupOfCategory(int32_t category);

}  // namespace alertcore
