/*
 * Starts and ends the configurator and holds what the rest of the program shares: device ids,
 * their records, the accepted password and the loaded libraries. Startup reads the product
 * settings, opens the message catalog, parses the ids, starts SNMP, reads the records, checks the
 * password and then creates the windows; a failed step ends it with false. The order matters
 * because failures are reported through the catalog and the password check needs the records.
 * Shutdown releases what was opened, judging by flags and null pointers how far startup came.
 */
#include "unitconf/shell/unitconf_app.h"

#include <clocale>

#include "common/message_manager.h"
#include "common/message_viewer.h"
#include "platform/folders.h"
#include "platform/library.h"
#include "platform/files.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/about_dlg.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/device_ids.h"
#include "unitconf/shell/local_system.h"
#include "unitconf/shell/password_check.h"
#include "unitconf/shell/send_multi_setting_dlg.h"
#include "unitconf/shell/snmp_access.h"
#include "unitconf/shell/status_check.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/open_for_person.h"

namespace unitconf {

namespace {

constexpr size_t kLongestSupportAddress = 520;
// A device passed to the program that the device list does not hold.
constexpr char kNotListedMessage[] = "PRO000100170";
// Several devices of which one is of a kind that is configured alone.
constexpr char kNotTogetherMessage[] = "PRO000100171";

// Returns false so that a startup step can show its message and give up in one statement.
bool Fail(const char* message_id) {
  ShowCatalogMessage(message_id, winkit::MB_OK);
  return false;
}

}  // namespace

// The cut is made after the conversion, so the limit counts bytes of the narrow text.
std::string NarrowDeviceId(const std::u16string& device_id) {
  std::string id = plat::FromUtf16(device_id);
  if (id.size() > kDeviceIdLength) id.resize(kDeviceIdLength);
  return id;
}

void OpenDocumentOrUrl(const std::string& target) {
  if (winkit::OpenForPerson(target, winkit::CatalogFailureBox("PRO000000103"))) return;
  ShowCatalogMessage("PRO000000103", winkit::MB_OK);
}

CunitconfApp::CunitconfApp() = default;

CunitconfApp::~CunitconfApp() = default;

// Overrides the defaults that InitInstance has set before. A Timeout of 0 turns the repeated
// password question off, a value up to the limit replaces the minutes, and a larger one is ignored
// so the default stays.
void CunitconfApp::ReadProductSettings() {
  uint32_t value = 0;
  if (plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, "Language ID", &value) ==
      plat::kRegOk) {
    SetCatalogLanguage(static_cast<int>(value));
  }
  if (plat::RegGetDword(plat::Hive::LocalMachine, plat::kProductKey, "Timeout", &value) ==
      plat::kRegOk) {
    if (value == 0) {
      reauthenticationMinutes = 0;
      reauthenticationEnabled = 0;
    } else if (value <= kLongestReauthenticationMinutes) {
      reauthenticationMinutes = static_cast<int32_t>(value);
    }
  }
}

bool CunitconfApp::StartSnmp() {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr || !snmp->LoadSNMPLibrary()) return Fail("PRO000000101");
  if (!StartSnmpSockets()) return Fail("PRO000000100");
  // Set before the next call, so that ExitInstance also closes the sockets when the SNMP startup
  // itself fails.
  snmpStarted_ = true;
  if (snmp->WinSNMPStartupMG() == 0) return Fail("PRO000000100");
  return true;
}

std::vector<std::string> CunitconfApp::NarrowIds() const {
  std::vector<std::string> ids;
  for (const std::u16string& id : deviceIds) ids.push_back(NarrowDeviceId(id));
  return ids;
}

