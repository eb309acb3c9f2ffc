// Exports of the main settings record.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "alertcore_client.h"
#include "common/export_guard.h"
#include "config_file_manager.h"
#include "config_record_defaults.h"
#include "platform/replace_file.h"
#include "prefstore/prefstore_api.h"
#include "proxy_password_protection.h"
#include "snmp_profile_store.h"

using prefstore::ConfigFileManager;
using prefstore::ConfigFileRecord;

namespace {

// Reads and changes fields of the main settings record for C callers. Plain getters go through
// ReadField and plain setters through WriteField; code that must repair a field or may refuse a
// change uses ConfigFileManager::Access and sets write_back to have the record saved. Exports with
// a held parameter pass the caller's lock handle on, the others work without one. The refresh and
// SNMP exports return 1 for success and 0 for failure, the other field exports 0 and -1. CopyText
// cuts text to fit and needs an out_size of at least 1; strnlen lets it read fields without a
// terminator.
void CopyText(char* out, size_t out_size, const char* field, size_t field_size) {
  const size_t length = std::min(strnlen(field, field_size), out_size - 1);
  std::memcpy(out, field, length);
  out[length] = '\0';
}

// Clearing the whole field first leaves no tail of an older, longer value behind the new text.
// max_chars must be below field_size if the stored text is to keep a terminator.
void StoreText(char* field, size_t field_size, const char* text, size_t max_chars) {
  std::memset(field, 0, field_size);
  std::memcpy(field, text, std::min(std::strlen(text), max_chars));
}

// get runs inside Access on the record itself, so it must copy out what the caller wants. The
// write_back argument is left alone, so a plain read asks for no write.
template <class Getter>
int ReadField(PrefLockHandle* held, Getter get) {
  return ConfigFileManager(held).Access([&](ConfigFileRecord& r, bool&) {
    get(r);
    return 0;
  });
}

// set returns nothing and so cannot refuse the change. A setter with a step that may fail uses
// Access instead, as Set_ProxySettings does.
template <class Setter>
int WriteField(PrefLockHandle* held, Setter set) {
  return ConfigFileManager(held).Update(set);
}

// The 1/0 family reports success as 1.
int AsOneZero(int result) { return result == 0 ? 1 : 0; }

int GetAnotherAgent(PrefLockHandle* held, uint16_t* port, char* address16, unsigned char* on) {
  return ConfigFileManager(held).Access([&](ConfigFileRecord& r, bool& write_back) {
    // A stored port of 0 counts as not set. The default takes its place and is written back, so
    // this read can change the file, even when the caller passes null for port.
    if (r.otherAgentPort == 0) {
      r.otherAgentPort = prefstore::kDefaultAgentPort;
      write_back = true;
    }
    if (port) *port = r.otherAgentPort;
    // address16 takes up to 15 characters and a terminator.
    if (address16) CopyText(address16, 16, r.otherAgentAddress, sizeof r.otherAgentAddress);
    if (on) *on = r.otherAgentOn;
    return 0;
  });
}

int GetNetwork(PrefLockHandle* held, int32_t* seconds) {
  // The test comes before Access because the lambda writes through seconds unchecked.
  if (seconds == nullptr) return -1;
  return ConfigFileManager(held).Access([&](ConfigFileRecord& r, bool& write_back) {
    // 0 counts as not set and is replaced for good. Any other stored value is returned as it is,
    // even one outside the range that Set_NetworkSettings keeps to.
    if (r.networkTimeout == 0) {
      r.networkTimeout = prefstore::kDefaultNetworkTimeout;
      write_back = true;
    }
    *seconds = r.networkTimeout;
    return 0;
  });
}

// The three text buffers must each have 256 bytes, for up to 255 characters and a terminator. With
// a null password the stored one is not revealed at all, so the call cannot fail on it.
int GetProxy(PrefLockHandle* held, unsigned char* use, char* server, uint16_t* port, char* user,
             char* password) {
  return ConfigFileManager(held).Access([&](ConfigFileRecord& r, bool&) {
    if (use) *use = r.useProxy;
    if (server) CopyText(server, 256, r.proxyServer, 255);
    if (port) *port = r.proxyPort;
    if (user) CopyText(user, 256, r.proxyUser, 255);
    if (password) {
      std::string plain;
      const bool revealed = prefstore::RevealProxyPassword(r.proxyPassword, &plain);
      // The copy is made before the result is tested, so the password buffer holds terminated text
      // even when the call then returns -1. The other outputs are filled by that time too.
      CopyText(password, 256, plain.c_str(), plain.size());
      if (!revealed) return -1;
    }
    return 0;
  });
}

}  // namespace

