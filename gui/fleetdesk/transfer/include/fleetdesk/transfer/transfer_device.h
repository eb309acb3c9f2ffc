// The device record that travels through the settings export and import dialogs, and its
// capability query: which data set kinds the device's web interface offers, and its version.
#pragma once

#include <array>
#include <string>

#include "fleetdesk/transfer/data_set_kind.h"

namespace fleetdesk {

enum CapabilityState : int {
  kCapabilitiesRead = 0,
  kCapabilitiesNotQueried = 1,   // the device has no web settings interface
  kCapabilitiesFailed = 2,       // the query failed or has not run
};

inline constexpr char kCapabilitiesPath[] = "/tavrino/capabilities";
inline constexpr char kDefaultApiVersion[] = "3.1";

class ControlImportExportDevice {
 public:
  ControlImportExportDevice() = default;
  ControlImportExportDevice(std::u16string key, std::u16string node_name, std::string address,
                            std::u16string model_name, std::u16string serial_number,
                            bool query_capabilities)
      : key(std::move(key)), nodeName(std::move(node_name)), address(std::move(address)),
        modelName(std::move(model_name)), serialNumber(std::move(serial_number)),
        queryCapabilities(query_capabilities) {}
  virtual ~ControlImportExportDevice() = default;
  ControlImportExportDevice(const ControlImportExportDevice&) = default;
  ControlImportExportDevice& operator=(const ControlImportExportDevice&) = default;

  // Queries "/tavrino/capabilities" (no credentials) and sets the state, flags and version.
  void GetDeviceCapability();
  // Reads a capability reply: 0, or -1 when it is no XML.
  int CapabilitiesXmlParse(const std::string& reply);
  bool Capability(int kind) const { return IsDataSetKind(kind) && capabilities[kind]; }

  std::u16string key;
  std::u16string nodeName;
  std::string address;
  std::u16string modelName;
  std::u16string serialNumber;
  bool queryCapabilities = false;
  int capabilityState = kCapabilitiesFailed;
  std::array<bool, kDataSetKindCount> capabilities{};
  std::string apiVersion = kDefaultApiVersion;
};

}  // namespace fleetdesk
