/*
 * Goes through the devices selected by the recipient's filter and empties the notification entries
 * that hold the recipient's mail address. Each device is tried over IP with the SNMP versions
 * listed for it, and over IPX only if no IP read was answered. Failures on a single device do not
 * change the result; only a failed device list does.
 */
#include "address_clearing.h"

#include <cstring>

#include "device_snmp.h"
#include "device_states.h"

namespace alertcore {
namespace {

constexpr char kAddressOids[2][40] = {"1.3.6.1.4.1.6947.2.4.3.99.2.5.1.2.1",
                                      "1.3.6.1.4.1.6947.2.4.3.99.2.5.1.2.2"};

// Reads both entries and empties those that hold the address exactly (no other letter case,
// no blanks around it). 0 when an entry was cleared; -1 otherwise. *answered tells whether
// the device answered the read.
int ClearOver(const DeviceSnmp& snmp, int version, const char* address, int family,
              const std::string& mail_address, bool* answered) {
  OidMessEntry entries[2] = {Request(kAddressOids[0]), Request(kAddressOids[1])};
  bool filled[2] = {false, false};
  const int read = snmp.GetTwo(version, address, family, entries, filled);
  if (read == kRequestFailed) return -1;
  if (read != kNoAnswer) *answered = true;
  // Matches are packed to the front, so the SET carries only entries to empty: if just the second
  // one matches, it lands in marked[0] and count is 1.
  OidMessEntry marked[2];
  int count = 0;
  for (int i = 0; i < 2; ++i) {
    if (!filled[i]) continue;
    const std::string text = OctetText(entries[i]);
    if (text.empty() || text != mail_address) continue;
    OidMessEntry empty = Request(kAddressOids[i]);
    empty.type = SNMP_TYPE_OCTET_STRING;
    empty.number = 0;
    marked[count++] = empty;
  }
  if (count == 0) return -1;
  snmp.SetEntries(version, address, family, marked, count);   // sent once, not checked
  return 0;
}

}  // namespace

int ClearDeviceAddresses(const NotificationSettings& settings, const NotificationAdmin& admin,
                         const SnmpManagerBinding& binding) {
  const ListLibrary& list = settings.libraries().list;
  std::vector<DeviceState> states;
  int32_t stamp = 0;
  if (ReadDeviceStates(list, settings.folder(), admin.filterName, &states, &stamp) != 0) return -1;
  if (list.getAddress == nullptr || admin.mailAddress.empty()) return 0;
  const DeviceSnmp snmp(binding, settings.libraries().SnmpWaitSeconds());
  for (const DeviceState& device : states) {
    bool answered = false;
    char mac[13] = {}, ip[16] = {}, ipx[22] = {};
    uint8_t kind = 0;
    // A device whose address lookup fails is skipped and the rest are still handled.
    if (list.getAddress(device.key.c_str(), mac, ip, ipx, &kind) < 0) continue;
    if (ip[0] != '\0' && list.getConnectVersion != nullptr) {
      int32_t versions[2] = {0, 0};
      if (list.getConnectVersion(device.key.c_str(), &versions[0], &versions[1], nullptr, nullptr,
                                 nullptr, 1) == 0) {
        for (int32_t version : versions) {
          // The first value that is neither version ends the list, so a second one behind it is
          // not tried.
          if (version != kSnmpVersion1 && version != kSnmpVersion3) break;
          // Only a cleared entry stops the loop. A read without a match also returns -1, so the
          // second version is still tried.
          if (ClearOver(snmp, version, ip, SNMP_FAMILY_IPV4, admin.mailAddress, &answered) == 0) break;
        }
      }
    }
    // IPX requests go out as version 1 only, hence the exclusion in v3-only mode. An IP answer,
    // even one without a match, rules this path out.
    if (ipx[0] != '\0' && !answered && binding.ProtocolMode() != kSnmpModeV3Only)
      ClearOver(snmp, kSnmpVersion1, ipx, SNMP_FAMILY_IPX, admin.mailAddress, &answered);
  }
  return 0;
}

}  // namespace alertcore
