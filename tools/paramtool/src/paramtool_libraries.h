// The libraries a paramtool run binds by name, and the few settings-store and device-list
// calls its preparation makes.
#pragma once

#include <cstdint>
#include <string>

#include "item_catalog.h"
#include "snmp_manager.h"
#include "value_services.h"

namespace paramtool {

class ParamtoolLibraries {
 public:
  ParamtoolLibraries() = default;
  ~ParamtoolLibraries();
  ParamtoolLibraries(const ParamtoolLibraries&) = delete;
  ParamtoolLibraries& operator=(const ParamtoolLibraries&) = delete;

  // Loads snmpbroker, mibsetkit, oidcatalog, prefstore, textconv and rosterlib. false when one
  // of them cannot be loaded (a missing entry point is found out where it is needed).
  bool Load();
  void Unload();

  SnmpManager& snmp() { return snmp_; }
  ItemCatalog& catalog() { return catalog_; }
  const ValueServices& services() const { return services_; }

  // The SNMP time-out in seconds: 0 or above 60 become 1.
  int NetworkTimeout() const;
  // The SNMPv3 part (120 bytes) of the current profile; stays zero when it cannot be read.
  void ReadCurrentProfile(uint8_t profile[120]) const;
  // rosterlib's Get_ConnectVersion with selector 1. false when it fails.
  bool ConnectVersions(const std::string& device_id, const uint8_t profile[120], int32_t* first,
                       int32_t* second) const;

 private:
  SnmpManager snmp_;
  ItemCatalog catalog_;
  ValueServices services_;
  void* mibsetkit_ = nullptr;
  void* prefstore_ = nullptr;
  void* textconv_ = nullptr;
  void* rosterlib_ = nullptr;
};

}  // namespace paramtool
