// The application object's own work besides start-up: the print-log format check and the
// Help menu's About, Check for updates and support site.
#include <string.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/scoped_library.h"
#include "fleetdesk/app.h"

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/logsettings/old_log_notice_dialog.h"
#include "jobledger/log_format_entry.h"
#include "platform/files.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr int kLogVersionSize = 32;
// The maker's support page when the product key is missing.
constexpr char kBuiltInSupportSite[] = "https://support.quenmar.example/pelorin";

UpdateCheck& InstalledUpdateCheck() {
  static UpdateCheck check;
  return check;
}

typedef int32_t (*GetLogVersionFn)(char*, int32_t);
typedef int32_t (*ClearAllLogDeviceFn)();
typedef char (*CheckOldLogDataExistFn)();
typedef int32_t (*DownloadOldVerLogFn)(const char*);
typedef void (*DeleteOldTallyFileFn)();

struct LogFormatExports {
  GetLogVersionFn get_log_version;
  ClearAllLogDeviceFn clear_all_log_device;
  CheckOldLogDataExistFn check_old_log_data_exist;
  DownloadOldVerLogFn download_old_ver_log;
  DeleteOldTallyFileFn delete_old_tally_file;
};

// Offers the backup of the old log data; false when the person kept the backup choice and
// the backup did not reach its file (then nothing may be cleared).
bool BackUpOldLog(const LogFormatExports& log) {
  CNoticeDeleteOldLogDlg notice;
  notice.backup = 1;
  winkit::RunModal(notice);
  if (notice.backup == 0) return true;
  const bool written = !notice.backup_path.empty() &&
                       log.download_old_ver_log(notice.backup_path.c_str()) == 0 &&
                       plat::FileExists(notice.backup_path);
  if (!written) winkit::ShowCatalogMessage("PRO000100053", winkit::MB_OK | winkit::MB_ICONERROR);
  return written;
}

}  // namespace

// The format the installation's print logs were last checked for. It describes the logs,
// which every account of the installation shares, so it lives in the machine hive: a
// desktop user's first start must not take current logs for old ones. A value an earlier
// version kept in the user's own profile still counts until the machine hive has one.
void CfleetdeskApp::CheckLogVersion() {
  std::string stored;
  if (!jobledger::ReadStoredLogFormat(plat::Hive::LocalMachine, &stored))
    jobledger::ReadStoredLogFormat(plat::Hive::CurrentUser, &stored);
  ScopedLibrary module("./jobledger.dll");
  const LogFormatExports log{
      module.Get<GetLogVersionFn>("Get_LogVersion"),
      module.Get<ClearAllLogDeviceFn>("Clear_AllLogDevice"),
      module.Get<CheckOldLogDataExistFn>("CheckOldLogDataExist"),
      module.Get<DownloadOldVerLogFn>("Download_OldVer_Log"),
      module.Get<DeleteOldTallyFileFn>("DeleteOldTallyFile"),
  };
  // All five or none.
  if (!log.get_log_version || !log.clear_all_log_device || !log.check_old_log_data_exist ||
      !log.download_old_ver_log || !log.delete_old_tally_file) {
    return;
  }
  char current[kLogVersionSize] = {};
  if (log.get_log_version(current, kLogVersionSize) == 0 || stored == current) return;
  log.delete_old_tally_file();
  if (log.check_old_log_data_exist() == 1) {
    // A failed backup leaves the logs and the stored version, so the check comes again.
    if (!BackUpOldLog(log)) return;
    log.clear_all_log_device();
    winkit::ShowCatalogMessage("PRO000100052", winkit::MB_OK | winkit::MB_ICONINFORMATION);
  }
  jobledger::StoreLogFormat(current);
}

void CfleetdeskApp::OnAppAbout() {
  CAboutDlg about(*this);
  winkit::RunModal(about);
}

std::string UploaderCommandLine(const WebUpdateLaunchInfo& launch, bool short_form) {
  if (short_form) return "/URL:" + launch.url + " /NEW";
  // "/PW:" carries no value: it tells the update program that the password follows on its
  // standard input.
  return "/UN:" + launch.user_name + " /PW: /URL:" + launch.url + " /PXS:" +
         launch.proxy_server + " /PXP:" + std::to_string(launch.proxy_port);
}

WebUpdateLaunchInfo::~WebUpdateLaunchInfo() {
  if (!password.empty()) explicit_bzero(password.data(), password.size());
}

void CfleetdeskApp::SetUpdateCheck(UpdateCheck check) { InstalledUpdateCheck() = std::move(check); }

void CfleetdeskApp::OnCheckForUpdates() {
  const UpdateCheck check = InstalledUpdateCheck();
  if (!check) return;
  WebUpdateLaunchInfo launch;
  bool silent = false;
  if (check(*this, &launch, &silent) != 1) return;
  const std::vector<std::string> args =
      plat::SplitCommandLine("uploader.exe " + UploaderCommandLine(launch, silent));
  // The password reaches the update program on its standard input (UTF-16LE, no
  // terminator), never on its command line, where every user of the machine could read it.
  std::u16string password = plat::ToUtf16(launch.password);
  std::string input;
  for (char16_t c : password) {
    input += static_cast<char>(c & 0xFF);
    input += static_cast<char>(c >> 8);
  }
  plat::ProcessHandle uploader;
  if (plat::StartProcessWithInput(args, silent ? std::string() : input, &uploader) == 0) {
    plat::ReleaseProcess(&uploader);
  }
  explicit_bzero(input.data(), input.size());
  if (!password.empty()) explicit_bzero(password.data(), password.size() * sizeof(char16_t));
  if (windows_ != nullptr) windows_->CloseMainWindow();
}

void CfleetdeskApp::OnSupportSite() {
  std::string address;
  if (!plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey)) {
    address = kBuiltInSupportSite;
  } else {
    ReadProductText("", "Support_URL", &address);
  }
  if (address.empty()) return;
  OpenWebAddress(address);
}

}  // namespace fleetdesk
