// One step of the device list store as a whole process, for run-process-bench: started cold
// in the installation its environment names (PELORIN_PROGRAM_DIR), it binds the staged
// rosterlib by name as every program does, runs the step once and ends.
//
//   roster_process_bench sort         the list sorted by address from now on
//   roster_process_bench add <n> [phases]  a search: <n> Add_DeviceRecordEx, then the commit
//                                     (with "phases" the time of each part is printed)
//   roster_process_bench list <n>     a committed list of <n> polled devices with texts
//   roster_process_bench found <n>    a committed list of <n> devices as a search leaves
//                                     them: no model yet, never answered a status check
//   roster_process_bench csv          Make_CSVListFile
//   roster_process_bench floor <n>    the file work no search of <n> devices can leave out,
//                                     as bare system calls (see SearchFloor)
//
// Addresses are loopback only (127.x.y.z): a program started on the list sends to them.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "common/device_record.h"
#include "common/user_folder.h"
#include "platform/library.h"
#include "rosterlib/rosterlib_api.h"

namespace {

void* g_library = nullptr;

template <class F>
F Fn(const char* name) {
  return reinterpret_cast<F>(plat::GetLibraryExport(g_library, name));
}

void MacOf(uint32_t n, uint8_t mac[6]) {
  const uint8_t bytes[6] = {0x02, 0x1C, 0xE2, static_cast<uint8_t>(n >> 16),
                            static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  std::memcpy(mac, bytes, 6);
}

std::string AddressOf(uint32_t n) {
  return "127." + std::to_string((n >> 16) & 255) + "." + std::to_string((n >> 8) & 255) + "." +
         std::to_string(n & 255);
}

// A device as a status check leaves it: answered, stamped, with its texts.
DeviceRecord PolledRecord(uint32_t n) {
  DeviceRecord r = {};
  r.recordNumber = n;
  r.present = 1;
  r.answered = 1;
  r.deviceKind = n % 2 == 0 ? kKindMaker : kKindOtherVendor;
  r.checked = 1;
  // A status check answers some hundred devices a second: the stamps move on a second every
  // hundred devices.
  const int32_t second = static_cast<int32_t>(n / 100);
  const int32_t stamp[9] = {second % 60, 3 + second / 60, 2, 2, 0, 126, 5, 1, 0};
  std::memcpy(r.updateTime, stamp, sizeof stamp);
  MacOf(n, r.macAddress);
  std::snprintf(r.serialNumber, sizeof r.serialNumber, "QPA%07u", n);
  std::snprintf(r.ipAddress, sizeof r.ipAddress, "%s", AddressOf(n).c_str());
  std::snprintf(r.nodeName, sizeof r.nodeName, "printer-%05u", n);
  std::snprintf(r.modelName, sizeof r.modelName, "Quenmar QP-2040dn");
  std::snprintf(r.descriptionText, sizeof r.descriptionText, "Quenmar QP-2040dn, FID 2.1");
  std::snprintf(r.statusText, sizeof r.statusText, "Ready");
  std::snprintf(r.itemText16, sizeof r.itemText16, "Floor %u", n % 40);
  std::snprintf(r.itemText5004, sizeof r.itemText5004, "Admin");
  std::snprintf(r.firmwareVersion, sizeof r.firmwareVersion, "2.1.%u", n % 7);
  r.itemValue5019 = 10000 + n;
  r.memorySize = 67108864;
  for (int32_t& level : r.supplyLevels) level = 0x7FFFFFFF;
  return r;
}

int Open() {
  uint8_t opened = 0;
  return Fn<Open_ListFile_fn>("Open_ListFile")(1, &opened);
}

int Commit() { return Fn<Close_ListFile_fn>("Close_ListFile")(1, 1); }

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// With show_phases the time of the adds and of the commit go to standard output.
int Search(uint32_t count, bool show_phases) {
  const auto start = std::chrono::steady_clock::now();
  if (Open() != 0) return 1;
  auto add = Fn<Add_DeviceRecordEx_fn>("Add_DeviceRecordEx");
  for (uint32_t n = 1; n <= count; ++n) {
    uint8_t mac[6];
    MacOf(n, mac);
    if (add(1, mac, AddressOf(n).c_str(), nullptr, 0x7F000001, 1, 1) != 0) return 1;
  }
  const double adds = SecondsSince(start);
  const auto commit_start = std::chrono::steady_clock::now();
  const int result = Commit() == 0 ? 0 : 1;
  if (show_phases) std::printf("adds %.3f s, commit %.3f s\n", adds, SecondsSince(commit_start));
  return result;
}

// A device found by a search and not checked since: its row shows the catalog's texts for
// an unknown model and a device that does not answer.
DeviceRecord FoundRecord(uint32_t n) {
  DeviceRecord r = PolledRecord(n);
  r.answered = 0;
  std::memset(r.updateTime, 0, sizeof r.updateTime);
  std::memset(r.modelName, 0, sizeof r.modelName);
  std::memset(r.statusText, 0, sizeof r.statusText);
  return r;
}

int CommittedList(uint32_t count, DeviceRecord (*record_of)(uint32_t)) {
  if (Open() != 0) return 1;
  {
    std::ofstream out(std::string(Get_UserFolder().GetPath()) + "tmp.dat", std::ios::binary | std::ios::trunc);
    for (uint32_t n = 1; n <= count; ++n) {
      const DeviceRecord r = record_of(n);
      out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    if (!out) return 1;
  }
  return Commit() == 0 ? 0 : 1;
}

// What a search costs the file system at the least, without the store: every add is whole
// in "tmp.dat" when it returns (a process killed after it must not lose the device), so one
// write of one record per add; the commit reads the working list once and writes the
// committed list once, in large blocks; the last user of the library removes the working
// list. Written to files of their own beside the list files.
int SearchFloor(uint32_t count) {
  const std::string folder = Get_UserFolder().GetPath();
  const std::string working = folder + "floor-tmp.dat";
  const std::string committed = folder + "floor-list.dat";
  int fd = open(working.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 1;
  DeviceRecord record = PolledRecord(1);
  bool ok = true;
  for (uint32_t n = 0; n < count && ok; ++n) {
    record.recordNumber = n + 1;
    ok = pwrite(fd, &record, sizeof record, off_t{n} * off_t{sizeof record}) ==
         static_cast<ssize_t>(sizeof record);
  }
  int out = open(committed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ok = ok && out >= 0;
  constexpr size_t kBlock = 256 * sizeof(DeviceRecord);
  std::string block(kBlock, '\0');
  for (off_t at = 0; ok;) {
    ssize_t got = pread(fd, block.data(), kBlock, at);
    if (got <= 0) break;
    ok = pwrite(out, block.data(), static_cast<size_t>(got), at) == got;
    at += got;
  }
  if (out >= 0) close(out);
  close(fd);
  unlink(working.c_str());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string step = argv[1];
  const uint32_t count = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 0;
  if (count > 65534) return 2;
  g_library = plat::LoadLibraryByName("rosterlib");
  if (g_library == nullptr) return 1;
  int result = 2;
  if (step == "sort") result = Fn<Set_SortColumnId_fn>("Set_SortColumnId")(3) == 0 ? 0 : 1;
  if (step == "add") result = Search(count, argc > 3 && std::string(argv[3]) == "phases");
  if (step == "list") result = CommittedList(count, PolledRecord);
  if (step == "found") result = CommittedList(count, FoundRecord);
  if (step == "floor") result = SearchFloor(count);
  if (step == "csv") result = Fn<Make_CSVListFile_fn>("Make_CSVListFile")(0, 0) == 0 ? 0 : 1;
  plat::FreeLibraryModule(g_library);
  return result;
}
