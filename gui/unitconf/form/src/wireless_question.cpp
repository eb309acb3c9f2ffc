#include "unitconf/form/wireless_question.h"

#include <cstring>
#include <vector>

#include "common/device_record.h"
#include "common/scoped_library.h"
#include "prefstore/prefstore_api.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/snmp_access.h"
#include "unitconf/shell/unitconf_app.h"

namespace unitconf {

namespace {

constexpr int kPasses = 3;
constexpr int32_t kGetSession = 200;
constexpr int kErrorAnswer = 2;

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

}  // namespace

bool AskWirelessTabSwitch(const DocumentFields& fields) {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr || fields.records.empty() || fields.deviceKeys.empty()) return false;
  int32_t wait = 1;
  {
    ScopedLibrary store("prefstore.dll");
    if (auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings")) get(&wait);
  }
  const DeviceRecord record = fields.records.front();
  const std::string ipv4 = Field(record.ipAddress, sizeof record.ipAddress);
  const std::string ipx = Field(record.ipxAddress, sizeof record.ipxAddress);
  uint8_t profile[kSnmpV3PartSize] = {};
  const bool has_profile = GetCurrentSnmpProfile(profile) == 0;
  std::vector<int32_t> modes;
  if (GetSnmpAccessModes(NarrowDeviceId(fields.deviceKeys.front()), !ipv4.empty(), !ipx.empty(),
                         has_profile ? profile : nullptr, 1, &modes) != 0) {
    return false;
  }
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int32_t mode : modes) {
      std::vector<SNMPVarBind> binds = {SNMPVarBind(kWirelessInterfaceOid, 0, 0),
                                        SNMPVarBind(kWirelessActiveOid, 0, 0)};
      SnmpRequestTarget target;
      target.address = mode == kAccessIpxV1 ? ipx : ipv4;
      target.family = mode == kAccessIpxV1 ? 6 : 2;
      target.version = mode == kAccessV3 ? 3 : 1;
      target.useGivenCommunity = false;
      target.v3 = has_profile ? reinterpret_cast<const SnmpV3Settings*>(profile) : nullptr;
      target.sessionNumber = kGetSession;
      target.wait = wait;
      const int result = snmp->GetRequest(&binds, target);
      if (result == 0) return binds[1].status == 0 && binds[1].integerValue == 1;
      if (result == kErrorAnswer) return false;
    }
  }
  return false;
}

}  // namespace unitconf
