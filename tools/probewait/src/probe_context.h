// What a probewait test works with: the bound libraries, the device's record and address
// texts, the read and write access-mode lists and the SNMP settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "access_modes.h"
#include "common/device_record.h"
#include "devicelist/device_list_binding.h"
#include "item_catalog.h"
#include "probe_options.h"
#include "snmp_manager.h"

namespace probewait {

enum ProbeExit {
  kExitDone = 0,
  kExitNoAnswer = -1,
  kExitBadCommandLine = -3,
  kExitLibraryMissing = -4,
  kExitNotListed = -5,
  kExitFileOpen = -6,
  kExitTimedOut = -7,
  kExitTestRunning = -8,
  kExitSearchRefused = -9,
  kExitFailure = -99,
};

class ProbeContext {
 public:
  ProbeContext() = default;
  ~ProbeContext();
  ProbeContext(const ProbeContext&) = delete;
  ProbeContext& operator=(const ProbeContext&) = delete;

  // Binds every library and entry point and starts the SNMP manager: kExitDone or
  // kExitLibraryMissing.
  int Bind();
  // Reads the device's record and builds the lists: kExitDone or kExitNotListed.
  int LoadDevice(const std::string& device_id);

  paramtool::SnmpManager snmp;
  paramtool::ItemCatalog catalog;
  paramtool::Communities communities;
  DeviceRecord record = {};
  std::string ipv4;
  std::string ipx;
  uint8_t profile[120] = {};
  int snmpTimeoutSeconds = 1;
  paramtool::AccessModes readModes;
  paramtool::AccessModes writeModes;

 private:
  void* prefstore_ = nullptr;
  void* rosterlib_ = nullptr;
  std::unique_ptr<DeviceListBinding> devices_;
  bool started_ = false;
};

}  // namespace probewait
