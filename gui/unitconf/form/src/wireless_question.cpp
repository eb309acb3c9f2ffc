/*
 * Asks the first device over SNMP for its two wireless values and answers yes when the request
 * succeeds and the second value is good and equals 1. The wait starts at 1 and the preference
 * library may replace it. The access modes are tried in turn, for up to three passes; a missing
 * engine, an empty selection or a failed preparation answers no.
 */
#include "unitconf/form/wireless_question.h"

#include <cstring>
#include <vector>

#include "common/device_record.h"
#include "common/scoped_library.h"
#include "prefstore/prefstore_api.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/device_snmp_access.h"
#include "unitconf/shell/snmp_access.h"
#include "unitconf/shell/unitconf_app.h"

namespace unitconf {

namespace {

constexpr int kPasses = 3;
constexpr int32_t kGetSession = 200;
constexpr int kErrorAnswer = 2;

}  // namespace

bool AskWirelessTabSwitch(const DocumentFields& fields) {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr || fields.records.empty() || fields.deviceKeys.empty()) return false;
  int32_t wait = 1;
  {
    ScopedLibrary store("prefstore.dll");
    if (auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings")) get(&wait);
  }
  DeviceSnmpAccess access;
  if (access.Prepare(fields.records.front(), NarrowDeviceId(fields.deviceKeys.front())) != 0) return false;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int32_t mode : access.modes) {
      std::vector<SNMPVarBind> binds = {SNMPVarBind(kWirelessInterfaceOid, 0, 0),
                                        SNMPVarBind(kWirelessActiveOid, 0, 0)};
      const int result = snmp->GetRequest(&binds, access.Target(mode, kGetSession, wait));
      if (result == 0) return binds[1].status == 0 && binds[1].integerValue == 1;
      // This result ends the search at once, while other failures go on to the next mode: two
      // modes make at most 3 x 2 = 6 requests.
      if (result == kErrorAnswer) return false;
    }
  }
  return false;
}

}  // namespace unitconf
