// The pull request: one SET that tells the device a server's address and the two texts that
// name its firmware there, and the command to fetch it.
#pragma once

#include <cstdint>

#include "device_sessions.h"
#include "device_texts.h"

namespace firmpush {

struct PullTarget {
  const char* server_address = nullptr;   // dotted IPv4 text; empty or null is 0.0.0.0
  const char* first_text = nullptr;
  const char* second_text = nullptr;
  int32_t device_kind = 0;
};

// The guard number print servers require with the pull command: the installation's setting
// "firmpush.ini", section "Pull", key "Guard" (0..65535), else kPrintServerGuardNumber.
int32_t PullGuardNumber();

// The dotted IPv4 text as four bytes: at most 15 characters, four decimal parts of at most
// 255 each. false for anything else.
bool IPv4TextToBytes(const char* text, uint8_t (&bytes)[4]);

// Sends the request over one access: four bindings (address, first text, second text,
// command 90) and for print-server kinds a fifth with the guard number. The address goes as
// IpAddress over versions 1/2c and as OCTET STRING over SNMPv3. The manager's result, or
// kMissing when the server address is no IPv4 text.
int SendPullRequest(DeviceSessions& sessions, const DeviceTexts& texts, uint16_t access,
                    const char* address, int family, const PullTarget& target);

}  // namespace firmpush
