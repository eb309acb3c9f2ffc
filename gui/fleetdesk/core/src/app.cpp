#include "fleetdesk/app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "common/scoped_library.h"
#include "common/message_manager.h"
#include "common/shared_names.h"
#include "debugtrace/qm_dbg_out.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/snmp_access.h"
#include "platform/folders.h"
#include "platform/installation_access.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/window_message.h"
#include "prefstore/prefstore_api.h"
#include "snmp_binding/current_profile.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr const char* kOidDataExports[kOidDataExportCount] = {
    "Get_DevOidDataSize", "Get_DevOidData", "Get_NicOidDataSize",
    "Get_NicOidData",     "Get_SysOidDataSize", "Get_SysOidData",
    "Get_OidType",        "Get_SettingInfoSize", "Get_SettingInfo",
};
constexpr int kSnmpSettingsWaitMs = 3000;
constexpr size_t kTraceBufferSize = 32768;

std::function<void(CfleetdeskApp&)>& MessageIdViewer() {
  static std::function<void(CfleetdeskApp&)> viewer;
  return viewer;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

}  // namespace

CfleetdeskApp::CfleetdeskApp() : settings_(ReadProductSettings()) {
  winkit::SetLanguageId(settings_.language_id);
}

CfleetdeskApp::~CfleetdeskApp() { ReleaseAll(); }

void CfleetdeskApp::SetMessageIdViewer(std::function<void(CfleetdeskApp&)> viewer) {
  MessageIdViewer() = std::move(viewer);
}

bool CfleetdeskApp::BindOidData() {
  if (oid_data_.module != nullptr) return true;
  void* module = plat::LoadLibraryByName("oidcatalog.dll");
  if (module == nullptr) return false;
  void* slots[kOidDataExportCount] = {};
  if (!plat::BindExports(module, kOidDataExports, slots, kOidDataExportCount)) {
    plat::FreeLibraryModule(module);
    return false;
  }
  oid_data_.module = module;
  oid_data_.Get_DevOidDataSize = slots[0];
  oid_data_.Get_DevOidData = slots[1];
  oid_data_.Get_NicOidDataSize = slots[2];
  oid_data_.Get_NicOidData = slots[3];
  oid_data_.Get_SysOidDataSize = slots[4];
  oid_data_.Get_SysOidData = slots[5];
  oid_data_.Get_OidType = reinterpret_cast<decltype(oid_data_.Get_OidType)>(slots[6]);
  oid_data_.Get_SettingInfoSize = slots[7];
  oid_data_.Get_SettingInfo = slots[8];
  return true;
}

// The settings store must serve the SNMP settings: its lock within 3 s, the protocols,
// and the default profile's name in the current language.
bool CfleetdeskApp::CheckSnmpSettings() {
  ScopedLibrary store("prefstore.dll");
  auto protocol = store.Get<PFN_GetSnmpProtocol>("GetSnmpProtocol");
  auto init = store.Get<PFN_InitSetupSnmp>("InitSetupSnmp");
  auto exit = store.Get<PFN_ExitSetupSnmp>("ExitSetupSnmp");
  auto check = store.Get<PFN_CheckSnmpSettingName>("CheckSnmpSettingName");
  if (protocol == nullptr || init == nullptr || exit == nullptr || check == nullptr) return false;
  PrefLockHandle lock = nullptr;
  if (init(kSnmpSettingsWaitMs, &lock) == 0) return false;
  unsigned char v1v2c = 1, v3 = 0;
  protocol(&v1v2c, &v3);
  snmp_v1v2c = v1v2c;
  const bool kept = check() != 0;
  exit(&lock);
  return kept;
}

