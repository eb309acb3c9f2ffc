// Set-up of the pollstat benchmark in an installation (PELORIN_PROGRAM_DIR): makes the device
// list of a simulated fleet through rosterlib's exports and writes the OIDs that a light
// check requests from each device, one request per line, for the snmpget comparison.
//
//   pollstat_bench_setup <fleet.txt> <request-oids-out>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "oidcatalog/oidcatalog_exports.h"
#include "platform/folders.h"
#include "platform/library.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"

namespace {

struct FleetDevice {
  std::string address;
  uint8_t mac[6] = {};
  int kind = 1;
};

std::vector<FleetDevice> ReadFleet(const char* path) {
  std::vector<FleetDevice> devices;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, number, personality, serial, mac, model;
    words >> word;
    if (word != "device") continue;
    FleetDevice d;
    words >> number >> d.address >> personality >> serial >> mac >> model >> d.kind;
    for (int i = 0; i < 6; ++i) d.mac[i] = static_cast<uint8_t>(std::stoi(mac.substr(2 * i, 2), nullptr, 16));
    devices.push_back(d);
  }
  return devices;
}

bool MakeList(void* roster, const std::vector<FleetDevice>& devices) {
  auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster, "Open_ListFile"));
  auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(roster, "Add_DeviceRecord"));
  auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster, "Close_ListFile"));
  if (!open || !add || !close) return false;
  const int32_t owner = plat::CurrentProcessId();
  uint8_t opened = 0;
  if (open(owner, &opened) != 0) return false;
  for (const FleetDevice& d : devices)
    if (add(d.kind == 2 ? 2 : 1, d.mac, d.address.c_str(), nullptr, 0, 0) < 0) return false;
  return close(1, owner) == 0;
}

// The request OIDs of the light list, instances expanded as the poll reads them.
bool WriteRequestOids(void* catalog, const char* path) {
  auto info = reinterpret_cast<Get_OidListInfo_Fn>(plat::GetLibraryExport(catalog, "Get_OidListInfo"));
  auto list = reinterpret_cast<Get_OidList_Fn>(plat::GetLibraryExport(catalog, "Get_OidList"));
  auto dev = reinterpret_cast<Get_DevOidData_Fn>(plat::GetLibraryExport(catalog, "Get_DevOidData"));
  auto nic = reinterpret_cast<Get_NicOidData_Fn>(plat::GetLibraryExport(catalog, "Get_NicOidData"));
  if (!info || !list || !dev || !nic) return false;
  int32_t header[2 + 10] = {};
  if (info(reinterpret_cast<SnmpValueSet*>(header), 5) != 0) return false;
  int count = header[0];
  std::vector<uint8_t> kinds(count);
  std::vector<int32_t> ids(count);
  if (list(kinds.data(), ids.data(), 5) != 0) return false;
  FILE* out = std::fopen(path, "w");
  if (out == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    if (kinds[i] == 0xFF) continue;
    char oid[64] = {};
    int32_t value_kind = 0, levels = 0, third = 0;
    if ((kinds[i] == 0 ? dev : nic)(ids[i], sizeof oid, oid, &value_kind, &levels, &third) != 0) continue;
    if (levels <= 0) {
      std::fprintf(out, "%s\n", oid);
      continue;
    }
    std::string base(oid, std::strrchr(oid, '.') - oid + 1);
    for (int n = 1; n <= levels; ++n) std::fprintf(out, "%s%d\n", base.c_str(), n);
  }
  std::fclose(out);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pollstat_bench_setup <fleet.txt> <request-oids-out>\n");
    return 2;
  }
  plat::EnterProgramFolder();
  std::vector<FleetDevice> devices = ReadFleet(argv[1]);
  void* roster = plat::LoadLibraryByName("rosterlib");
  void* catalog = plat::LoadLibraryByName("oidcatalog");
  if (devices.empty() || roster == nullptr || catalog == nullptr) return 1;
  if (!MakeList(roster, devices)) return 1;
  if (!WriteRequestOids(catalog, argv[2])) return 1;
  std::printf("%zu devices listed\n", devices.size());
  return 0;
}
