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

// kNotSent: no request to the address could be sent (or even prepared), so nothing is known
// of it; kNotRecognised: it answered, but no answer identified a device to add.
enum class ProbeOutcome { kSilent, kNotSent, kNotRecognised, kIdentified, kCancelled };

struct ProbeResult {
  ProbeOutcome outcome = ProbeOutcome::kSilent;
  DeviceIdentity identity;
};

// The accesses to try, in order, for the enabled SNMP protocols: community access first and
// SNMPv3 next when both are on.
std::vector<uint16_t> AccessOrder(const SnmpManagerBinding& binding);

// True for the load results that only an answer of the device gives: its error statuses, an
// answer that could not be read, and the SNMPv3 reports.
bool IsDeviceAnswer(int loaded);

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
    bool not_sent = false;
    for (uint16_t access : accesses_) {
      if (cancelled()) return {ProbeOutcome::kCancelled, {}};
      const ProbeOutcome outcome = ProbeWith(access, address, &result.identity, cancelled);
      if (outcome == ProbeOutcome::kNotSent) {
        not_sent = true;
      } else if (outcome != ProbeOutcome::kSilent) {
        result.outcome = outcome;
        return result;
      }
    }
    result.outcome = not_sent ? ProbeOutcome::kNotSent : ProbeOutcome::kSilent;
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
    bool sent = false;
    for (const DiscoveryType& type : types_) {
      if (cancelled()) return ProbeOutcome::kCancelled;
      OidMessEntry answers[kOidsPerType];
      const int loaded = Request(access, address, type, answers);
      if (loaded == SNMP_RESULT_NO_ANSWER && !answered) return ProbeOutcome::kSilent;
      if (loaded != 0) {
        // A request that could not be sent learnt nothing: it is no answer.
        answered = answered || IsDeviceAnswer(loaded);
        sent = sent || IsDeviceAnswer(loaded) || loaded == SNMP_RESULT_NO_ANSWER;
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
    if (answered) return ProbeOutcome::kNotRecognised;
    return sent ? ProbeOutcome::kSilent : ProbeOutcome::kNotSent;
  }

  // One GET of the type's four objects; the normalised load result. When the device lacks
  // objects that the type can do without, the request is repeated without them and their
  // entries stay empty (type NULL, no value).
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
