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

// A GET entry for the object (type NULL, no value).
void PrepareGet(OidMessEntry* entry, const char* oid);

// The positions (ascending) of the objects a noSuchName answer says the device lacks: those
// an SNMPv2c or SNMPv3 answer marks as missing, else the one an SNMPv1 error reply names
// (error_index, 1-based; 0 when unknown).
std::vector<int> LackingPositions(const OidMessEntry* entries, int count, bool v3, int error_index);

// After an answer that says the device lacks the objects at `lacking` (positions in the
// request), the request of the type is repeated without them, as net-snmp's tools do, while
// the type can identify a device without them. True (and *asked, the positions of the
// type's four objects still asked, narrowed) when it is to be repeated.
bool NarrowRequest(const DiscoveryType& type, const std::vector<int>& lacking, std::vector<int>* asked);

// A serial-number answer as text; empty when it is none.
std::string SerialText(const OidMessEntry& answer);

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

  const std::vector<DiscoveryType>& Types() const { return types_; }
  const DiscoverySettings& Settings() const { return settings_; }
  const std::vector<uint16_t>& Accesses() const { return accesses_; }
  const SnmpManagerBinding& Binding() const { return binding_; }

  // The serial number of an identified device: the maker's serial-number object, else the
  // printer MIB's. Empty when neither answers.
  std::string ReadSerial(const std::string& address, uint16_t access) const;

  // One access of a probe: every discovery type in turn until one identifies the device.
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

 private:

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
