/*
 * Checks a device password over SNMP by writing it to the device and reading the outcome from the
 * reply. CheckDevicePassword first asks which scheme the device uses, then hands over to
 * SetProtectedPassword, which answers a challenge, or to SetPlainPassword. All three go through
 * the same plan of access modes and repeat it for up to kPasses passes, moving on when a mode gets
 * no answer. TestSnmpAccess stands apart: it sends one request with the given password as
 * community.
 */
#include "unitconf/shell/password_check.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/crypted_passwd.h"
#include "common/scoped_library.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/snmp_access.h"

namespace unitconf {

namespace {

constexpr size_t kDeviceIdChars = 39;
constexpr int32_t kGetSession = 200;
constexpr int32_t kSetSession = 300;
constexpr int kPasses = 3;
constexpr int32_t kConversionBufferSize = 256;

typedef int32_t (*MakeUTF8StringFn)(int32_t charset, const char* text, char* out, int32_t size);

// The retry wait of the settings store, read anew for every check; 1 without it.
int32_t RetryWait() {
  ScopedLibrary store("prefstore.dll");
  auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings");
  int32_t seconds = 1;
  // A failed call and a wait of zero or less both fall back to 1.
  if (get != nullptr && (get(&seconds) != 0 || seconds <= 0)) seconds = 1;
  return seconds;
}

std::string ShortId(const std::string& device_id) { return device_id.substr(0, kDeviceIdChars); }

// The password as the device keeps it: UTF-8 when the catalog says the device's texts are,
// else unchanged.
std::string DevicePasswordText(const std::string& password, const std::string& device_id) {
  ScopedLibrary catalog("oidcatalog.dll");
  auto is_utf8 = catalog.Get<Get_IsUTF8Convert_Fn>("Get_IsUTF8Convert");
  uint8_t flag = 0;
  if (is_utf8 == nullptr || is_utf8(&flag, ShortId(device_id).c_str()) != 0 || flag == 0) {
    return password;
  }
  ScopedLibrary textconv("textconv.dll");
  auto make = textconv.Get<MakeUTF8StringFn>("MakeUTF8String");
  char out[kConversionBufferSize] = {};
  if (make == nullptr || make(plat::AnsiCodePage(), password.c_str(), out, sizeof out) != 0) {
    return password;
  }
  // The length is bounded by the buffer, so a result that fills it without a closing zero is still
  // read correctly.
  return std::string(out, strnlen(out, sizeof out));
}

// The device's access modes at the address family, with the current profile when there is one.
struct AccessPlan {
  std::vector<int32_t> modes;
  uint8_t profile[kSnmpV3PartSize] = {};
  bool hasProfile = false;
  std::string address;
  int32_t family = 2;
  int32_t wait = 1;
};

// Fills the plan for one check. The profile is fetched before the modes because the choice of
// modes takes it into account.
void MakePlan(const std::string& address, int32_t family, const std::string& device_id,
              AccessPlan* plan) {
  plan->hasProfile = GetCurrentSnmpProfile(plan->profile) == 0;
  GetSnmpAccessModes(ShortId(device_id), family == 2, family == 6,
                     plan->hasProfile ? plan->profile : nullptr, 1, &plan->modes);
  plan->address = address;
  plan->family = family;
  plan->wait = RetryWait();
}

// Builds the target for one request from the plan and one of its modes. A kAccessIpxV1 mode
// overrides the plan's family with 6, and kAccessV3 is the one mode that asks for version 3.
SnmpRequestTarget TargetFor(const AccessPlan& plan, int32_t mode, int32_t session) {
  SnmpRequestTarget target;
  target.address = plan.address;
  target.family = mode == kAccessIpxV1 ? 6 : plan.family;
  target.version = mode == kAccessV3 ? 3 : 1;
  // This points into the plan and does not copy it, so the plan must outlive the target.
  target.v3 = plan.hasProfile ? reinterpret_cast<const SnmpV3Settings*>(plan.profile) : nullptr;
  target.sessionNumber = session;
  target.wait = plan.wait;
  return target;
}

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

}  // namespace

// Fetches a challenge from the device, builds a block from it and the password, and writes that
// block back. If the plan has no modes, nothing is sent and the result is kPasswordNoAnswer.
int SetProtectedPassword(const std::string& address, int32_t family, const std::string& password,
                         const std::string& device_id) {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr) return kPasswordCheckFailed;
  AccessPlan plan;
  MakePlan(address, family, device_id, &plan);
  int result = kPasswordNoAnswer;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int32_t mode : plan.modes) {
      std::vector<SNMPVarBind> get = {SNMPVarBind(kPasswordChallengeOid, 0, 0)};
      const int got = snmp->GetRequest(&get, TargetFor(plan, mode, kGetSession));
      // No answer or a version 3 security failure says nothing about the password, so the next
      // mode gets its turn.
      if (got == -1 || IsSnmpV3SecurityFailure(got)) {
        result = kPasswordNoAnswer;
        continue;
      }
      if (got == 3) return kPasswordRefused;
      if (got != 0) return kPasswordCheckFailed;
      uint8_t challenge[kPasswordChallengeSize] = {};
      // A longer value is cut to the challenge size; a shorter one leaves the remaining bytes
      // zero.
      std::memcpy(challenge, get[0].value,
                  std::min<size_t>(kPasswordChallengeSize, static_cast<size_t>(get[0].valueLength)));
      uint8_t block[kPasswordBlockSize];
      CCryptedPasswd crypted;
      if (crypted.MakePasswordBlock(password, challenge, block) != 1) return kPasswordCheckFailed;
      std::vector<SNMPVarBind> set = {
          SNMPVarBind(kPasswordBlockOid, block, static_cast<int32_t>(kPasswordBlockSize), 0, 0)};
      const int sent = snmp->SetRequest(&set, TargetFor(plan, mode, kSetSession));
      if (sent == 0) return kPasswordAccepted;
      if (sent == 3) return kPasswordRefused;
      // After -1 or 2 the next mode is tried, and it fetches a challenge of its own. Other results
      // end the check here.
      if (sent != -1 && sent != 2) return kPasswordNoAnswer;
      result = kPasswordNoAnswer;
    }
  }
  return result;
}

