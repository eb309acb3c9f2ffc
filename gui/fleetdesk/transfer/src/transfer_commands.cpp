#include "fleetdesk/transfer/transfer_commands.h"

#include <cstring>
#include <memory>

#include "common/device_record.h"
#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/console_parts.h"
#include "fleetdesk/transfer/device_password.h"
#include "fleetdesk/transfer/kdx.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "settings_binding/filter_list_binding.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

// The record offset of the device's web-transfer setting byte.
constexpr int kWebTransferByte = 4882;

// The file dialog texts of a file kind.
struct AddressBookFiles {
  const char* filter_id;
  const char16_t* pattern;
  const char* extension;
  const char* title_id;
};
AddressBookFiles FilesOf(bool rmd) {
  return rmd ? AddressBookFiles{"PRO000120017", u"|*.RMD||", "RMD", "PRO000120018"}
             : AddressBookFiles{"PRO000120015", u"|*.RMS||", "RMS", "PRO000120016"};
}

// The one selected usable row with an address and a model name; null otherwise.
const DeviceListRow* OneAddressBookRow(const std::vector<const DeviceListRow*>& rows) {
  if (rows.size() != 1 || !IsUsable(*rows[0])) return nullptr;
  if (rows[0]->ipv4.empty() || rows[0]->model_name.empty()) return nullptr;
  return rows[0];
}

// The settings store's filtered list, bound for one command.
class StoredDevices {
 public:
  bool Bound() const { return list_.GetLibraryHandle() != nullptr; }
  // The import/export device of a row, from its stored record.
  ControlImportExportDevice DeviceOf(const DeviceListRow& row) {
    auto record = std::make_unique<DeviceRecord>();
    std::memset(record.get(), 0, sizeof(DeviceRecord));
    int32_t found = 0;
    if (list_.IsExistDevice(row.device_id.c_str(), &found) != 0 || found == 0 ||
        list_.GetDeviceStatus(row.device_id.c_str(), record.get()) != 0) {
      std::memset(record.get(), 0, sizeof(DeviceRecord));
    }
    const std::string serial(record->serialNumber, strnlen(record->serialNumber, sizeof record->serialNumber));
    const int web = record->settingBytes[SettingByteIndex(kWebTransferByte)] != 0 ? 1 : 0;
    return ControlImportExportDevice(row.device_id, row.node_name, row.ipv4, row.model_name, serial, web);
  }

 private:
  FilterListBinding list_;
};

}  // namespace

bool IsRmdKind(int address_book_kind) { return address_book_kind == 2 || address_book_kind == 3; }

void OnEditAddressBook(const std::vector<const DeviceListRow*>& rows) {
  const DeviceListRow* row = OneAddressBookRow(rows);
  if (row == nullptr) return;
  std::string password;
  if (!QueryDevicePassword(row->ipv4, &password, row->device_id)) return;
  RunRemoteSetup(row->ipv4, row->model_name, password);
  WipePassword(&password);
}

void OnDownloadAddressBook(const std::vector<const DeviceListRow*>& rows) {
  const DeviceListRow* row = OneAddressBookRow(rows);
  if (row == nullptr) return;
  const bool rmd = IsRmdKind(row->address_book_kind);
  const AddressBookFiles files = FilesOf(rmd);
  winkit::FileDialogRequest request;
  request.save = true;
  request.filter = winkit::GetCatalogString(files.filter_id) + files.pattern;
  request.default_extension = files.extension;
  request.file_name = std::string("addressbook.") + files.extension;
  request.prompt_overwrite = true;
  std::string path;
  if (!winkit::ChooseFile(request, &path)) return;
  std::string password;
  if (!QueryDevicePassword(row->ipv4, &password, row->device_id)) return;
  CAddressBookDownloadDlg download;
  download.ipv4 = row->ipv4;
  download.model = row->model_name;
  download.rmd = rmd ? 1 : 0;
  download.path = path;
  download.password = password;
  WipePassword(&password);
  winkit::RunModal(download);
}

