// Set-up of the pollstat benchmark and demo in an installation (PELORIN_PROGRAM_DIR): makes
// the device list of a simulated fleet through rosterlib's exports and writes the OIDs that a
// light check requests from each device, one request per line, for the snmpget comparison.
// With "--with-silent" the fleet's silent address is listed too, as a device identified once
// (it has a model). "--show" prints the committed list.
//
//   pollstat_bench_setup <fleet.txt> <request-oids-out> [--with-silent]
//   pollstat_bench_setup --show
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/folders.h"
#include "platform/library.h"
#include "platform/process.h"
#include "rosterlib/rosterlib_api.h"

namespace {

// Prepares an installation for a pollstat benchmark in two steps. The fleet file is parsed into
// devices, which go into the device list through rosterlib; then the catalog's list 5 is expanded
// into a text file of request OIDs. The list is made first, and a failure there ends the run
// before any OID is written. The show mode needs neither library: it reads the list file directly.
struct FleetDevice {
  std::string address;
  uint8_t mac[6] = {};
  int kind = 1;
};

constexpr uint8_t kSilentMac[6] = {0x02, 0x00, 0x5E, 0x10, 0x00, 0xFE};

// The first word of a line decides its use: "silent" sets the out parameter, "device" adds an
// entry, and other lines are skipped. With no silent line the parameter is left as it was.
std::vector<FleetDevice> ReadFleet(const char* path, std::string* silent) {
  std::vector<FleetDevice> devices;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word, number, personality, serial, mac, model;
    words >> word;
    if (word == "silent") words >> *silent;
    if (word != "device") continue;
    FleetDevice d;
    // Columns are split at white space, so a field must not contain a space, or those after it
    // shift. Number, personality, serial and model are read only to step over them. A line that
    // ends before the kind keeps the default 1.
    words >> number >> d.address >> personality >> serial >> mac >> model >> d.kind;
    // Needs twelve digits without separators: "02005E..." gives 0x02, 0x00, 0x5E. A text that is
    // too short makes substr or stoi throw.
    for (int i = 0; i < 6; ++i) d.mac[i] = static_cast<uint8_t>(std::stoi(mac.substr(2 * i, 2), nullptr, 16));
    devices.push_back(d);
  }
  return devices;
}

// Marks the silent device as identified once: its model and MAC as if it had answered.
bool IdentifySilentDevice(Update_RecordEx_fn update, const std::string& address) {
  // All 144 positions start as unanswered, with 0xFF as error and kind and -1 as id; only the
  // positions filled below count as read.
  std::vector<int32_t> lengths(144, 0), ids(144, -1);
  std::vector<uint8_t> errors(144, 0xFF), kinds(144, 0xFF);
  std::vector<std::vector<char>> buffers(144, std::vector<char>(256, 0));
  std::vector<char*> values(144);
  // The set holds bare pointers into these buffers, so they must outlive the update call.
  for (int p = 0; p < 144; ++p) values[p] = buffers[p].data();
  // Fills one position across the parallel arrays; error 0 marks it as answered. The length is not
  // checked against the 256-byte buffer.
  auto answer = [&](int p, uint8_t kind, int32_t id, const void* bytes, int32_t length) {
    kinds[p] = kind;
    ids[p] = id;
    errors[p] = 0;
    lengths[p] = length;
    std::memcpy(buffers[p].data(), bytes, static_cast<size_t>(length));
  };
  answer(1, 1, 4, kSilentMac, 6);              // interface MAC
  // 9 is the length of the name without its terminator; the zero-filled buffer still ends the
  // text.
  answer(23, 0, 5079, "QP-2040dn", 9);         // model name
  SnmpValueSet set{144, 255, lengths.data(), errors.data(), kinds.data(), ids.data(), values.data()};
  return update(1, 1, "", kSilentMac, address.c_str(), "", &set, 0, nullptr, nullptr, nullptr, 2, 0) == 0;
}

