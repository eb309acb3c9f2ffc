// The device lists of the console's benchmarks: `count` devices written straight into the
// device list store of an installation, every tenth silent, every twentieth unconfigured
// (link-local, added while the PC had an address), the others answering; half the maker's
// printers, half another vendor's.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "common/device_record.h"
#include "platform/library.h"
#include "platform/test_installation.h"
#include "rosterlib/rosterlib_api.h"

namespace fleetdesk_bench {

// Device n of the list.
inline DeviceRecord MakeRecord(uint32_t n) {
  DeviceRecord r{};
  r.recordNumber = n;
  r.present = 1;
  r.checked = 1;
  r.answered = n % 10 == 0 ? 0 : 1;
  const bool maker = n % 2 == 0;
  r.deviceKind = maker ? kKindMaker : kKindOtherVendor;
  const uint8_t mac[6] = {0x02, 0x1C, 0xE0, static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                          static_cast<uint8_t>(n)};
  std::memcpy(r.macAddress, mac, 6);
  std::snprintf(r.serialNumber, sizeof r.serialNumber, "QPA%07u", n);
  if (n % 20 == 5) {
    std::snprintf(r.ipAddress, sizeof r.ipAddress, "169.254.%u.%u", (n >> 8) & 255, n & 255);
    r.referenceAddress = 0xC0A8010A;
  } else {
    std::snprintf(r.ipAddress, sizeof r.ipAddress, "127.%u.%u.%u", (n >> 16) & 255, (n >> 8) & 255, n & 255);
  }
  std::snprintf(r.nodeName, sizeof r.nodeName, "printer-%05u", n);
  std::snprintf(r.modelName, sizeof r.modelName, maker ? "QP-2040dn" : "LX-710");
  std::snprintf(r.descriptionText, sizeof r.descriptionText,
                maker ? "Quenmar QP-2040dn" : "Nordvik LX-710 Laser Printer");
  std::snprintf(r.firmwareVersion, sizeof r.firmwareVersion, maker ? "2R7_2000.003.012" : "LX710.21.4");
  std::snprintf(r.statusText, sizeof r.statusText, "Ready");
  std::snprintf(r.itemText16, sizeof r.itemText16, "Floor %u", n % 9);
  r.statusCode = 2;
  r.itemValue5019 = 10000 + n;
  r.memorySize = 67108864;
  for (int32_t& level : r.supplyLevels) level = kSupplyNotReported;
  return r;
}

template <class F>
inline F Export(void* module, const char* name) {
  return reinterpret_cast<F>(plat::GetLibraryExport(module, name));
}

inline void WriteList(const plat::TestInstallation& installation, uint32_t count) {
  void* roster = plat::LoadLibraryByName("rosterlib");
  uint8_t opened = 0;
  Export<Open_ListFile_fn>(roster, "Open_ListFile")(1, &opened);
  {
    std::ofstream out(installation.UserFolder() + "tmp.dat", std::ios::binary | std::ios::trunc);
    for (uint32_t n = 1; n <= count; ++n) {
      DeviceRecord r = MakeRecord(n);
      out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
  }
  Export<Close_ListFile_fn>(roster, "Close_ListFile")(1, 1);
  plat::FreeLibraryModule(roster);
}

// A benchmark's main: "--size N" runs one size here; otherwise the header line, then each size
// (the arguments, or 10,000 and 65,534) in a process of its own, so that each size's peak
// memory and caches are its own.
inline int RunSizes(int argc, char** argv, const char* header, int (*run_size)(uint32_t count)) {
  if (argc == 3 && std::strcmp(argv[1], "--size") == 0) {
    return run_size(static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  }
  std::vector<std::string> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(argv[i]);
  if (sizes.empty()) sizes = {"10000", "65534"};
  std::printf("%s\n", header);
  std::fflush(stdout);
  for (const std::string& size : sizes) {
    const pid_t child = fork();
    if (child == 0) {
      execl("/proc/self/exe", argv[0], "--size", size.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "size %s failed\n", size.c_str());
  }
  return 0;
}

}  // namespace fleetdesk_bench
