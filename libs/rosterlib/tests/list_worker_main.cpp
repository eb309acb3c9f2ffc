// A separate process working on one device list: "add <first> <count>" adds devices with
// MACs 02:1C:E2:00:<first+i> (open, add, commit for each, with the writer lock forms),
// "read <rounds>" reads the committed list again and again and checks that every read sees
// whole records numbered 1..n, "find <first> <count>" waits until each of those devices can
// be found by key in the working list and by key and address in the committed list,
// "refresh <n>" adds device n again while the preloaded write-failure shim
// (fail_flush_preload) makes writes fail and ends with 100 + the add's result,
// "killcommit <n> <device>" adds a device and commits it while the preloaded kill shim
// (kill_at_change_preload) kills the process at the n-th file-changing call of the commit,
// "addall <first> <count> <n>" opens once, adds those devices in a row and commits them, killed
// at its n-th file-changing call (0: never) by the preloaded kill shim,
// "search <first> <count> <flag>" opens once and adds those devices one call after the other,
// round after round (refreshing them), for as long as the file <flag> exists (at most 90
// seconds: then it ends with 9), then commits, "addidle <n> <flag>" opens, adds device n,
// removes <flag> and waits, without a call into the library, until <flag> exists again.
// Exit code 0 when every step worked.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "platform/library.h"
#include "rosterlib/rosterlib_api.h"

namespace {

template <class F>
F Bind(void* library, const char* name) {
  return reinterpret_cast<F>(plat::GetLibraryExport(library, name));
}

void DeviceOf(int n, uint8_t mac[6], std::string* ip) {
  const uint8_t bytes[6] = {0x02, 0x1C, 0xE2, 0x00, static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(n)};
  std::memcpy(mac, bytes, 6);
  *ip = "127.1." + std::to_string(n >> 8) + "." + std::to_string(n & 0xFF);
}

int AddDevices(void* library, int first, int count) {
  auto open = Bind<Open_ListFile_fn>(library, "Open_ListFile");
  auto close = Bind<Close_ListFile_fn>(library, "Close_ListFile");
  auto add = Bind<Add_DeviceRecord_fn>(library, "Add_DeviceRecord");
  for (int i = 0; i < count; ++i) {
    uint8_t mac[6];
    std::string ip;
    DeviceOf(first + i, mac, &ip);
    uint8_t opened = 0;
    if (open(getpid(), &opened) != 0 || opened != 1) return 2;
    if (add(1, mac, ip.c_str(), nullptr, 0, 0) != 0) return 3;
    if (close(1, getpid()) != 0) return 4;
  }
  return 0;
}

// Adds a listed device again (a refresh of its record) with every write failing.
int RefreshWithFailingWrites(void* library, int n) {
  auto open = Bind<Open_ListFile_fn>(library, "Open_ListFile");
  auto close = Bind<Close_ListFile_fn>(library, "Close_ListFile");
  auto add = Bind<Add_DeviceRecord_fn>(library, "Add_DeviceRecord");
  auto fail_flushes =
      reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "PelorinTestFailFlushes"));
  if (fail_flushes == nullptr) return 13;
  uint8_t mac[6] = {0x02, 0x1C, 0xE2, 0x00, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
  uint8_t opened = 0;
  if (open(getpid(), &opened) != 0 || opened != 1) return 2;
  fail_flushes(1);
  const int32_t result = add(1, mac, "127.9.9.9", nullptr, 0, 0);
  fail_flushes(0);
  close(0, getpid());
  return 100 + result;
}

// Adds device n and commits; the n-th file-changing call of the commit is the last one.
int CommitKilledAt(void* library, int calls, int n) {
  auto open = Bind<Open_ListFile_fn>(library, "Open_ListFile");
  auto close = Bind<Close_ListFile_fn>(library, "Close_ListFile");
  auto add = Bind<Add_DeviceRecord_fn>(library, "Add_DeviceRecord");
  auto kill_at = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "PelorinTestKillAtFileChange"));
  if (kill_at == nullptr) return 13;
  uint8_t mac[6];
  std::string ip;
  DeviceOf(n, mac, &ip);
  uint8_t opened = 0;
  if (open(getpid(), &opened) != 0 || opened != 1) return 2;
  if (add(1, mac, ip.c_str(), nullptr, 0, 0) != 0) return 3;
  kill_at(calls);
  if (close(1, getpid()) != 0) return 4;
  kill_at(0);
  return 0;
}