bool MakeList(void* roster, const std::vector<FleetDevice>& devices, const std::string& silent) {
  auto open = reinterpret_cast<Open_ListFile_fn>(plat::GetLibraryExport(roster, "Open_ListFile"));
  auto add = reinterpret_cast<Add_DeviceRecord_fn>(plat::GetLibraryExport(roster, "Add_DeviceRecord"));
  auto update = reinterpret_cast<Update_RecordEx_fn>(plat::GetLibraryExport(roster, "Update_RecordEx"));
  auto close = reinterpret_cast<Close_ListFile_fn>(plat::GetLibraryExport(roster, "Close_ListFile"));
  // All four exports are checked before the list is opened, so a missing one leaves the list
  // untouched.
  if (!open || !add || !update || !close) return false;
  // Open and close are given the same owner, this process's id.
  const int32_t owner = plat::CurrentProcessId();
  uint8_t opened = 0;
  if (open(owner, &opened) != 0) return false;
  // Kind 2 is passed on as 2 and any other kind as 1. A negative result means the device was not
  // added.
  for (const FleetDevice& d : devices)
    if (add(d.kind == 2 ? 2 : 1, d.mac, d.address.c_str(), nullptr, 0, 0) < 0) return false;
  if (!silent.empty()) {
    if (add(1, kSilentMac, silent.c_str(), nullptr, 0, 0) < 0) return false;
    if (!IdentifySilentDevice(update, silent)) return false;
  }
  return close(1, owner) == 0;
}

// A record's text may fill its whole array with no terminator, so the length is bounded by the
// array size.
std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// One line per record of list.dat: address, answered, model, serial, status.
int ShowList() {
  FILE* f = std::fopen("user/list.dat", "rb");
  if (f == nullptr) return 1;
  DeviceRecord r;
  std::printf("%-16s %-9s %-24s %-12s %s\n", "address", "answered", "model", "serial", "status");
  // Only whole records are printed; an incomplete one at the end stops the loop.
  while (std::fread(&r, sizeof r, 1, f) == 1) {
    std::printf("%-16s %-9s %-24s %-12s %s\n", Field(r.ipAddress, sizeof r.ipAddress).c_str(),
                r.answered ? "yes" : "NO", Field(r.modelName, sizeof r.modelName).c_str(),
                Field(r.serialNumber, sizeof r.serialNumber).c_str(),
                Field(r.statusText, sizeof r.statusText).c_str());
  }
  std::fclose(f);
  return 0;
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
  // The first call gives the number of entries, which sizes both arrays that the second call
  // fills.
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
    // Kind 0 is looked up among the device OIDs, any other among the NIC OIDs. An entry whose
    // lookup fails is left out and the rest still go on.
    if ((kinds[i] == 0 ? dev : nic)(ids[i], sizeof oid, oid, &value_kind, &levels, &third) != 0) continue;
    if (levels <= 0) {
      std::fprintf(out, "%s\n", oid);
      continue;
    }
    // Keeps the text up to and including the last dot, so an OID ending in .3.0 with 2 levels is
    // written as .3.1 and .3.2. Without levels it is written unchanged above.
    std::string base(oid, std::strrchr(oid, '.') - oid + 1);
    for (int n = 1; n <= levels; ++n) std::fprintf(out, "%s%d\n", base.c_str(), n);
  }
  std::fclose(out);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  if (argc == 2 && std::strcmp(argv[1], "--show") == 0) return ShowList();
  // The flag counts only as the third argument; four words with any other ending fall through to
  // the usage text.
  const bool with_silent = argc == 4 && std::strcmp(argv[3], "--with-silent") == 0;
  if (argc != 3 && !with_silent) {
    std::fprintf(stderr, "usage: pollstat_bench_setup <fleet.txt> <request-oids-out> [--with-silent] | --show\n");
    return 2;
  }
  std::string silent;
  std::vector<FleetDevice> devices = ReadFleet(argv[1], &silent);
  // ReadFleet picks up the silent address whenever the file has one; clearing it keeps that device
  // out of the list.
  if (!with_silent) silent.clear();
  void* roster = plat::LoadLibraryByName("rosterlib");
  void* catalog = plat::LoadLibraryByName("oidcatalog");
  if (devices.empty() || roster == nullptr || catalog == nullptr) return 1;
  if (!MakeList(roster, devices, silent)) return 1;
  if (!WriteRequestOids(catalog, argv[2])) return 1;
  // The count covers the fleet's devices only, not the silent one.
  std::printf("%zu devices listed\n", devices.size());
  return 0;
}