void OnUploadAddressBook(const std::vector<const DeviceListRow*>& rows) {
  if (rows.empty()) return;
  const bool rmd = IsRmdKind(rows[0]->address_book_kind);
  CAddressBookUploadDlg upload;
  for (const DeviceListRow* row : rows) {
    // The enabling rule keeps these out; a mixed selection does nothing.
    if (!IsUsable(*row) || row->address_book_kind < 1 || IsRmdKind(row->address_book_kind) != rmd) return;
    upload.records.push_back({row->ipv4, row->node_name, row->model_name, "", row->device_id});
  }
  const AddressBookFiles files = FilesOf(rmd);
  winkit::FileDialogRequest request;
  request.filter = winkit::GetCatalogString(files.filter_id) + files.pattern;
  request.default_extension = files.extension;
  request.file_name = std::string("*.") + files.extension;
  request.title = winkit::GetCatalogString(files.title_id);
  std::string path;
  if (!winkit::ChooseFile(request, &path)) return;
  std::string password;
  if (upload.records.size() == 1) {
    const AddressBookUploadRecord& only = upload.records[0];
    if (!QueryDevicePassword(only.ipv4, &password, only.device_id)) return;
  } else {
    // One password for every device, not checked before the upload.
    CConfirmPasswordDlg prompt(0, 1, 0);
    if (winkit::RunModal(prompt) != winkit::IDOK) return;
    password = prompt.password;
  }
  for (AddressBookUploadRecord& record : upload.records) record.password = password;
  WipePassword(&password);
  upload.path = path;
  upload.rmd = rmd ? 1 : 0;
  winkit::RunModal(upload);
}

void OnExportSettings(const std::vector<const DeviceListRow*>& rows) {
  if (rows.size() != 1) return;
  StoredDevices store;
  if (!store.Bound()) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return;
  }
  ControlImportExportDevice device = store.DeviceOf(*rows[0]);
  CImportExportProgressDlg progress;
  progress.AddDevice(&device);
  if (winkit::RunModal(progress) == winkit::IDCANCEL) return;
  if (device.check_state == ControlImportExportDevice::kStateNoAnswer) {
    winkit::ShowCatalogMessage("MES000010101", winkit::MB_OK | winkit::MB_ICONWARNING);
    return;
  }
  CControlExportDlg exporter(device);
  winkit::FolderDialogRequest folder_request;
  folder_request.title = winkit::GetCatalogString("MES000250001");
  folder_request.folder = GetMyDocumentsFolder();
  std::string folder;
  if (!winkit::ChooseFolder(folder_request, &folder)) return;
  exporter.SetExportFolder(folder);
  CImportExportPasswordDlg prompt;
  prompt.import = 0;
  if (winkit::RunModal(prompt) != winkit::IDOK) return;
  exporter.password = prompt.GetPassword();
  winkit::RunModal(exporter);
}

void OnImportSettings(const std::vector<const DeviceListRow*>& rows) {
  StoredDevices store;
  if (!store.Bound()) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
    return;
  }
  std::vector<ControlImportExportDevice> devices;
  for (const DeviceListRow* row : rows)
    if (IsUsable(*row)) devices.push_back(store.DeviceOf(*row));
  if (devices.empty()) return;
  CImportFileDlg chooser;
  if (winkit::RunModal(chooser) != winkit::IDOK) return;
  const std::vector<ImportFilePathInfo_t> files = chooser.files;
  CImportExportPasswordDlg prompt;
  prompt.import = 1;
  if (winkit::RunModal(prompt) != winkit::IDOK) return;
  CImportExportProgressDlg progress;
  for (ControlImportExportDevice& device : devices) progress.AddDevice(&device);
  if (winkit::RunModal(progress) == winkit::IDCANCEL) return;
  CControlImportDlg importer;
  for (size_t i = 0; i < devices.size(); ++i) {
    ControlImportInfo_t entry;
    entry.number = static_cast<int>(i);
    entry.device = devices[i];
    importer.entries.push_back(std::move(entry));
  }
  importer.SetImportFiles(files);
  importer.password = prompt.GetPassword();
  winkit::RunModal(importer);
}

void OnKdxEnable(const std::vector<const DeviceListRow*>& rows) {
  RunKdxEnable(rows, [](const std::vector<std::function<void()>>& jobs) { winkit::RunThreadsModal(jobs); });
}

void InstallTransferCommands() {
  // The view's command table holds the enabling rules; these are the handlers.
  const struct {
    int command;
    void (*handler)(const std::vector<const DeviceListRow*>&);
  } handlers[] = {
      {kCmdEditAddressBook, OnEditAddressBook}, {kCmdDownloadAddressBook, OnDownloadAddressBook},
      {kCmdUploadAddressBook, OnUploadAddressBook}, {kCmdExportSettings, OnExportSettings},
      {kCmdImportSettings, OnImportSettings}, {kCmdKdxEnable, OnKdxEnable},
  };
  for (const auto& entry : handlers) {
    SetViewCommandHandler(entry.command, [handler = entry.handler](CfleetdeskApp&, ConsoleParts& parts) {
      handler(SelectedDeviceRows(parts.view));
    });
  }
}

}  // namespace fleetdesk
