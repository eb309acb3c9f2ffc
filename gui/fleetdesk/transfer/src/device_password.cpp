/*
 * Finds out over SNMP whether a device accepts a password, and asks the user for one when it does
 * not. QueryDevicePassword loops over CheckDevicePassword, which reads the device's password mode
 * and then either writes the plain password or answers a challenge with a block computed from it.
 * An access plan made per check or step supplies the address, wait, profile and access modes to
 * try. Results from -26 to -21 and -1 generally mean silence and lead to another attempt, while a
 * refusal ends the check at once.
 */
#include "fleetdesk/transfer/device_password.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <cstring>

#include "common/crypted_passwd.h"
#include "common/export_guard.h"
#include "common/scoped_library.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/snmp_access.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr size_t kLongestAddress = 255;
constexpr size_t kLongestDeviceId = 39;
constexpr size_t kConversionBufferSize = 256;
constexpr int kMostPrompts = 3;
constexpr int kMostUnanswered = 2;
constexpr int kPasses = 3;
constexpr int32_t kReadRequest = 200;
constexpr int32_t kWriteRequest = 300;
// Access modes of GetSnmpAccessModes: 0 and 2 community access, 1 SNMPv3.
constexpr int kModeSnmpV3 = 1;

typedef int32_t (*MakeUTF8StringFn)(int32_t charset, const char* text, char* out, int32_t size);

bool IsUnanswered(int result) { return result == -1 || (result >= -26 && result <= -21); }

// Read atomically, because the flag may be set from another thread while a check runs. A null
// pointer means the check cannot be stopped.
bool StopAsked(void* stop) {
  return stop != nullptr && __atomic_load_n(static_cast<uint8_t*>(stop), __ATOMIC_RELAXED) != 0;
}

// The settings store's SNMP wait, read anew for every check; 1 without the store.
int32_t SnmpWait() {
  ScopedLibrary store("prefstore.dll");
  auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings");
  int32_t seconds = 1;
  // A failed call or a value of zero or less also ends as 1, so the requests get a positive wait.
  if (get != nullptr && (get(&seconds) != 0 || seconds <= 0)) seconds = 1;
  return seconds;
}

// The password in the device's character set: UTF-8 when the catalog says the device's
// texts are, else unchanged. Either way at most 255 bytes, as the 256-byte buffer holds.
std::string DevicePasswordText(const std::string& password, const std::string& device_id) {
  std::string unchanged = password.substr(0, kConversionBufferSize - 1);
  ScopedLibrary catalog("oidcatalog.dll");
  auto is_utf8 = catalog.Get<Get_IsUTF8Convert_Fn>("Get_IsUTF8Convert");
  uint8_t flag = 0;
  if (is_utf8 == nullptr || is_utf8(&flag, device_id.substr(0, kLongestDeviceId).c_str()) != 0 || flag == 0) {
    return unchanged;
  }
  ScopedLibrary textconv("textconv.dll");
  auto make = textconv.Get<MakeUTF8StringFn>("MakeUTF8String");
  char out[kConversionBufferSize] = {};
  if (make == nullptr || make(plat::AnsiCodePage(), unchanged.c_str(), out, sizeof out) != 0) return unchanged;
  // strnlen keeps the read inside the buffer even if the conversion left no terminating zero.
  std::string converted(out, strnlen(out, sizeof out));
  std::fill(std::begin(out), std::end(out), 0);
  WipePassword(&unchanged);
  return converted;
}

using AccessPlan = DeviceAccessPlan;

AccessPlan MakePlan(const std::string& address, const std::string& device_id, int32_t wait) {
  return MakeDeviceAccessPlan(address, device_id, wait);
}

SnmpTarget TargetFor(const AccessPlan& plan, int mode, int32_t request_number) {
  return DeviceAccessTarget(plan, mode, request_number);
}

// The check hands its wait on; the write steps called alone read it themselves.
int32_t WaitOfCheck(int32_t wait) { return wait > 0 ? wait : SnmpWait(); }

// Writes the password itself and judges by the reply. Each of the three passes tries every access
// mode of the plan; silence or error 2 moves on to the next mode, error 3 is a refusal, and any
// other error gives up with "no answer".
int PlainStep(const std::string& ipv4, const std::string& password, const std::string& device_id, int32_t wait) {
  const AccessPlan plan = MakePlan(ipv4, device_id, WaitOfCheck(wait));
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int mode : plan.modes) {
      std::vector<SNMPVarBind> set;
      set.emplace_back(kPlainPasswordOid, reinterpret_cast<const uint8_t*>(password.data()),
                       static_cast<int32_t>(password.size()), 0, 0);
      SnmpTarget target = TargetFor(plan, mode, kWriteRequest);
      const int sent = SnmpSetRequest(target, set, kFamilyIPv4);
      // The request holds its own copy of the password, which is overwritten before the result is
      // looked at, so every way out is covered.
      std::fill(std::begin(set[0].value), std::end(set[0].value), 0);
      if (sent == 0) return kPasswordAccepted;
      if (sent == 3) return kPasswordWrong;
      if (IsUnanswered(sent) || sent == 2) continue;
      return kPasswordNoAnswer;
    }
  }
  return kPasswordNoAnswer;
}

