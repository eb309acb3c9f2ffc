// Probing one address: each discovery type in turn as one SNMP GET of its four objects,
// until an answer identifies a device. An address that does not answer at all is left after
// the first request (per access), so silent addresses cost one wait each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device_identity.h"
#include "discovery_settings.h"
#include "snmp_binding/snmp_manager_binding.h"

namespace discover {

enum class ProbeOutcome { kSilent, kNotRecognised, kIdentified, kCancelled };

struct ProbeResult {
  ProbeOutcome outcome = ProbeOutcome::kSilent;
  DeviceIdentity identity;
};

// The accesses to try, in order, for the enabled SNMP protocols: community access first and
// SNMPv3 next when both are on.
std::vector<uint16_t> AccessOrder(const SnmpManagerBinding& binding);

class DeviceProber {
 public:
  DeviceProber(const SnmpManagerBinding& binding, const std::vector<DiscoveryType>& types,
               const DiscoverySettings& settings, uint32_t wait_seconds)
      : binding_(binding), types_(types), settings_(settings), wait_seconds_(wait_seconds),
        accesses_(AccessOrder(binding)) {}

  // cancelled() is asked before every request.
  template <class Cancelled>
  ProbeResult Probe(const std::string& address, Cancelled cancelled) const {
    ProbeResult result;
    for (uint16_t access : accesses_) {
      if (cancelled()) return {ProbeOutcome::kCancelled, {}};
      const ProbeOutcome outcome = ProbeWith(access, address, &result.identity, cancelled);
      if (outcome != ProbeOutcome::kSilent) {
        result.outcome = outcome;
        return result;
      }
    }
    return result;
  }

  // The serial number of an identified device: the maker's serial-number object, else the
  // printer MIB's. Empty when neither answers.
  std::string ReadSerial(const std::string& address, uint16_t access) const;

 private:
  template <class Cancelled>
  ProbeOutcome ProbeWith(uint16_t access, const std::string& address, DeviceIdentity* identity,
                         Cancelled cancelled) const {
    bool answered = false;
    for (const DiscoveryType& type : types_) {
      if (cancelled()) return ProbeOutcome::kCancelled;
      OidMessEntry answers[kOidsPerType];
      const int loaded = Request(access, address, type, answers);
      if (loaded == SNMP_RESULT_NO_ANSWER && !answered) return ProbeOutcome::kSilent;
      if (loaded != 0) {
        answered = answered || loaded != SNMP_RESULT_NO_ANSWER;
        continue;
      }
      answered = true;
      if (std::optional<DeviceIdentity> found = IdentifyAnswer(settings_, type, answers)) {
        *identity = *found;
        identity->address = address;
        identity->access = access;
        if (identity->serial.empty()) identity->serial = ReadSerial(address, access);
        return ProbeOutcome::kIdentified;
      }
    }
    return answered ? ProbeOutcome::kNotRecognised : ProbeOutcome::kSilent;
  }

  // One GET of the type's four objects; the normalised load result.
  int Request(uint16_t access, const std::string& address, const DiscoveryType& type,
              OidMessEntry answers[kOidsPerType]) const;
  int RequestOne(uint16_t access, const std::string& address, const char* oid,
                 OidMessEntry* answer) const;

  const SnmpManagerBinding& binding_;
  const std::vector<DiscoveryType>& types_;
  const DiscoverySettings& settings_;
  uint32_t wait_seconds_;
  std::vector<uint16_t> accesses_;
};

}  // namespace discover
