// How a listed device is to be reached over SNMP, asked of the device list store rosterlib,
// which is loaded by name for the one question.
#pragma once
#include <cstdint>

namespace prefstore {

// The device's connection methods in the order to try them: 1 community access
// (SNMPv1/v2c), 3 SNMPv3, 0 none.
struct ConnectMethods {
  int32_t first = 0;
  int32_t fallback = 0;
};

// Finds the listed device with the IPv4 address and asks for its connection methods.
// profile120: the SNMPv3 settings part of the current SNMP profile, or null to let the
// device list store read it. 0, or -1 when rosterlib or one of its exports is missing, the
// address belongs to no listed device, or the store cannot choose a method.
int Get_DeviceConnectMethods(const char* ipv4_address, const void* profile120,
                             ConnectMethods* methods);

}  // namespace prefstore
