// CfleetdeskApp: the console's application object. Its constructor reads the product key;
// InitInstance binds what the whole console needs, checks the SNMP settings, opens the
// message catalog, converts the print-log data after a format change, has the window layer
// create the document, the main frame and the view, and shows the main window; ExitInstance
// gives everything back. It also owns About, Check for updates and the support site.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fleetdesk/product_settings.h"
#include "fleetdesk/web_update_launch.h"
#include "oidcatalog/oid_layouts.h"
#include "winkit/dialog_controller.h"
#include "winkit/lifetime.h"

class CQmDbgOutW;

namespace fleetdesk {

class CfleetdeskApp;

// What start-up needs of the windows: the window program gives Qt windows, tests give
// controllers without a screen.
class ConsoleWindows {
 public:
  virtual ~ConsoleWindows() = default;
  // Creates the document, the main frame (its timers start) and the view. false ends the
  // start-up without a message.
  virtual bool CreateFrame(CfleetdeskApp& app) = 0;
  // Shows and paints the main window.
  virtual void ShowMainWindow() = 0;
  // Repaints the main window (the splash went away).
  virtual void RepaintMainWindow() {}
  // Posts WM_CLOSE to the main window.
  virtual void CloseMainWindow() {}
};

// The nine OID-data exports of the device data catalog, bound at start.
struct OidDataBinding {
  void* module = nullptr;
  void* Get_DevOidDataSize = nullptr;
  void* Get_DevOidData = nullptr;
  void* Get_NicOidDataSize = nullptr;
  void* Get_NicOidData = nullptr;
  void* Get_SysOidDataSize = nullptr;
  void* Get_SysOidData = nullptr;
  int32_t (*Get_OidType)(int32_t area, int32_t item_id, OidTypeInfo* info) = nullptr;
  void* Get_SettingInfoSize = nullptr;
  void* Get_SettingInfo = nullptr;
};
inline constexpr int kOidDataExportCount = 9;

// The windows reach it through a winkit::Guarded reference (winkit/lifetime.h).
class CfleetdeskApp : public winkit::Lifetime {
 public:
  // Reads the product key (language, localization, installation folder, switches) and
  // looks for the debug file.
  CfleetdeskApp();
  ~CfleetdeskApp();
  CfleetdeskApp(const CfleetdeskApp&) = delete;
  CfleetdeskApp& operator=(const CfleetdeskApp&) = delete;

  // args: the command line without the program name. true to run the message loop.
  bool InitInstance(ConsoleWindows& windows, const std::vector<std::string>& args);
  int ExitInstance();
  // The print-log format check of start-up.
  void CheckLogVersion();

  // Help menu.
  void OnAppAbout();
  void OnCheckForUpdates();
  void OnSupportSite();

  const ProductSettings& Settings() const { return settings_; }
  ProductSettings& MutableSettings() { return settings_; }
  ProductTexts texts;
  // The first protocol flag of the settings store (1 unless it says otherwise); the
  // preferences dialog rewrites it.
  int snmp_v1v2c = 1;
  // Whether the command line asked for a splash window (yes unless embedded or automated).
  bool splash_request = true;
  bool IsOem() const { return !texts.oem.empty(); }

  const OidDataBinding& OidData() const { return oid_data_; }
  bool SnmpBound() const { return snmp_bound_; }
  CQmDbgOutW* Trace() const { return trace_.get(); }
  ConsoleWindows* Windows() const { return windows_; }

  // Step 10: the message-id viewer, run when its library is present. Set by the area that
  // builds it; nothing runs until then.
  static void SetMessageIdViewer(std::function<void(CfleetdeskApp&)> viewer);
  // Check for updates: the check for program updates, set by the area that builds it;
  // without one the command does nothing.
  static void SetUpdateCheck(UpdateCheck check);

 private:
  bool BindOidData();
  bool CheckSnmpSettings();
  void ParseCommandLine(const std::vector<std::string>& args);
  void ReleaseAll();

  ProductSettings settings_;
  OidDataBinding oid_data_;
  void* string_codec_ = nullptr;
  bool snmp_bound_ = false;
  bool catalog_open_ = false;
  std::unique_ptr<CQmDbgOutW> trace_;
  ConsoleWindows* windows_ = nullptr;
};

// One trace line (formatted into at most 32768 characters) through the application's trace
// output; nothing without one. The source file and line are accepted and not written.
void DebugTrace(const CfleetdeskApp& app, uint32_t level, const char* file, int line,
                const char* format, ...) __attribute__((format(printf, 5, 6)));
// A hex dump of the data with the formatted caption.
void DebugDump(const CfleetdeskApp& app, const void* data, uint32_t size, const char* file,
               const char* format, ...) __attribute__((format(printf, 5, 6)));

// The About dialog (dialog 100): product texts and picture; the view paints them.
class CAboutDlg : public winkit::DialogController {
 public:
  explicit CAboutDlg(CfleetdeskApp& app) : app_(app) {}
  std::string Kind() const override { return "about"; }
  void OnInitDialog() override;
  // The texts painted under the picture, in order ("" for the empty line).
  std::vector<std::u16string> Lines() const;
  std::u16string ok_text;
  bool oem_picture = false;
  CfleetdeskApp& App() { return app_; }

 private:
  CfleetdeskApp& app_;
};

// The lines the splash and About paint: "PRO000000001" and the version, the copyright,
// the OEM line when there is one, an empty line, the three notice lines.
std::vector<std::u16string> ProductLines(const ProductTexts& texts);

// The command line of the update program for a launch record: "/URL:%s /NEW", or
// "/UN:%s /PW: /URL:%s /PXS:%s /PXP:%d" (the password follows on its standard input).
std::string UploaderCommandLine(const WebUpdateLaunchInfo& launch, bool short_form);

}  // namespace fleetdesk
