// Logging in to a device before a firmware load: the administrator password, or the 60-byte
// block made from it when the device hands out challenges, written over SNMP. The first
// access is tried first, the second when the first got no answer or an error reply.
#pragma once

#include <cstdint>

#include "device_sessions.h"
#include "device_texts.h"

namespace firmpush {

// kDone (*access is the access that took the password), kNoAnswer (no access answered, an
// error reply, or the challenge could not be read or used), kRefused (the device refused
// the password). family: the address family of the password write.
int DeviceLogin(DeviceSessions& sessions, const DeviceTexts& texts, const char* address,
                int family, const char* password, uint16_t* access);

}  // namespace firmpush