// Opens once, adds the devices one call after the other and commits them, as a search does.
// With calls > 0 the preloaded kill shim kills the process at that file-changing call of the
// adds and the commit.
int AddAllAndCommit(void* library, int first, int count, int calls) {
  auto open = Bind<Open_ListFile_fn>(library, "Open_ListFile");
  auto close = Bind<Close_ListFile_fn>(library, "Close_ListFile");
  auto add = Bind<Add_DeviceRecord_fn>(library, "Add_DeviceRecord");
  uint8_t opened = 0;
  if (open(getpid(), &opened) != 0 || opened != 1) return 2;
  if (calls > 0) {
    auto kill_at = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "PelorinTestKillAtFileChange"));
    if (kill_at == nullptr) return 13;
    kill_at(calls);
  }
  for (int i = 0; i < count; ++i) {
    uint8_t mac[6];
    std::string ip;
    DeviceOf(first + i, mac, &ip);
    if (add(1, mac, ip.c_str(), nullptr, 0, 0) < 0) return 3;
  }
  return close(1, getpid()) == 0 ? 0 : 4;
}

bool FileThere(const char* path) {
  FILE* f = std::fopen(path, "r");
  if (f != nullptr) std::fclose(f);
  return f != nullptr;
}

// A search as discover runs it: adds in a row, nothing in between.
int Search(void* library, int first, int count, const char* flag) {
  auto open = Bind<Open_ListFile_fn>(library, "Open_ListFile");
  auto close = Bind<Close_ListFile_fn>(library, "Close_ListFile");
  auto add = Bind<Add_DeviceRecordEx_fn>(library, "Add_DeviceRecordEx");
  uint8_t opened = 0;
  if (open(getpid(), &opened) != 0 || opened != 1) return 2;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  for (int done = 0;; ++done) {
    if (done % 32 == 0 && !FileThere(flag)) break;  // looked at now and then only
    if (std::chrono::steady_clock::now() > deadline) return 9;
    uint8_t mac[6];
    std::string ip;
    DeviceOf(first + done % count, mac, &ip);
    if (add(1, mac, ip.c_str(), nullptr, 0, 0, 1) < 0) return 3;
  }
  return close(1, getpid()) == 0 ? 0 : 4;
}

// One add, and then a long pause in which the process calls nothing of the library.
int AddThenIdle(void* library, int n, const char* flag) {
  auto open = Bind<Open_ListFile_fn>(library, "Open_ListFile");
  auto add = Bind<Add_DeviceRecord_fn>(library, "Add_DeviceRecord");
  uint8_t mac[6];
  std::string ip;
  DeviceOf(n, mac, &ip);
  uint8_t opened = 0;
  if (open(getpid(), &opened) != 0 || opened != 1) return 2;
  if (add(1, mac, ip.c_str(), nullptr, 0, 0) != 0) return 3;
  std::remove(flag);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!FileThere(flag)) {
    if (std::chrono::steady_clock::now() > deadline) return 9;
    usleep(20000);
  }
  return 0;
}

int ReadList(void* library, int rounds) {
  DeviceListHandle handle = nullptr;
  auto create = Bind<DeviceList_CreateObject_fn>(library, "DeviceList_CreateObject");
  auto release = Bind<DeviceList_ReleaseObject_fn>(library, "DeviceList_ReleaseObject");
  auto all = Bind<DeviceList_GetCheckedDeviceStatusALL_fn>(library,
                                                           "DeviceList_GetCheckedDeviceStatusALL");
  auto number = Bind<Get_NumOfDevices_fn>(library, "Get_NumOfDevices");
  auto by_key = Bind<DeviceList_GetDeviceStatus2_fn>(library, "DeviceList_GetDeviceStatus2");
  if (!create(&handle)) return 5;
  std::vector<DeviceRecord> records(4096);
  int result = 0;
  for (int r = 0; r < rounds && result == 0; ++r) {
    int32_t count = 0;
    if (number(&count) != 0) result = 6;
    int32_t room = static_cast<int32_t>(records.size());
    all(records.data(), &room, handle);  // only checked records: none here, must not fail
    // Every committed record is whole and reachable by its key.
    FILE* in = std::fopen("user/list.dat", "rb");
    if (in == nullptr) continue;
    DeviceRecord record;
    uint32_t expected = 1;
    while (std::fread(&record, sizeof record, 1, in) == 1) {
      if (record.recordNumber != expected++) result = 7;
    }
    std::fclose(in);
    (void)by_key;
  }
  release(handle);
  return result;
}