// *needed is set to 1 before the record is read, so a caller that ignores a failed read still sees
// the request as needed. The answer is 1 when any bit of mask is set in the stored mask: with 6
// stored, mask 2 gives 1 and mask 8 gives 0.
PREFSTORE_API int ConfigFileManager_GetAdmPassRequest(PrefLockHandle* held, int32_t mask,
                                                      unsigned char* needed) {
  return common::GuardExport(-1, [&]() -> int {
    if (needed == nullptr) return -1;
    *needed = 1;
    return ReadField(held, [&](const ConfigFileRecord& r) {
      *needed = (r.adminPassRequestMask & mask) != 0 ? 1 : 0;
    });
  });
}

// Replaces the whole mask, so a caller that wants to change one bit must pass the other bits
// along.
PREFSTORE_API int Set_AdminPassRequest(int32_t mask) {
  return common::GuardExport(-1, [&]() -> int {
    return WriteField(nullptr, [&](ConfigFileRecord& r) { r.adminPassRequestMask = mask; });
  });
}

PREFSTORE_API int ConfigFileManager_GetAnotherQMAgentSettings(PrefLockHandle* held, uint16_t* port,
                                                              char* address16,
                                                              unsigned char* enabled) {
  return common::GuardExport(-1, [&]() -> int {
    return GetAnotherAgent(held, port, address16, enabled);
  });
}

// Gives the same answer as ConfigFileManager_GetAnotherQMAgentSettings, but takes the outputs in
// the reverse order.
PREFSTORE_API int Get_AnotherAgentSettings(unsigned char* enabled, char* address16, uint16_t* port) {
  return common::GuardExport(-1, [&]() -> int {
    return GetAnotherAgent(nullptr, port, address16, enabled);
  });
}

PREFSTORE_API int ConfigFileManager_GetDiscoveryType(PrefLockHandle* held, int32_t* type) {
  return common::GuardExport(-1, [&]() -> int {
    if (type == nullptr) return -1;
    return ReadField(held, [&](const ConfigFileRecord& r) { *type = r.discoveryMethod; });
  });
}

// The unnamed first parameter is ignored, here and in Set_DiscoveryMethod.
PREFSTORE_API int Get_DiscoveryMethod(int32_t, int32_t* method) {
  return common::GuardExport(-1, [&]() -> int {
    return ConfigFileManager_GetDiscoveryType(nullptr, method);
  });
}

PREFSTORE_API int Set_DiscoveryMethod(int32_t, int32_t method) {
  return common::GuardExport(-1, [&]() -> int {
    return WriteField(nullptr, [&](ConfigFileRecord& r) { r.discoveryMethod = method; });
  });
}

PREFSTORE_API int ConfigFileManager_GetLastUpdateTime(PrefLockHandle* held, int32_t* time) {
  return common::GuardExport(-1, [&]() -> int {
    if (time == nullptr) return -1;
    return ReadField(held, [&](const ConfigFileRecord& r) { *time = r.lastUpdateTime; });
  });
}

PREFSTORE_API int ConfigFileManager_SetLastUpdateTime(PrefLockHandle* held, int32_t time) {
  return common::GuardExport(-1, [&]() -> int {
    return WriteField(held, [&](ConfigFileRecord& r) { r.lastUpdateTime = time; });
  });
}

PREFSTORE_API int Set_LastUpdateTime(int32_t time) {
  return common::GuardExport(-1, [&]() -> int {
    return ConfigFileManager_SetLastUpdateTime(nullptr, time);
  });
}