// Returns true once the main window is shown. The catalog is opened early because each later
// failure shows a catalog message.
bool CunitconfApp::InitInstance(const std::string& raw_command_line, ConfiguratorWindows& windows) {
  std::setlocale(LC_CTYPE, "");
  reauthenticationEnabled = 1;
  reauthenticationMinutes = kDefaultReauthenticationMinutes;
  reauthenticationDue = 1;
  ReadProductSettings();
  MessageManager_Init(CatalogLanguage());
  catalogOpen_ = true;
  for (int i = 0; i < kConfiguratorLibraryCount; ++i) {
    // A library that does not load leaves a null entry and does not stop the startup; ExitInstance
    // skips such entries.
    libraries[i] = plat::LoadLibraryByName(kConfiguratorLibraries[i]);
  }
  int newer = 0;
  windowsMajor = GetWindowsMajorVersion(&newer);
  newerWindows = newer;

  deviceIds = ParseDeviceIdCommandLine(raw_command_line);
  if (deviceIds.empty()) return Fail("PRO000000104");
  if (!StartSnmp()) return false;
  // Taken before the read, which erases unknown ids: with 3 asked and 2 left the person is warned
  // and the program goes on with the two.
  const size_t asked = deviceIds.size();
  const int read = ReadDeviceRecords(&deviceIds, &records);
  if (read == kDeviceListUnavailable) return Fail("PRO000000101");
  // An identifier that names no listed device (deleted meanwhile) is said to be so; with
  // none left there is nothing to open.
  if (read < 0) return Fail(kNotListedMessage);
  if (deviceIds.size() < asked) ShowCatalogMessage(kNotListedMessage, winkit::MB_OK | winkit::MB_ICONWARNING);
  if (deviceIds.size() == 1) {
    if (CheckDevicePassword() == 0) return false;
  } else {
    // The password check and the later sends pair ids with records by index, so unequal counts
    // cannot be used.
    if (records.size() != deviceIds.size()) return Fail("PRO000000100");
    for (const DeviceRecord& record : records) {
      // Several devices can be opened together only if all of them are of these two kinds; one
      // other device refuses the whole set.
      if (record.deviceKind != kKindMaker && record.deviceKind != kKindMakerPrintServer) {
        return Fail(kNotTogetherMessage);
      }
    }
    if (CheckDevicePasswords() == 0) return false;
  }
  InitSettingTables();
  if (SettingsEngine* engine = Seam<SettingsEngine>()) engine->LoadOidDataLibrary();
  if (!windows.CreateDocumentWindows()) return false;
  // Only the library's presence counts: it is loaded as a test, released at once, and the resource
  // dialog is offered if that worked.
  if (void* viewer = plat::LoadLibraryByName(kMessageViewerLibrary)) {
    plat::FreeLibraryModule(viewer);
    windows.ShowResourceDialog();
  }
  windows.ShowMainWindow();
  return true;
}

// Undoes the startup in an order that keeps the SNMP library loaded until its cleanup and the
// socket close have run. The flags and pointers are reset on the way, so a second call does not
// release the catalog or the libraries again.
int CunitconfApp::ExitInstance() {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp != nullptr && snmp->IsLoaded()) {
    if (snmpStarted_) {
      snmp->WinSNMPCleanupMG();
      snmp->WinsockClose();
    }
    snmp->FreeSNMPLibrary();
  }
  snmpStarted_ = false;
  if (SettingsEngine* engine = Seam<SettingsEngine>()) {
    engine->DeleteTempFiles();
    engine->FreeOidDataLibraries();
  }
  if (catalogOpen_) MessageManager_Exit();
  catalogOpen_ = false;
  for (void*& library : libraries) {
    if (library != nullptr) plat::FreeLibraryModule(library);
    library = nullptr;
  }
  return 0;
}

// Checks the first device alone. A result of 0 makes InitInstance give up; password and useIpx are
// handed over to be filled in.
int CunitconfApp::CheckDevicePassword() {
  if (deviceIds.empty() || records.empty()) return 0;
  return CheckOneDevicePassword(NarrowDeviceId(deviceIds.front()), records.front(), prompt,
                                &password, &useIpx);
}

int CunitconfApp::CheckDevicePasswords() {
  // One password is kept for all devices, which is why a single password and useIpx pair is passed
  // for the whole set.
  return CheckSeveralDevicePasswords(NarrowIds(), records, prompt, &password, &useIpx);
}

int CunitconfApp::CheckDevicePassword(const std::string& address, int32_t family,
                                      const std::string& device_password,
                                      const std::string& device_key) {
  // The qualified name reaches the free function; unqualified, the name would find this class's
  // own overloads.
  return unitconf::CheckDevicePassword(address, family, device_password, device_key);
}

int CunitconfApp::RunPasswordPrompt(ParentWindow*, std::string* typed) {
  return prompt(false, false, typed);
}

// Blocks until the modal dialog closes. The dialog writes its results into the leaf, so the leaf
// must outlive the call.
int CunitconfApp::RunMultiDeviceItemSend(const std::vector<std::u16string>& device_keys,
                                         const std::vector<DeviceRecord>& device_records,
                                         LeafTreeNode* leaf, int32_t category_id,
                                         const std::string& device_password) {
  CSendMultiSettingDlg dialog(device_keys, device_records, leaf, category_id, device_password,
                              newerWindows);
  return winkit::RunModal(dialog);
}

// The settings file is asked only when the product key is missing altogether. If the key exists
// without a readable Support_URL the result is empty, and OnSupportSite then opens nothing.
std::string CunitconfApp::SupportSiteAddress() const {
  std::string address;
  if (!plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey)) {
    return plat::GetProfileString("Support", "URL", kDefaultSupportSite,
                                  plat::ProgramFolder() + kConfiguratorSettingsFile);
  }
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, "Support_URL", &address) !=
      plat::kRegOk) {
    return "";
  }
  if (address.size() > kLongestSupportAddress) address.resize(kLongestSupportAddress);
  return address;
}

void CunitconfApp::OnSupportSite() {
  const std::string address = SupportSiteAddress();
  if (!address.empty()) OpenDocumentOrUrl(address);
}

void CunitconfApp::OnAppAbout() {
  CAboutDlg about;
  winkit::RunModal(about);
}

}  // namespace unitconf