namespace {

// The box of SNMP components that cannot be started. A desktop user outside the
// installation's group cannot use its locks and settings at all: the box says so beside its
// usual text, with the group and the folders, since no network setting would help.
// A member whose account cannot read the SNMP profiles file is told which file: no network
// setting would help either.
void ShowSnmpStartFailure() {
  if (plat::CallerBelongsToInstallation()) {
    const std::string profiles = snmpreq::UnreadableSnmpProfileFile();
    if (!profiles.empty()) {
      winkit::ShowTextMessage(
          winkit::FormatText(winkit::GetCatalogString("PRO000000114"), {winkit::Widen(profiles)}),
          winkit::MB_OK, "PRO000000114");
      return;
    }
    winkit::ShowCatalogMessage("PRO000000100", winkit::MB_OK);
    return;
  }
  std::string program_folder = plat::ProgramFolder();
  if (program_folder.size() > 1 && program_folder.back() == '/') program_folder.pop_back();
  const std::u16string outside = winkit::FormatText(
      winkit::GetCatalogString("PRO000000113"),
      {winkit::Widen(plat::InstallationGroupName()), winkit::Widen(program_folder),
       winkit::Widen(plat::RuntimeFolder())});
  winkit::ShowTextMessage(winkit::GetCatalogString("PRO000000100") + u"\n\n" + outside,
                          winkit::MB_OK, "PRO000000100");
}

// Another console of the installation runs. One of this account comes to the front and this
// one ends without a word; one of another account (another desktop, another display) is not
// disturbed: this start says whose console runs.
void MeetRunningConsole(uid_t owner) {
  if (owner == static_cast<uid_t>(-1) || owner == geteuid()) {
    plat::PostMessageToClass(names::kConsoleWindowClass, kWmConsoleRestore, 0, 0);
    return;
  }
  winkit::ShowTextMessage(winkit::FormatText(winkit::GetCatalogString("PRO000000120"),
                                             {winkit::Widen(plat::AccountName(owner))}),
                          winkit::MB_OK | winkit::MB_ICONINFORMATION, "PRO000000120");
}

// The first folder of the runtime folder's way to the windows that is not the installation's
// own (another account made it, or may change it); empty when both are.
std::string UnusableWindowsFolder() {
  const std::string runtime = plat::RuntimeFolder();
  for (const std::string& folder : {runtime, runtime + "windows/"})
    if (!plat::EnsureInstallationFolder(folder)) return folder;
  return std::string();
}

// The frame could not be made. Its window endpoint is the usual reason: a console that started
// meanwhile holds it, or the folder of the windows belongs to another account, which the box
// names with its owner. Other reasons end without a word, as before.
void MeetFrameFailure() {
  uid_t owner = static_cast<uid_t>(-1);
  if (plat::FindWindowByClass(names::kConsoleWindowClass, &owner)) {
    MeetRunningConsole(owner);
    return;
  }
  const std::string folder = UnusableWindowsFolder();
  if (folder.empty()) return;
  struct stat st = {};
  const std::string account = lstat(folder.c_str(), &st) == 0 ? plat::AccountName(st.st_uid) : std::string("?");
  winkit::ShowTextMessage(winkit::FormatText(winkit::GetCatalogString("PRO000000121"),
                                             {winkit::Widen(folder), winkit::Widen(account)}),
                          winkit::MB_OK | winkit::MB_ICONERROR, "PRO000000121");
}

}  // namespace

// The framework's own switches: an embedded or automated start shows no splash.
void CfleetdeskApp::ParseCommandLine(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-')) continue;
    const std::string flag = arg.substr(1);
    if (EqualsNoCase(flag, "Embedding") || EqualsNoCase(flag, "Automation")) {
      splash_request = false;
    }
  }
}