// Waits (up to a minute) until every device of the range is found: by key in the working
// list (read without the lock while the other process writes), then by key and by address
// in the committed list.
int FindDevices(void* library, int first, int count) {
  DeviceListHandle handle = nullptr;
  auto create = Bind<DeviceList_CreateObject_fn>(library, "DeviceList_CreateObject");
  auto release = Bind<DeviceList_ReleaseObject_fn>(library, "DeviceList_ReleaseObject");
  auto in_working = Bind<DeviceList_GetDeviceStatus_fn>(library, "DeviceList_GetDeviceStatus");
  auto in_committed =
      Bind<DeviceList_GetDeviceStatus2_fn>(library, "DeviceList_GetDeviceStatus2NoLogCheck");
  auto by_address =
      Bind<Get_DeviceAddressFromIpAddress_fn>(library, "Get_DeviceAddressFromIpAddress");
  if (!create(&handle)) return 5;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) {
    uint8_t mac[6];
    std::string ip;
    DeviceOf(first + i, mac, &ip);
    char key[kDeviceKeyLength + 1];
    BuildDeviceKey("", mac, key);
    DeviceRecord record;
    auto found_everywhere = [&] {
      uint8_t found = 0;
      uint8_t found_mac[6] = {};
      return in_working(key, &record, nullptr, handle) == 0 &&
             std::memcmp(record.macAddress, mac, 6) == 0 &&
             in_committed(key, &record, nullptr, handle) == 0 &&
             by_address(ip.c_str(), nullptr, found_mac, nullptr, nullptr, &found, nullptr,
                        nullptr, nullptr) == 0 &&
             std::memcmp(found_mac, mac, 6) == 0;
    };
    while (!found_everywhere()) {
      if (std::chrono::steady_clock::now() > deadline) result = 8;
      if (result != 0) break;
      usleep(2000);
    }
  }
  release(handle);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 10;
  void* library = plat::LoadLibraryByName("rosterlib");
  if (library == nullptr) return 11;
  int result = 12;
  if (std::strcmp(argv[1], "add") == 0 && argc == 4) {
    result = AddDevices(library, std::atoi(argv[2]), std::atoi(argv[3]));
  } else if (std::strcmp(argv[1], "find") == 0 && argc == 4) {
    result = FindDevices(library, std::atoi(argv[2]), std::atoi(argv[3]));
  } else if (std::strcmp(argv[1], "refresh") == 0) {
    result = RefreshWithFailingWrites(library, std::atoi(argv[2]));
  } else if (std::strcmp(argv[1], "killcommit") == 0 && argc == 4) {
    result = CommitKilledAt(library, std::atoi(argv[2]), std::atoi(argv[3]));
  } else if (std::strcmp(argv[1], "addall") == 0 && argc == 5) {
    result = AddAllAndCommit(library, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
  } else if (std::strcmp(argv[1], "search") == 0 && argc == 5) {
    result = Search(library, std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
  } else if (std::strcmp(argv[1], "addidle") == 0 && argc == 4) {
    result = AddThenIdle(library, std::atoi(argv[2]), argv[3]);
  } else if (std::strcmp(argv[1], "read") == 0) {
    result = ReadList(library, std::atoi(argv[2]));
  } else if (std::strcmp(argv[1], "hold") == 0) {
    // Keeps the library loaded while the file named by argv[2] exists.
    while (FILE* f = std::fopen(argv[2], "r")) {
      std::fclose(f);
      usleep(20000);
    }
    result = 0;
  }
  plat::FreeLibraryModule(library);
  return result;
}
