// The SNMPv3 settings block turned into what net-snmp needs: security level, protocols and
// keys. Pass phrases are turned into master keys here (RFC 3414, A.2) rather than by
// net-snmp, whose helper refuses pass phrases shorter than 8 characters, while the devices'
// factory pass phrase is shorter.
#pragma once

#include "snmpbroker/snmpbroker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace snmpbroker {

struct V3Credentials {
    std::string userName;
    std::string contextName;
    int securityLevel = 0;        // SNMP_SEC_LEVEL_*
    bool sha1 = false;            // authentication hash: SHA-1, else MD5
    bool localizedKeys = false;   // keys are already localized to the agent's engine
    std::vector<uint8_t> authKey; // master key (pass phrase) or localized key
    std::vector<uint8_t> privKey;
};

// 0, or SNMP_RESULT_V3_SETTINGS when the block cannot be used.
int BuildV3Credentials(const SnmpV3Settings& settings, V3Credentials& out);

// True when the block is acceptable for SetSNMPAuthMG.
bool V3SettingsUsable(const SnmpV3Settings& settings);

}  // namespace snmpbroker
