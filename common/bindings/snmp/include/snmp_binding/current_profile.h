// The SNMPv3 part of the settings store's current SNMP profile (the 120 bytes after the
// profile's name), as the window programs hand it to the SNMP manager. prefstore is loaded
// for the call.
#pragma once

#include <string>

#include "snmpbroker/snmpbroker.h"

namespace snmpreq {

// 0, or -1 when prefstore or one of its exports is missing or there is no current profile.
int ReadCurrentSnmpV3Part(SnmpV3Settings* out);

// The full path of the settings store's SNMP profiles file when it exists and this account
// cannot read it (a member of the installation's group whose secrets are kept owner-only,
// for instance); empty otherwise. An SNMP set-up that failed names this file when there is
// one: no network setting would help.
std::string UnreadableSnmpProfileFile();

}  // namespace snmpreq