// Reads a challenge, computes the block from it and the password, and writes the block back. Both
// requests use the same access mode, and a challenge is used for one write only.
int BlockStep(const std::string& ipv4, const std::string& password, const std::string& device_id, int32_t wait) {
  const AccessPlan plan = MakePlan(ipv4, device_id, WaitOfCheck(wait));
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int mode : plan.modes) {
      std::vector<SNMPVarBind> get;
      get.emplace_back(kPasswordChallengeOid, 0, 0);
      SnmpTarget read = TargetFor(plan, mode, kReadRequest);
      const int got = SnmpGetRequest(read, get, kFamilyIPv4);
      if (IsUnanswered(got)) continue;
      if (got == 3) return kPasswordWrong;
      if (got != 0 || get[0].status != snmpreq::kAnswered) return kPasswordFailed;
      uint8_t challenge[kPasswordChallengeSize] = {};
      // Takes at most the challenge size. A shorter value leaves the remaining bytes at zero, and
      // a negative length copies nothing.
      std::memcpy(challenge, get[0].value,
                  std::min<size_t>(kPasswordChallengeSize, static_cast<size_t>(std::max(0, get[0].valueLength))));
      uint8_t block[kPasswordBlockSize];
      CCryptedPasswd crypted;
      // A UTF-8 form longer than 32 bytes is hashed whole rather than cut or refused.
      if (crypted.MakePasswordBlock(password, challenge, block, kConversionBufferSize) != 1) return kPasswordFailed;
      std::vector<SNMPVarBind> set;
      set.emplace_back(kPasswordBlockOid, block, static_cast<int32_t>(kPasswordBlockSize), 0, 0);
      SnmpTarget write = TargetFor(plan, mode, kWriteRequest);
      const int sent = SnmpSetRequest(write, set, kFamilyIPv4);
      if (sent == 0) return kPasswordAccepted;
      if (sent == 3) return kPasswordWrong;
      if (sent == -1 || sent == 2) continue;   // the next attempt reads a fresh challenge
      return kPasswordNoAnswer;
    }
  }
  return kPasswordNoAnswer;
}

}  // namespace

// The plan has at least one mode in the end: if the lookup fails or returns none, community access
// (0) is used, so the loops over the modes send something.
DeviceAccessPlan MakeDeviceAccessPlan(const std::string& address, const std::string& device_id, int32_t wait) {
  DeviceAccessPlan plan;
  plan.address = address;
  plan.wait = wait;
  plan.has_profile = GetCurrentSnmpProfile(&plan.profile) == 0;
  const std::u16string id = winkit::Widen(device_id.substr(0, kLongestDeviceId));
  if (GetSnmpAccessModes(id, plan.has_profile ? &plan.profile : nullptr, 1, &plan.modes, true, false) != 0 ||
      plan.modes.empty()) {
    plan.modes = {0};
  }
  return plan;
}

SnmpTarget DeviceAccessTarget(const DeviceAccessPlan& plan, int mode, int32_t request_number) {
  SnmpTarget target;
  target.address = plan.address;
  target.access_mode = mode == kModeSnmpV3 ? kAccessSnmpV3 : kAccessCommunity;
  // Points into the plan, so the plan must outlive the target and stay where it is.
  target.v3 = mode == kModeSnmpV3 && plan.has_profile ? &plan.profile : nullptr;
  target.request_number = request_number;
  target.timeout = plan.wait;
  // No retries inside a request, because the callers repeat over passes and modes themselves.
  target.retries = 0;
  return target;
}

int32_t DevicePasswordWait() { return SnmpWait(); }

// Overwritten before clear(), because clear() alone only resets the length and leaves the
// characters in memory.
void WipePassword(std::string* password) {
  std::fill(password->begin(), password->end(), '\0');
  password->clear();
}

int LoginWithPlainPassword(const std::string& ipv4, const std::string& password, const std::string& device_id) {
  // A wait of 0 makes the step read the configured wait itself.
  return PlainStep(ipv4, password, device_id, 0);
}

int LoginWithPasswordBlock(const std::string& ipv4, const std::string& password, const std::string& device_id) {
  return BlockStep(ipv4, password, device_id, 0);
}

