/*
 * Maps the numeric discovery ids to OID text and says which of them a device may lack.
 * DiscoverySettings::Types drops a type when one of its ids maps to null here.
 */
#include "discovery_oids.h"

#include "common/interface_mac.h"

namespace discover {

const char* DiscoveryOid(int id) {
  switch (id) {
    case 1: return "1.3.6.1.2.1.1.2.0";
    case 2: return common::kFirstInterfaceMacOid;
    case 3: return "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.1.0";
    case 4: return "1.3.6.1.2.1.1.1.0";
    case 5: return "1.3.6.1.2.1.43.5.1.1.17.1";
    case 6: return common::kSecondInterfaceMacOid;
    case 7: return "1.3.6.1.4.1.3791.2.3.4.5.2.12.0";
    case 8: return "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.17.0";
    case 9: return common::kFirstInterfaceTypeOid;
    default: return nullptr;
  }
}

bool IsMacId(int id) {
  return id == kOidIdMac || id == kOidIdSecondMac || id == kOidIdPrintServerMac;
}

bool MayLackObject(int type_number, int id) {
  if (IsMacId(id)) return false;
  // For type 0, ids 3 and 8 must be answered; for type 1 both may be missing.
  const bool maker_by_answer = type_number == 0 || type_number == 3;
  return !(maker_by_answer && (id == kOidIdMakerSerial || id == kOidIdMakerFirmware));
}

}  // namespace discover