PREFSTORE_API int ConfigFileManager_GetNetworkSettings(PrefLockHandle* held, int32_t* seconds) {
  return common::GuardExport(-1, [&]() -> int { return GetNetwork(held, seconds); });
}

PREFSTORE_API int Get_NetworkSettings(int32_t* seconds) {
  return common::GuardExport(-1, [&]() -> int { return GetNetwork(nullptr, seconds); });
}

PREFSTORE_API int Set_NetworkSettings(int32_t seconds) {
  return common::GuardExport(-1, [&]() -> int {
    // A value out of range is replaced rather than refused: 1 and 60 are kept, while 0 and 61
    // store the default and the call can still succeed.
    const int32_t value = (seconds >= 1 && seconds <= 60) ? seconds : prefstore::kDefaultNetworkTimeout;
    return WriteField(nullptr, [&](ConfigFileRecord& r) { r.networkTimeout = value; });
  });
}

PREFSTORE_API int ConfigFileManager_GetProxySettings(PrefLockHandle* held, unsigned char* use,
                                                     char* server256, uint16_t* port,
                                                     char* user256, char* password256) {
  return common::GuardExport(-1, [&]() -> int {
    return GetProxy(held, use, server256, port, user256, password256);
  });
}

PREFSTORE_API int Get_ProxySettings(unsigned char* use, char* server256, uint16_t* port,
                                    char* user256, char* password256) {
  return common::GuardExport(-1, [&]() -> int {
    return GetProxy(nullptr, use, server256, port, user256, password256);
  });
}

// A null server, user or password leaves its field as stored, so a caller can change one of them
// and keep the rest. use is written each time the call succeeds.
PREFSTORE_API int Set_ProxySettings(int32_t use, const char* server, int32_t port, const char* user,
                                    const char* password) {
  return common::GuardExport(-1, [&]() -> int {
    return ConfigFileManager().Access([&](ConfigFileRecord& r, bool& write_back) {
      // The password goes first because it is the only step here that can fail. Leaving at this
      // point keeps the other fields unchanged and write_back unset.
      if (password != nullptr && prefstore::ProtectProxyPassword(password, r.proxyPassword) != 0) {
        return -1;   // never store the password in the clear
      }
      r.useProxy = uint8_t(use);
      if (server) StoreText(r.proxyServer, sizeof r.proxyServer, server, 255);
      if (user) StoreText(r.proxyUser, sizeof r.proxyUser, user, 255);
      // The cast turns a negative port into a number above 65535, so one test covers both ends: -1
      // becomes 4294967295 and the stored port stays. 0 is accepted.
      if (uint32_t(port) < 65536u) r.proxyPort = uint16_t(port);
      write_back = true;
      return 0;
    });
  });
}

PREFSTORE_API int ConfigFileManager_GetSortColumnId(PrefLockHandle* held, unsigned char* id) {
  return common::GuardExport(-1, [&]() -> int {
    if (id == nullptr) return -1;
    return ReadField(held, [&](const ConfigFileRecord& r) { *id = r.sortColumnId; });
  });
}

PREFSTORE_API int ConfigFileManager_SetSortColumnId(PrefLockHandle* held, int32_t id) {
  return common::GuardExport(-1, [&]() -> int {
    // Only the low byte is kept, so 258 is stored as 2.
    return WriteField(held, [&](ConfigFileRecord& r) { r.sortColumnId = uint8_t(id); });
  });
}

PREFSTORE_API int Get_ServerAgentPort(uint16_t* port) {
  return common::GuardExport(-1, [&]() -> int {
    if (port == nullptr) return -1;
    return ReadField(nullptr, [&](const ConfigFileRecord& r) { *port = r.agentServerPort; });
  });
}

PREFSTORE_API int Set_ViewOnlyModeSettings(int32_t value) {
  return common::GuardExport(-1, [&]() -> int {
    return WriteField(nullptr, [&](ConfigFileRecord& r) { r.viewOnlyMode = value; });
  });
}

PREFSTORE_API int Get_IPBroadcastMode(unsigned char* on) {
  return common::GuardExport(-1, [&]() -> int {
    if (on == nullptr) return -1;
    return ReadField(nullptr, [&](const ConfigFileRecord& r) { *on = r.ipBroadcastMode; });
  });
}