// Tries up to three passes over the access modes until one gives an answer, then lets that answer
// choose the login step. The stop flag is looked at before each mode, not inside the login steps,
// so a step under way finishes first. An empty password is valid input, but a null one fails.
int CheckDevicePassword(const char* ipv4, const char* password, const char* device_id, void* stop) {
  return common::GuardExport(kPasswordFailed, [&] {
    if (!IsSnmpReady()) return kPasswordFailed;
    if (ipv4 == nullptr || ipv4[0] == '\0' || password == nullptr) return kPasswordFailed;
    const std::string address(ipv4, strnlen(ipv4, kLongestAddress));
    const std::string id = device_id != nullptr ? device_id : "";
    const int32_t wait = SnmpWait();
    std::string text = DevicePasswordText(password, id);
    const AccessPlan plan = MakePlan(address, id, wait);
    int result = kPasswordNoAnswer;
    // The loop goes on only while the result is "no answer". A login step that ends that way
    // therefore leads to a new pass, which reads the password mode again.
    for (int pass = 0; pass < kPasses && result == kPasswordNoAnswer; ++pass) {
      if (StopAsked(stop)) {
        result = kPasswordStopped;
        break;
      }
      for (int mode : plan.modes) {
        if (StopAsked(stop)) {
          result = kPasswordStopped;
          break;
        }
        std::vector<SNMPVarBind> get;
        get.emplace_back(kPasswordModeOid, 0, 0);
        SnmpTarget target = TargetFor(plan, mode, kReadRequest);
        const int got = SnmpGetRequest(target, get, kFamilyIPv4);
        if (IsUnanswered(got)) continue;
        if (got == 0 && get[0].status == snmpreq::kAnswered) {
          // Mode 1 or higher selects the challenge, 0 or less the plain password.
          result = get[0].integerValue >= 1 ? BlockStep(address, text, id, wait) : PlainStep(address, text, id, wait);
        } else if (got == 2 || got == 0) {
          // No password mode object (an error reply, or SNMPv3's no-such-object answer):
          // the device takes the plain password.
          result = PlainStep(address, text, id, wait);
        } else {
          result = kPasswordFailed;
        }
        // Reached once a mode has answered: the remaining modes are not tried in this pass. Silent
        // modes skip it through the continue above.
        break;
      }
    }
    WipePassword(&text);
    return result;
  });
}

CConfirmPasswordDlg::CConfirmPasswordDlg(int retry, int several_devices, int /*ignored*/)
    : retry(retry), several_devices(several_devices) {}

CConfirmPasswordDlg::~CConfirmPasswordDlg() { WipePassword(&password); }

void CConfirmPasswordDlg::OnInitDialog() {
  title = winkit::GetCatalogString("PRO000120010");
  // A retry takes precedence over the text for several devices.
  if (retry != 0) {
    explanation = winkit::GetCatalogString("PRO000120011");
  } else if (several_devices != 0) {
    explanation = winkit::GetCatalogString("PRO000120012") + u"\n\n" + winkit::GetCatalogString("PRO000120013");
  } else {
    explanation = winkit::GetCatalogString("PRO000120014");
  }
  ok_text = winkit::GetCatalogString("MES000161110");
  cancel_text = winkit::GetCatalogString("MES000161111");
  label.clear();
  StateChanged();
}

bool CConfirmPasswordDlg::OnOk() {
  // Counts UTF-16 units, not bytes, so a password with multi-byte characters is measured by what
  // the user typed.
  if (winkit::Widen(password).size() > kMaxCharacters) {
    const std::u16string limits = winkit::FormatText(winkit::GetCatalogString("PRO000000109"), {0, static_cast<int>(kMaxCharacters)});
    winkit::ShowTextMessage(winkit::GetCatalogString("PRO000000108") + u" " + limits, winkit::MB_OK, "PRO000000108");
    WipePassword(&password);
    StateChanged();
    // Keeps the dialog open with an emptied field for another try.
    return false;
  }
  return true;
}

// Returns true only with an accepted password in *password; on every other way out *password is
// left as it was. With the empty first attempt and three prompts, up to four passwords are tried.
bool QueryDevicePassword(const std::string& ipv4, std::string* password, const std::string& device_id) {
  const std::string address = ipv4.substr(0, kLongestAddress);
  if (address.empty()) {
    winkit::ShowCatalogMessage("MES000010101", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  std::string tried;   // the empty password first, without asking
  int prompts = 0;
  // Counted over the whole call and not reset by a prompt, so the second silent check ends it even
  // if other passwords were tried in between.
  int unanswered = 0;
  for (;;) {
    const int result = CheckDevicePassword(address.c_str(), tried.c_str(), device_id.c_str(), nullptr);
    if (result == kPasswordAccepted) {
      *password = tried;
      WipePassword(&tried);
      return true;
    }
    if (result == kPasswordWrong) {
      // Tested before prompting: the refusal of the third entered password ends the call without a
      // fourth dialog.
      if (prompts == kMostPrompts) {
        WipePassword(&tried);
        winkit::ShowCatalogMessage("PRO000000105", winkit::MB_OK | winkit::MB_ICONWARNING);
        return false;
      }
      // The first prompt uses the neutral explanation, later ones the text for a retry. The dialog
      // lives for one round of the loop, and its destructor wipes the password it held.
      CConfirmPasswordDlg prompt(prompts > 0 ? 1 : 0, 0, 0);
      ++prompts;
      if (winkit::RunModal(prompt) != winkit::IDOK) {
        WipePassword(&tried);
        return false;
      }
      WipePassword(&tried);
      tried = prompt.password;
      continue;
    }
    if (result == kPasswordNoAnswer) {
      // The same password once more, without a new prompt.
      if (++unanswered < kMostUnanswered) continue;
      WipePassword(&tried);
      winkit::ShowCatalogMessage("MES000010101", winkit::MB_OK | winkit::MB_ICONWARNING);
      return false;
    }
    WipePassword(&tried);
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
}

}  // namespace fleetdesk
