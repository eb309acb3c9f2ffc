/*
 * Works out which SNMP access to try first and which second for a device, by two calls into
 * rosterlib. The IPv4 address is turned into a device id, and the id into the two methods. Both
 * methods start at 0 and are filled in only when both calls succeed, so a result of -1 comes with
 * an empty answer.
 */
#include "device_connect_methods.h"

#include "common/library_utils.h"

namespace prefstore {
namespace {

// The exports are looked up by name, so the compiler cannot compare these types with them; a
// parameter changed here must match the library.
typedef int32_t (*DeviceAddressFromIpFn)(const char* ip_text, char* serial, uint8_t* mac,
                                         char* ipx, uint8_t* kind, uint8_t* found,
                                         uint16_t* read_access, uint16_t* second_access,
                                         char* device_id);
typedef int32_t (*ConnectVersionFn)(const char* key, int32_t* first, int32_t* fallback,
                                    void* profile, uint8_t* flag1, uint8_t* flag2,
                                    uint8_t caller_flag);

constexpr int kDeviceIdSize = 40;
// Like the parameter tool's reads: the access that answered the device's last update is
// tried first.
constexpr uint8_t kUseLastAccess = 1;

}  // namespace

int Get_DeviceConnectMethods(const char* ipv4_address, const void* profile120,
                             ConnectMethods* methods) {
  *methods = ConnectMethods{};
  LibraryModule roster = Load_Library("rosterlib.dll");
  if (roster == nullptr) return -1;
  auto address_from_ip =
      Get_LibraryFunction<DeviceAddressFromIpFn>(roster, "Get_DeviceAddressFromIpAddress");
  auto connect_version = Get_LibraryFunction<ConnectVersionFn>(roster, "Get_ConnectVersion");
  int result = -1;
  if (address_from_ip != nullptr && connect_version != nullptr) {
    uint8_t found = 0;
    char device_id[kDeviceIdSize] = {};
    // A result of 0 or more is not enough: found must be set as well before device_id is used.
    if (address_from_ip(ipv4_address, nullptr, nullptr, nullptr, nullptr, &found, nullptr,
                        nullptr, device_id) >= 0 &&
        found != 0) {
      int32_t first = 0, fallback = 0;
      // The profile is only read by the store: the cast keeps its export's signature.
      if (connect_version(device_id, &first, &fallback, const_cast<void*>(profile120), nullptr,
                          nullptr, kUseLastAccess) >= 0) {
        methods->first = first;
        methods->fallback = fallback;
        result = 0;
      }
    }
  }
  // After a successful load no path returns before this line, so the library is also freed when an
  // export is missing.
  Free_Library(roster);
  return result;
}

}  // namespace prefstore