PREFSTORE_API int Get_IPXBroadcastMode(unsigned char* on) {
  return common::GuardExport(-1, [&]() -> int {
    if (on == nullptr) return -1;
    return ReadField(nullptr, [&](const ConfigFileRecord& r) { *on = r.ipxBroadcastMode; });
  });
}

// The IP broadcast list also calls this, with 1, when it is given the address for all networks.
PREFSTORE_API int Set_IPBroadcastMode(int32_t on) {
  return common::GuardExport(-1, [&]() -> int {
    return WriteField(nullptr, [&](ConfigFileRecord& r) { r.ipBroadcastMode = uint8_t(on); });
  });
}

// The counterpart for IPX, called in the same way by the IPX broadcast list.
PREFSTORE_API int Set_IPXBroadcastMode(int32_t on) {
  return common::GuardExport(-1, [&]() -> int {
    return WriteField(nullptr, [&](ConfigFileRecord& r) { r.ipxBroadcastMode = uint8_t(on); });
  });
}

PREFSTORE_API int GetAutoRefreshOnOff(unsigned char* on) {
  return common::GuardExport(0, [&]() -> int {
    // In the 1/0 family a null output is answered with 0, the failure value, which is also what
    // GuardExport is given here.
    if (on == nullptr) return 0;
    return AsOneZero(ReadField(nullptr, [&](const ConfigFileRecord& r) { *on = r.autoRefreshOn; }));
  });
}

PREFSTORE_API int SetAutoRefreshOnOff(int32_t on) {
  return common::GuardExport(0, [&]() -> int {
    // The low byte decides: 256 becomes 0 and the test below treats it as off, just as it would be
    // stored.
    const uint8_t flag = uint8_t(on);
    if (flag == 0) {
      // Notifications depend on the automatic refresh: it stays on while they are on.
      bool notifications_on = false;
      // This refusal returns 0, so the caller sees a failure and the stored flag stays. If the
      // query itself fails, the refresh is switched off as asked.
      if (prefstore::QueryNotificationEnable(&notifications_on) == 0 && notifications_on) return 0;
    }
    return AsOneZero(WriteField(nullptr, [&](ConfigFileRecord& r) { r.autoRefreshOn = flag; }));
  });
}

PREFSTORE_API int GetRefreshOnStartUp(unsigned char* on) {
  return common::GuardExport(0, [&]() -> int {
    if (on == nullptr) return 0;
    return AsOneZero(ReadField(nullptr, [&](const ConfigFileRecord& r) { *on = r.refreshOnStartUp; }));
  });
}

PREFSTORE_API int SetRefreshOnStartUp(int32_t on) {
  return common::GuardExport(0, [&]() -> int {
    return AsOneZero(WriteField(nullptr, [&](ConfigFileRecord& r) { r.refreshOnStartUp = uint8_t(on); }));
  });
}

// Both flags come from one read, so they belong to the same state of the record. Either pointer
// may be null.
PREFSTORE_API int GetSnmpProtocol(unsigned char* v1v2c, unsigned char* v3) {
  return common::GuardExport(0, [&]() -> int {
    return AsOneZero(ReadField(nullptr, [&](const ConfigFileRecord& r) {
      if (v1v2c) *v1v2c = r.snmpV1V2cEnabled;
      if (v3) *v3 = r.snmpV3Enabled;
    }));
  });
}

PREFSTORE_API int SetSnmpProtocol(int32_t v1v2c, int32_t v3) {
  return common::GuardExport(0, [&]() -> int {
    return AsOneZero(WriteField(nullptr, [&](ConfigFileRecord& r) {
      r.snmpV1V2cEnabled = uint8_t(v1v2c);
      r.snmpV3Enabled = uint8_t(v3);
    }));
  });
}

