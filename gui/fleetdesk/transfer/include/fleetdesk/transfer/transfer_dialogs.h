// The dialogs of the device settings transfer that the console's commands open: address
// book download and upload, the remote-setup add-on, and the import and export of device
// settings over the device web interface. Until that area is built these are stand-ins:
// each keeps the fields its caller fills, shows them, and notes its run in the stand-ins'
// call log ($PELORIN_STUB_LOG) without any secret. The capability check is real enough for
// its caller: it asks each device for its system object id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace fleetdesk {

// One line "<name> <details>" in the stand-ins' call log, when $PELORIN_STUB_LOG is set.
void NoteStandInCall(const std::string& line);

// Where the settings of a device are exported: "<folder>/<serial>_<model>".
std::string ExportFolderOf(const std::string& folder, const std::string& serial, const std::string& model);

// Starts the remote-setup add-on for the device.
void RunRemoteSetup(const std::string& ipv4, const std::string& model, const std::string& password);

// A stand-in dialog: a title and the lines it shows.
class TransferStandInDialog : public winkit::DialogController {
 public:
  void OnInitDialog() override;
  bool OnOk() override;
  // What the dialog would work on, one line each (no secret).
  virtual std::vector<std::string> Lines() const = 0;
  // The class name the log line starts with.
  virtual const char* ClassName() const = 0;
  std::u16string title;
};

// Address book download (dialog 228).
class CAddressBookDownloadDlg : public TransferStandInDialog {
 public:
  ~CAddressBookDownloadDlg() override;
  std::string Kind() const override { return "address-book-download"; }
  const char* ClassName() const override { return "CAddressBookDownloadDlg"; }
  std::vector<std::string> Lines() const override;
  std::string ipv4, model, path, password;
  int rmd = 0;
};

struct AddressBookUploadRecord {
  std::string ipv4, node_name, model, password, device_id;
};

// Address book upload (dialog 230).
class CAddressBookUploadDlg : public TransferStandInDialog {
 public:
  ~CAddressBookUploadDlg() override;
  std::string Kind() const override { return "address-book-upload"; }
  const char* ClassName() const override { return "CAddressBookUploadDlg"; }
  std::vector<std::string> Lines() const override;
  std::string path;
  int rmd = 0;
  std::vector<AddressBookUploadRecord> records;
};

// A device of the settings import and export.
class ControlImportExportDevice {
 public:
  static constexpr int kStateChecked = 0;
  static constexpr int kStateNoAnswer = 2;

  ControlImportExportDevice() = default;
  ControlImportExportDevice(std::string device_id, std::string node_name, std::string ipv4,
                            std::string model, std::string serial, int web_transfer)
      : device_id(std::move(device_id)), node_name(std::move(node_name)), ipv4(std::move(ipv4)),
        model(std::move(model)), serial(std::move(serial)), web_transfer(web_transfer) {}

  std::string device_id, node_name, ipv4, model, serial;
  int web_transfer = 0;
  int check_state = kStateNoAnswer;   // until the capability check reached the device
};

// The capability check (dialog 264): reads each device's capabilities; a device that
// answers gets check state 0. Ends by itself when every device was asked (IDOK).
class CImportExportProgressDlg : public TransferStandInDialog {
 public:
  std::string Kind() const override { return "import-export-progress"; }
  const char* ClassName() const override { return "CImportExportProgressDlg"; }
  std::vector<std::string> Lines() const override;
  void OnInitDialog() override;
  // false without appending while a check runs.
  bool AddDevice(ControlImportExportDevice* device);
  std::vector<ControlImportExportDevice*> devices;
  bool busy = false;
};

// The export (dialog 2199) with its own copy of the device.
class CControlExportDlg : public TransferStandInDialog {
 public:
  explicit CControlExportDlg(const ControlImportExportDevice& device = {}) : device(device) {}
  ~CControlExportDlg() override;
  std::string Kind() const override { return "control-export"; }
  const char* ClassName() const override { return "CControlExportDlg"; }
  std::vector<std::string> Lines() const override;
  // "<folder>/<serial>_<model>".
  void SetExportFolder(const std::string& folder);
  ControlImportExportDevice device;
  std::string export_path, password;
};

// The password of an import or export (dialog 262); the entry is wiped when it goes.
class CImportExportPasswordDlg : public winkit::DialogController {
 public:
  ~CImportExportPasswordDlg() override;
  std::string Kind() const override { return "import-export-password"; }
  void OnInitDialog() override;
  std::string GetPassword() const { return password; }
  std::string password;
  int import = 0;
  std::u16string title, label;
};

struct ImportFilePathInfo_t {
  std::string folder, file;
};

// The folder and XML files of an import (dialog 260).
class CImportFileDlg : public TransferStandInDialog {
 public:
  std::string Kind() const override { return "import-files"; }
  const char* ClassName() const override { return "CImportFileDlg"; }
  std::vector<std::string> Lines() const override;
  std::vector<ImportFilePathInfo_t> files;
};

// The per-device work entry of an import.
struct ControlImportInfo_t {
  static constexpr int kItemSlots = 11;
  struct Item {
    int kind = 4;
    int flag = 1;
    std::string text, detail;
  };
  int number = -1;
  int result = -1;
  Item items[kItemSlots];
  ControlImportExportDevice device;
};

// The import (dialog 2199).
class CControlImportDlg : public TransferStandInDialog {
 public:
  ~CControlImportDlg() override;
  std::string Kind() const override { return "control-import"; }
  const char* ClassName() const override { return "CControlImportDlg"; }
  std::vector<std::string> Lines() const override;
  void SetImportFiles(const std::vector<ImportFilePathInfo_t>& chosen) { files = chosen; }
  std::vector<ControlImportInfo_t> entries;
  std::vector<ImportFilePathInfo_t> files;
  std::string password;
};

}  // namespace fleetdesk
