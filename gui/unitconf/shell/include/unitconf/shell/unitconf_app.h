// CunitconfApp: the configurator's application object. It reads the configurator's registry
// values, loads the data libraries, takes the device identifiers from the command line,
// starts the SNMP manager, reads the devices' records, runs the start-up password check and
// then has the window program create the document and its windows; at the end it releases
// all of that again. It is also the ShellServices of the seam (password check, prompt,
// multi-device item send, the identifiers) and owns the Help menu's About box and support
// site. Toolkit-free: the window program supplies its windows through ConfiguratorWindows.
//
// The SNMP wrapper and the settings engine are the installed seams (Seam<SnmpWrapper>,
// Seam<SettingsEngine>); the program installs them before InitInstance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "unitconf/shell/device_password_checks.h"
#include "unitconf/shell/shell_services.h"
#include "winkit/lifetime.h"

namespace unitconf {

// What the window program does for the start-up (the framework's part).
class ConfiguratorWindows {
 public:
  virtual ~ConfiguratorWindows() = default;
  // Creates the document, the main frame and the view; false ends the program silently.
  virtual bool CreateDocumentWindows() = 0;
  // The show-resources dialog, modally, before the main window shows.
  virtual void ShowResourceDialog() = 0;
  virtual void ShowMainWindow() = 0;
};

// The libraries loaded at start-up, in their order.
inline constexpr const char* kConfiguratorLibraries[] = {
    "rosterlib.dll", "prefstore.dll", "opsbridge.dll", "oidcatalog.dll", "jobledger.dll", "textconv.dll"};
inline constexpr int kConfiguratorLibraryCount = 6;

inline constexpr int32_t kDefaultReauthenticationMinutes = 15;
inline constexpr uint32_t kLongestReauthenticationMinutes = 60;

// The windows reach it through a winkit::Guarded reference (winkit/lifetime.h).
class CunitconfApp : public ShellServices, public winkit::Lifetime {
 public:
  CunitconfApp();
  ~CunitconfApp() override;
  CunitconfApp(const CunitconfApp&) = delete;
  CunitconfApp& operator=(const CunitconfApp&) = delete;

  // The start-up in its order; false ends the program (ExitInstance still runs).
  bool InitInstance(const std::string& raw_command_line, ConfiguratorWindows& windows);
  // Releases what InitInstance took, in its order; returns the exit code 0.
  int ExitInstance();

  // The password checks of the one open device and of several: 1 accepted, 0 failed.
  int CheckDevicePassword();
  int CheckDevicePasswords();

  // Help menu: the About box (dialog 100) and the support site ("Support_URL").
  void OnAppAbout();
  void OnSupportSite();
  // The support site's address: "Support_URL" of the product key; without the key the
  // installation's setting (unitconf.ini [Support] URL, our own default).
  std::string SupportSiteAddress() const;

  // ShellServices.
  int CheckDevicePassword(const std::string& address, int32_t family, const std::string& password,
                          const std::string& device_key) override;
  int RunPasswordPrompt(ParentWindow* parent, std::string* password) override;
  int RunMultiDeviceItemSend(const std::vector<std::u16string>& device_keys,
                             const std::vector<DeviceRecord>& records, LeafTreeNode* leaf,
                             int32_t category_id, const std::string& password) override;
  std::vector<std::u16string> StartedDeviceIds() const override { return deviceIds; }

  // The password prompt the checks use (the dialog by default; tests may replace it).
  PasswordPrompt prompt = RunConfirmPasswordPrompt;

  std::vector<std::u16string> deviceIds;
  std::string password;                 // the accepted password
  std::vector<DeviceRecord> records;
  int32_t useIpx = 0;
  void* libraries[kConfiguratorLibraryCount] = {};
  int32_t windowsMajor = 0;
  int32_t newerWindows = 0;
  int32_t reauthenticationEnabled = 0;
  int32_t reauthenticationMinutes = 0;
  int32_t reauthenticationDue = 0;

 private:
  void ReadProductSettings();
  bool StartSnmp();
  std::vector<std::string> NarrowIds() const;

  bool catalogOpen_ = false;
  bool snmpStarted_ = false;
};

// Opens a file or an address through the platform's opener; "PRO000000103" when it cannot.
void OpenDocumentOrUrl(const std::string& target);

// The identifier as the libraries take it: 8-bit text, at most 39 characters.
std::string NarrowDeviceId(const std::u16string& device_id);

}  // namespace unitconf