// Writes the password as it is, with no challenge before it. Acceptance and refusal end the check
// at once, while -1, 2 and version 3 security failures go on to the next mode.
int SetPlainPassword(const std::string& address, int32_t family, const std::string& password,
                     const std::string& device_id) {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr) return kPasswordCheckFailed;
  AccessPlan plan;
  MakePlan(address, family, device_id, &plan);
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int32_t mode : plan.modes) {
      std::vector<SNMPVarBind> set = {SNMPVarBind(kPlainPasswordOid, password, 4, 0)};
      const int sent = snmp->SetRequest(&set, TargetFor(plan, mode, kSetSession));
      if (sent == 0) return kPasswordAccepted;
      if (sent == 3) return kPasswordRefused;
      if (sent == -1 || sent == 2 || IsSnmpV3SecurityFailure(sent)) continue;
      return kPasswordNoAnswer;
    }
  }
  return kPasswordNoAnswer;
}

int CheckDevicePassword(const std::string& address, int32_t family, const std::string& password,
                        const std::string& device_id, const std::atomic<bool>* stop) {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr || !snmp->IsLoaded()) return kPasswordCheckFailed;
  // Converted once here, so both ways of setting the password send the same text.
  const std::string text = DevicePasswordText(password, device_id);
  AccessPlan plan;
  MakePlan(address, family, device_id, &plan);
  int result = kPasswordNoAnswer;
  for (int pass = 0; pass < kPasses; ++pass) {
    if (Stopped(stop)) return kPasswordStopped;
    for (int32_t mode : plan.modes) {
      // Looked at before each request as well as each pass, so with two modes a stop can take
      // effect after one request instead of two.
      if (Stopped(stop)) return kPasswordStopped;
      std::vector<SNMPVarBind> get = {SNMPVarBind(kPasswordSchemeOid, 0, 0)};
      const int got = snmp->GetRequest(&get, TargetFor(plan, mode, kGetSession));
      if (got == 0) {
        // A scheme value of 1 or more selects the challenge method. The chosen function makes its
        // own plan and passes, and its result is final.
        return get[0].integerValue >= 1 ? SetProtectedPassword(address, family, text, device_id)
                                        : SetPlainPassword(address, family, text, device_id);
      }
      // An error reply: the device has no scheme object, so it takes the plain password.
      if (got == 2) return SetPlainPassword(address, family, text, device_id);
      if (got == -1 || IsSnmpV3SecurityFailure(got)) {
        result = kPasswordNoAnswer;
        continue;
      }
      return kPasswordCheckFailed;
    }
  }
  return result;
}

int TestSnmpAccess(const std::string& address, int32_t family, const std::string& password) {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr) return 1;
  SnmpRequestTarget target;
  target.address = address;
  target.family = family;
  target.version = 1;
  target.community = password;
  // Makes the request carry the password as its community; no access plan or profile is used here.
  target.useGivenCommunity = true;
  target.sessionNumber = kGetSession;
  target.wait = RetryWait();
  std::vector<SNMPVarBind> get = {SNMPVarBind(kPrintServerProbeOid, 0, 0)};
  return snmp->GetRequest(&get, target) == 0 ? 0 : 1;
}

}  // namespace unitconf
