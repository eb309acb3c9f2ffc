// Does the device report the model a firmware is for? Asked over SNMP.
#pragma once

#include <cstdint>

#include "device_sessions.h"

namespace firmpush {

// The model text a firmware name stands for that needs no model check.
inline constexpr char kUncheckedModel[] = "5TW-J29-004";
// Model texts read at most (a device's count is not trusted beyond it).
inline constexpr int32_t kMostModelTexts = 256;

// 0 when the device reports the model text (exactly, case counts) among its model texts;
// kCheckRefused when it does not, answers no count, or no access answered; kMissing when
// there is no access at all.
int32_t CheckModelOverSnmp(DeviceSessions& sessions, const char* address, const char* model_text);

}  // namespace firmpush
