// The dialogs that choose how firmware goes to the selected devices and collect what that
// way needs: the method chooser (dialog 138), the TFTP PUT settings (139) and the TFTP or
// NetWare GET settings (140). The runs themselves are in load_firmware_runs.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

// The ways of a manual firmware load, as bits of the allowed set.
inline constexpr uint32_t kMethodTftpPut = 1;
inline constexpr uint32_t kMethodTftpGet = 2;
inline constexpr uint32_t kMethodNetwareGet = 4;
inline constexpr uint32_t kAllMethods = 7;

inline constexpr int kMaxFirmwarePasswordChars = 64;
inline constexpr int kMaxFirmwareFieldChars = 255;

// One selected device as the command hands it over.
struct LoadFirmwareTarget {
  std::string first_text;   // the list's first column (node name)
  std::string ipv4;
  std::string last_text;    // the list's last column (model name)
  std::string device_id;
};

struct LoadFirmwarePutParams {
  std::string password;
  std::string file;
  ~LoadFirmwarePutParams();
};

struct LoadFirmwareGetParams {
  std::string tftp_server;
  std::string netware_server;
  std::string password;
  std::string file;
  uint32_t method = kMethodTftpGet;
  ~LoadFirmwareGetParams();
};

// The allowed set after a device of that connection type: 0 allows nothing, 1 TFTP PUT, 2
// TFTP PUT and GET, 3 all three; other types do not narrow it.
uint32_t NarrowMethodMask(uint32_t mask, int32_t connection_type);

// The device list of the settings dialogs: node name, address and model, one row each.
winkit::ListState TargetList(const std::vector<LoadFirmwareTarget>& devices);

// Dialog 138: one radio per method, enabled when the allowed set holds it; the first
// allowed one is checked. OK writes the checked method (1, 2 or 4) through the pointer that
// brought the allowed set in.
class CLoadFirmwareSelDlg : public winkit::DialogController {
 public:
  CLoadFirmwareSelDlg(std::vector<LoadFirmwareTarget> devices, uint32_t* mask);
  std::string Kind() const override { return "firmware-method"; }
  void OnInitDialog() override;
  bool OnOk() override;
  // A click on a radio: checks it when enabled, clearing the others.
  void Choose(uint32_t method);

  static constexpr uint32_t kMethods[3] = {kMethodTftpPut, kMethodTftpGet, kMethodNetwareGet};
  std::u16string caption, ok_text, cancel_text;
  std::u16string method_texts[3];
  bool enabled[3] = {};
  uint32_t chosen = 0;
  std::vector<LoadFirmwareTarget> devices;

 private:
  uint32_t* mask_;
};

// What the two settings dialogs share: the device list, the password edit and OK's state.
class FirmwareSettingsDialog : public winkit::DialogController {
 public:
  explicit FirmwareSettingsDialog(const std::vector<LoadFirmwareTarget>& devices);
  ~FirmwareSettingsDialog() override;
  // Any edit changed: OK follows the fields.
  void OnEditChanged();
  virtual bool CanFinish() const = 0;

  std::u16string caption, heading, ok_text, cancel_text, password_label, file_label;
  std::string password, file;
  bool ok_enabled = false;
  winkit::ListState list;
};

// Dialog 139: the local file (OK enabled by it) and the password (may stay empty).
class CLoadFirmwarePUTDlg : public FirmwareSettingsDialog {
 public:
  CLoadFirmwarePUTDlg(const std::vector<LoadFirmwareTarget>& devices, LoadFirmwarePutParams* params);
  std::string Kind() const override { return "firmware-put-settings"; }
  void OnInitDialog() override;
  bool OnOk() override;
  bool CanFinish() const override { return !file.empty(); }
  // Button 1026: a file-open dialog for firmware files; the choice goes into the file edit.
  void OnBrowse();

  std::u16string browse_text;

 private:
  LoadFirmwarePutParams* params_;
};

// Dialog 140 in its TFTP GET (2) or NETWARE GET (4) form: server and file enable OK.
class CLoadFirmwareGetDlg : public FirmwareSettingsDialog {
 public:
  CLoadFirmwareGetDlg(const std::vector<LoadFirmwareTarget>& devices, LoadFirmwareGetParams* params,
                      uint32_t method);
  std::string Kind() const override {
    return method_ == kMethodNetwareGet ? "firmware-get-netware" : "firmware-get-tftp";
  }
  void OnInitDialog() override;
  bool OnOk() override;
  bool CanFinish() const override { return !file.empty() && !server.empty(); }
  uint32_t Method() const { return method_; }

  std::u16string server_label;
  std::string server;

 private:
  LoadFirmwareGetParams* params_;
  uint32_t method_;
};

}  // namespace fleetdesk
