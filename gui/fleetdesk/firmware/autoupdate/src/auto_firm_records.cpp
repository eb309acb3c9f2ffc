/*
 * Holds the two flags of a run as atomics and the helpers its dialogs share. ShareContainers
 * copies pointers, so the dialogs of a run work on the same devices, results and categories, and a
 * change made by one is seen by the next.
 */
#include "fleetdesk/firmware/autoupdate/auto_firm_records.h"

#include <atomic>

namespace fleetdesk::autofirm {

namespace {

std::atomic<bool> g_plain_http{false};
std::atomic<bool> g_inspect{false};

}  // namespace

void SetAutoFirmFlags(const AutoFirmFlags& flags) {
  g_plain_http = flags.plain_http;
  g_inspect = flags.inspect;
}

AutoFirmFlags GetAutoFirmFlags() { return {g_plain_http.load(), g_inspect.load()}; }

CAutoFirmLoad::CAutoFirmLoad() : plain_http(GetAutoFirmFlags().plain_http ? 1 : 0) {}

void CAutoFirmLoad::ShareContainers(const CAutoFirmLoad& from) {
  devices = from.devices;
  result_map = from.result_map;
  categories = from.categories;
}

bool HasRefusedPlainPath(const AutoFirmDeviceInfo& device) {
  for (const FirmwareFileInfo& file : device.files) {
    if (file.plain_path_refused) return true;
  }
  return false;
}

bool HasRefusedPlainPath(const std::vector<AutoFirmDeviceInfo>& devices) {
  for (const AutoFirmDeviceInfo& device : devices) {
    if (HasRefusedPlainPath(device)) return true;
  }
  return false;
}

// MAIN comes first and PCLPS second when present, the rest in the map's key order: keys BOOT,
// MAIN, PCLPS give the values of MAIN, PCLPS, BOOT.
FirmwareCategoryList OrderCategories(const std::map<std::string, std::pair<std::string, int32_t>>& per_id) {
  FirmwareCategoryList list;
  for (const char* first : {"MAIN", "PCLPS"}) {
    if (auto it = per_id.find(first); it != per_id.end()) list.push_back(it->second);
  }
  for (const auto& [id, value] : per_id) {
    if (id != "MAIN" && id != "PCLPS") list.push_back(value);
  }
  return list;
}

}  // namespace fleetdesk::autofirm
