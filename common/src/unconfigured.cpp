/*
 * Decides whether a device still has an address nobody assigned: the factory address of one device
 * kind, or a link-local address seen from a reference that is not link-local itself.
 * CheckUnconfigured works on plain texts and reports two flags, IsUnconfiguredDevice feeds it from
 * a record, and MakeUnconfiguredDevice copies the fields that identify such a device.
 */
#include <cstring>

#include "common/device_record.h"
#include "common/number_text.h"

namespace {

constexpr uint32_t kLinkLocalFirst = 0xA9FE0001;  // 169.254.0.1
constexpr uint32_t kLinkLocalLast = 0xA9FEFFFE;   // 169.254.255.254
constexpr uint32_t kMakerFactoryAddress = 0xC00000C0;  // 192.0.0.192

bool IsLinkLocal(uint32_t address) {
  return address >= kLinkLocalFirst && address <= kLinkLocalLast;
}

// Reads a.b.c.d, each part with Parse_Number6 kept as a byte; a missing part is 0 and
// makes the address incomplete.
uint32_t ReadDottedAddress(const char* text, bool* complete) {
  uint32_t address = 0;
  const char* pos = text;
  *complete = true;
  for (int i = 0; i < 4; ++i) {
    uint8_t part = 0;
    if (pos != nullptr) {
      // Parse_Number6 stops at the dot, so the text needs no splitting.
      part = static_cast<uint8_t>(Parse_Number6(pos));
      const char* dot = std::strchr(pos, '.');
      pos = dot ? dot + 1 : nullptr;
    } else {
      *complete = false;
    }
    address = address << 8 | part;
  }
  return address;
}

}  // namespace

int CheckUnconfigured(const char* ipv4, const char* ipx, uint8_t kind, uint8_t use_local_address,
                      uint32_t reference_address, bool* default_address, bool* link_local) {
  bool unused_default = false, unused_link = false;
  // Null outputs are pointed at locals, so the code below can write both flags without further
  // checks.
  if (default_address == nullptr) default_address = &unused_default;
  if (link_local == nullptr) link_local = &unused_link;
  *default_address = false;
  *link_local = false;
  if (ipv4 == nullptr || *ipv4 == '\0') return 0;
  bool complete = false;
  uint32_t address = ReadDottedAddress(ipv4, &complete);
  // A device with an IPX address text is not judged by its IPv4 address, and both flags stay
  // false.
  if (ipx != nullptr && *ipx != '\0') return complete ? 0 : -1;
  if (address == kMakerFactoryAddress && kind == kKindMaker) {
    *default_address = true;
    return 0;
  }
  if (IsLinkLocal(address)) {
    uint32_t pc_address = 0;
    int result = Get_LocalIPv4(&pc_address);
    if (use_local_address != 0 && result != 0) return result;  // no reference to compare
    uint32_t reference = use_local_address != 0 ? pc_address : reference_address;
    if (!IsLinkLocal(reference)) *link_local = true;
    return result;
  }
  return complete ? 0 : -1;
}

bool IsUnconfiguredDevice(const DeviceRecord& record) {
  // One zero byte more than the field keeps the copy terminated even when the field is full.
  char ip[sizeof record.ipAddress + 1] = {};
  char ipx[sizeof record.ipxAddress + 1] = {};
  std::memcpy(ip, record.ipAddress, sizeof record.ipAddress);
  std::memcpy(ipx, record.ipxAddress, sizeof record.ipxAddress);
  bool default_address = false, link_local = false;
  // The return code is not used: the two flags alone decide.
  CheckUnconfigured(ip, ipx, record.deviceKind, record.useLocalAddress, record.referenceAddress,
                    &default_address, &link_local);
  return default_address || link_local;
}

UnconfiguredDevice MakeUnconfiguredDevice(const DeviceRecord& record) {
  UnconfiguredDevice entry{};
  std::memcpy(entry.macAddress, record.macAddress, sizeof entry.macAddress);
  entry.referenceAddress = record.referenceAddress;
  entry.useLocalAddress = record.useLocalAddress;
  return entry;
}