PREFSTORE_API int GetSnmpCurrentProfile(uint16_t* index) {
  return common::GuardExport(0, [&]() -> int {
    if (index == nullptr) return 0;
    int16_t count = 0;
    // GetNumOfSnmpProfile belongs to the 1/0 family, so its success is 1, not 0.
    if (GetNumOfSnmpProfile(&count) != 1) return 0;
    return AsOneZero(ConfigFileManager().Access([&](ConfigFileRecord& r, bool&) {
      // A stored index beyond the present profiles is reported as a failure and not corrected:
      // with 2 profiles an index of 1 is returned, while 2 leaves *index untouched.
      if (r.currentSnmpProfile >= count) return -1;
      *index = r.currentSnmpProfile;
      return 0;
    }));
  });
}

PREFSTORE_API int SetSnmpCurrentProfile(int32_t index) {
  return common::GuardExport(0, [&]() -> int {
    int16_t count = 0;
    // When the profiles cannot be counted, a count of 1 leaves 0 as the only index that can be
    // stored.
    if (GetNumOfSnmpProfile(&count) != 1) count = 1;
    // An index out of range selects profile 0 instead of failing: with 3 profiles 2 is kept, while
    // 3 and -1 store 0.
    const uint16_t stored = (index >= 0 && index < count) ? uint16_t(index) : 0;
    return AsOneZero(WriteField(nullptr, [&](ConfigFileRecord& r) { r.currentSnmpProfile = stored; }));
  });
}

PREFSTORE_API int GetTimeLastUpdateDeviceAll(int32_t* time) {
  return common::GuardExport(0, [&]() -> int {
    if (time == nullptr) return 0;
    return AsOneZero(ReadField(nullptr, [&](const ConfigFileRecord& r) { *time = r.lastRefreshAllTime; }));
  });
}

// This time is a field apart from the one that Set_LastUpdateTime writes.
PREFSTORE_API int SetTimeLastUpdateDeviceAll(int32_t time) {
  return common::GuardExport(0, [&]() -> int {
    return AsOneZero(WriteField(nullptr, [&](ConfigFileRecord& r) { r.lastRefreshAllTime = time; }));
  });
}

// Applies fixes to the settings file at path if version is below 1.30. A version without a leading
// number gives -1, and one that is negative or not older gives its major number. After that the
// result is 0 even when the file was left as it was, so 0 does not prove a change.
PREFSTORE_API int UpdateConfigFileToOVPVer130(const char* version, const char* path) {
  return common::GuardExport(-1, [&]() -> int {
    if (version == nullptr) return -1;
    char* end = nullptr;
    const long major = std::strtol(version, &end, 10);
    if (end == version) return -1;
    long minor = 0;
    // The part after the point is read as a whole number, not as a fraction: 1.05 gives 5, and 1.3
    // gives 3 and counts as older than 1.30. Without a point minor stays 0.
    if (*end == '.') minor = std::strtol(end + 1, nullptr, 10);
    if (major < 0) return int(major);
    // 1.30 leaves here with 1 and 2.0 with 2, while 0.45 and 1.29 go on.
    if (minor < 0 || major > 1 || (major == 1 && minor >= 30)) return int(major);
    if (path == nullptr) return 0;

    // The lock is held from the read to the replacement, so another holder cannot change the file
    // in between and have its change overwritten.
    GlobalLockGuard lock(prefstore::kConfigFileLock);
    if (!lock.held()) return 0;
    std::ifstream in(path, std::ios::binary);
    std::string file(std::istreambuf_iterator<char>(in), {});
    ConfigFileRecord record;
    // The memcpy below needs a full record. A file that cannot be opened reads as empty and ends
    // here too.
    if (file.size() < sizeof record) return 0;
    std::memcpy(&record, file.data(), sizeof record);
    // The fixes are applied to this one record format; a file with any other format number is left
    // alone.
    if (record.formatNumber != prefstore::kConfigFormatVer130) return 0;
    prefstore::ApplyVersion130Fixes(&record, int(minor));
    // Only the record at the front is exchanged, byte for byte in the same length, so whatever
    // follows it in the file is kept.
    file.replace(0, sizeof record, reinterpret_cast<const char*>(&record), sizeof record);
    plat::ReplaceFileContents(path, file, plat::FileAccess::kShared);
    return 0;
  });
}
