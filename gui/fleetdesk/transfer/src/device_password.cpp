#include "fleetdesk/transfer/device_password.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "fleetdesk/snmp_access.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

// The print server's plain administrator password object: a SET of the right password is
// accepted, anything else refused.
constexpr const char* kPlainPasswordOid = "1.3.6.1.4.1.3791.2.3.4.1.6.0";
constexpr size_t kLongestAddress = 255;
constexpr int kMostPrompts = 3;
constexpr int kMostUnanswered = 2;
// One attempt waits this long for the device; a silent device costs two of them.
constexpr int kWaitSeconds = 2;

}  // namespace

void WipePassword(std::string* password) {
  std::fill(password->begin(), password->end(), '\0');
  password->clear();
}

int CheckDevicePassword(const char* ipv4, const char* password, const char* /*device_id*/,
                        void* /*reserved*/) {
  if (!IsSnmpReady()) return kPasswordSnmpNotReady;
  if (ipv4 == nullptr || ipv4[0] == '\0' || password == nullptr) return kPasswordError;
  SnmpTarget target;
  target.address = ipv4;
  target.access_mode = kAccessCommunity;
  target.timeout = kWaitSeconds;
  std::vector<SNMPVarBind> records;
  records.emplace_back(kPlainPasswordOid, std::string(password), 4, 1);
  const int result = SnmpSetRequest(target, records, kFamilyIPv4);
  std::fill(std::begin(records[0].value), std::end(records[0].value), 0);
  if (result == 0 && records[0].status == snmpreq::kAnswered) return kPasswordAccepted;
  // The device answered with an error status: it refused the password.
  if (result == 2 || result == 3 || result == 4) return kPasswordWrong;
  if (result == snmpreq::kNotLoaded) return kPasswordNoAnswer;
  return kPasswordError;
}

CConfirmPasswordDlg::CConfirmPasswordDlg(int retry, int several_devices, int /*ignored*/)
    : retry(retry), several_devices(several_devices) {}

CConfirmPasswordDlg::~CConfirmPasswordDlg() { WipePassword(&password); }

void CConfirmPasswordDlg::OnInitDialog() {
  title = winkit::GetCatalogString("PRO000233000");
  explanation = winkit::GetCatalogString(several_devices != 0 ? "PRO000233003"
                                         : retry != 0          ? "PRO000233002"
                                                               : "PRO000233001");
  label = winkit::GetCatalogString("PRO000233004");
  StateChanged();
}

bool CConfirmPasswordDlg::OnOk() {
  if (password.size() > kMaxCharacters) {
    winkit::ShowCatalogMessage("PRO000233005", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  return true;
}

bool QueryDevicePassword(const std::string& ipv4, std::string* password, const std::string& device_id) {
  const std::string address = ipv4.substr(0, kLongestAddress);
  if (address.empty()) {
    winkit::ShowCatalogMessage("MES000010101", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  std::string tried;   // the empty password first, without asking
  int prompts = 0;
  int unanswered = 0;
  for (;;) {
    const int result = CheckDevicePassword(address.c_str(), tried.c_str(), device_id.c_str(), nullptr);
    if (result == kPasswordAccepted) {
      *password = tried;
      WipePassword(&tried);
      return true;
    }
    if (result == kPasswordWrong) {
      if (prompts == kMostPrompts) {
        WipePassword(&tried);
        winkit::ShowCatalogMessage("PRO000000105", winkit::MB_OK | winkit::MB_ICONWARNING);
        return false;
      }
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