bool CfleetdeskApp::InitInstance(ConsoleWindows& windows, const std::vector<std::string>& args) {
  windows_ = &windows;
  // 1. Single instance: the first console comes to the front, this one ends.
  uid_t owner = static_cast<uid_t>(-1);
  if (plat::FindWindowByClass(names::kConsoleWindowClass, &owner)) {
    MeetRunningConsole(owner);
    return false;
  }
  // 2. The installation folder is the working folder from here on; nothing changes it later.
  if (chdir(plat::NativePath(settings_.install_dir).c_str()) != 0) plat::EnterProgramFolder();
  // 3. The OID data of the device data catalog.
  if (!BindOidData()) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return false;
  }
  // 4. The string codec, when present.
  if (string_codec_ == nullptr) string_codec_ = plat::LoadLibraryByName("strcodec.dll");
  // 5. Character classification of the user's locale.
  std::setlocale(LC_CTYPE, "");
  // 6. The settings store's SNMP settings.
  if (!CheckSnmpSettings()) {
    ShowSnmpStartFailure();
    return false;
  }
  // 7. The message catalog in the configured language (the common controls and OLE of the
  //    design have no counterpart here).
  //    A catalog that cannot be shared works from the file.
  MessageManager_Init(settings_.language_id);
  catalog_open_ = true;
  // 8. The profile, the command line, the log-format check, the windows.
  ParseCommandLine(args);
  CheckLogVersion();
  if (!windows.CreateFrame(*this)) {
    MeetFrameFailure();
    return false;
  }
  // 9. The SNMP manager with all its entry points.
  if (!LoadSNMPLibrary()) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return false;
  }
  snmp_bound_ = true;
  if (SnmpEntries()->WinsockStart() == 0) {
    snmp_bound_ = false;
    FreeSNMPLibrary();
    ShowSnmpStartFailure();
    return false;
  }
  // 10. The message-id viewer, when its developer library is present.
  if (void* viewer = plat::LoadLibraryByName("msgviewer.dll")) {
    plat::FreeLibraryModule(viewer);
    if (MessageIdViewer()) MessageIdViewer()(*this);
  }
  // 11. The trace output, when a trace library is installed.
  trace_ = std::make_unique<CQmDbgOutW>();
  if (trace_->Open(u"RED3") == 0) trace_.reset();
  // 12. The main window.
  windows.ShowMainWindow();
  return true;
}

void CfleetdeskApp::ReleaseAll() {
  if (oid_data_.module != nullptr) plat::FreeLibraryModule(oid_data_.module);
  oid_data_ = OidDataBinding{};
  if (string_codec_ != nullptr) plat::FreeLibraryModule(string_codec_);
  string_codec_ = nullptr;
  if (snmp_bound_) {
    if (SnmpEntries() != nullptr) SnmpEntries()->WinsockClose();
    FreeSNMPLibrary();
    snmp_bound_ = false;
  }
  if (catalog_open_) MessageManager_Exit();
  catalog_open_ = false;
  if (trace_) {
    trace_->Close();
    trace_.reset();
    DbgOutW_Close();
  }
}

int CfleetdeskApp::ExitInstance() {
  ReleaseAll();
  return 0;
}

namespace {

// printf into at most 32768 characters (longer output is cut), as 16-bit text.
std::u16string FormatTrace(const char* format, va_list args) {
  std::vector<char> text(kTraceBufferSize);
  std::vsnprintf(text.data(), text.size(), format, args);
  return winkit::Widen(text.data());
}

}  // namespace

void DebugTrace(const CfleetdeskApp& app, uint32_t level, const char* file, int line,
                const char* format, ...) {
  (void)file;
  (void)line;
  if (app.Trace() == nullptr || format == nullptr) return;
  va_list args;
  va_start(args, format);
  const std::u16string text = FormatTrace(format, args);
  va_end(args);
  app.Trace()->TraceWrite(level, u"%s", text.c_str());
}

void DebugDump(const CfleetdeskApp& app, const void* data, uint32_t size, const char* file,
               const char* format, ...) {
  (void)file;
  if (app.Trace() == nullptr || format == nullptr || data == nullptr) return;
  va_list args;
  va_start(args, format);
  const std::u16string caption = FormatTrace(format, args);
  va_end(args);
  app.Trace()->DumpWrite(data, size, u"%s", caption.c_str());
}

std::vector<std::u16string> ProductLines(const ProductTexts& texts) {
  std::vector<std::u16string> lines;
  lines.push_back(winkit::GetCatalogString("PRO000000001") + u" " + winkit::Widen(texts.version));
  lines.push_back(winkit::Widen(texts.copyright));
  if (!texts.oem.empty()) lines.push_back(winkit::Widen(texts.oem));
  lines.push_back(u"");
  for (const std::string& notice : texts.notice) lines.push_back(winkit::Widen(notice));
  return lines;
}

void CAboutDlg::OnInitDialog() {
  app_.texts = ReadProductTexts(app_.texts.oem);
  oem_picture = app_.IsOem();
  ok_text = winkit::GetCatalogString("MES000161110");
}

std::vector<std::u16string> CAboutDlg::Lines() const { return ProductLines(app_.texts); }

}  // namespace fleetdesk
