/*
 * Runs the address book, settings and Kdx commands for the devices selected in the view. A handler
 * checks the selection, collects the file or folder and the password it needs, then opens a modal
 * dialog that does the transfer; cancelling a step ends the command. The settings commands first
 * turn rows into ControlImportExportDevice objects and query their capabilities, since the
 * transfer dialogs are given the queried objects. InstallTransferCommands ties the handlers to
 * their command ids.
 */
#include "fleetdesk/transfer/transfer_commands.h"

#include <cstring>

#include "common/device_record.h"
#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/transfer/address_book_dialogs.h"
#include "fleetdesk/transfer/address_book_job.h"
#include "fleetdesk/transfer/file_sender_dialog.h"
#include "fleetdesk/transfer/device_password.h"
#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/import_dialog.h"
#include "fleetdesk/transfer/kdx.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

// The file dialog texts of a file kind.
struct AddressBookFiles {
  const char* filter_id;
  // Appended to the catalog text of filter_id, which supplies the visible part of the filter.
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

// The device's password from the password dialog; false when the person cancelled.
bool AskPassword(bool import_mode, std::string* password) {
  CImportExportPasswordDlg dialog(import_mode);
  // On cancel *password keeps the value it had.
  if (winkit::RunModal(dialog) != winkit::IDOK) return false;
  *password = winkit::Narrow(dialog.GetPassword());
  return true;
}

bool QueryCapabilities(std::vector<ControlImportExportDevice>* devices) {
  CImportExportProgressDlg progress;
  // The dialog holds pointers into the vector, so the vector must not grow, shrink or be destroyed
  // until the queries have ended.
  for (ControlImportExportDevice& device : *devices) progress.AddDevice(&device);
  const int result = winkit::RunModal(progress);
  // Runs after a cancel as well, so that no query is left working on the caller's devices when
  // this returns.
  progress.WaitForQueries();
  return result != winkit::IDCANCEL;
}

}  // namespace

// Kinds 2 and 3 use RMD files; the handlers treat other kinds as RMS, and uploading also demands a
// kind of at least 1.
bool IsRmdKind(int address_book_kind) { return address_book_kind == 2 || address_book_kind == 3; }

void OnEditAddressBook(const std::vector<const DeviceListRow*>& rows) {
  const DeviceListRow* row = OneAddressBookRow(rows);
  if (row == nullptr) return;
  std::string password;
  if (!QueryDevicePassword(row->ipv4, &password, row->device_id)) return;
  RunRemoteSetup(row->ipv4, row->model_name, password);
  // Wiped as soon as the setup call returns, because nothing below needs it.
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
  // The dialog asks before an existing file is chosen, so the download itself need not.
  request.prompt_overwrite = true;
  std::string path;
  if (!winkit::ChooseFile(request, &path)) return;
  std::string password;
  if (!QueryDevicePassword(row->ipv4, &password, row->device_id)) return;
  CAddressBookDownloadDlg download;
  // The job must be filled before the wipe on the next line, which ends the life of the local
  // password. The dialog then runs with the job's password alone.
  download.job = {row->ipv4, row->model_name, rmd ? kAddressBookRmd : kAddressBookRms, path, password, ""};
  WipePassword(&password);
  winkit::RunModal(download);
}

void OnUploadAddressBook(const std::vector<const DeviceListRow*>& rows) {
  if (rows.empty()) return;
  // The first row decides the file type for the whole upload. Kinds 2 and 3 can go together, but a
  // selection of kinds 1 and 2 is dropped without a message, because one file can't serve both.
  const bool rmd = IsRmdKind(rows[0]->address_book_kind);
  std::vector<AddressBookUploadTarget> targets;
  for (const DeviceListRow* row : rows) {
    // The enabling rule keeps these out; a mixed selection does nothing.
    if (!IsUsable(*row) || row->address_book_kind < 1 || IsRmdKind(row->address_book_kind) != rmd) return;
    // The password stays empty here and is filled in once the file and the password have been
    // chosen.
    targets.push_back({row->ipv4, row->node_name, row->model_name, "", row->device_id});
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
  if (targets.size() == 1) {
    const AddressBookUploadTarget& only = targets[0];
    if (!QueryDevicePassword(only.address, &password, only.device_id)) return;
  } else {
    // One password for every device, not checked before the upload.
    CConfirmPasswordDlg prompt(0, 1, 0);
    if (winkit::RunModal(prompt) != winkit::IDOK) return;
    password = prompt.password;
  }
  for (AddressBookUploadTarget& target : targets) target.password = password;
  WipePassword(&password);
  CAddressBookUploadDlg upload;
  // The dialog works on this vector through a pointer, so targets must outlive RunModal and keep
  // its passwords until then.
  upload.targets = &targets;
  upload.file = path;
  upload.kind = rmd ? kAddressBookRmd : kAddressBookRms;
  winkit::RunModal(upload);
  // Wiped only after the modal run, since the upload reads the passwords from these entries.
  for (AddressBookUploadTarget& target : targets) WipePassword(&target.password);
}

void OnKdxEnable(const std::vector<const DeviceListRow*>& rows) {
  // RunKdxEnable prepares the jobs; the callback decides how they run, here on threads behind a
  // modal wait.
  RunKdxEnable(rows, [](const std::vector<std::function<void()>>& jobs) { winkit::RunThreadsModal(jobs); });
}

// Builds the transfer object from the row and the device's stored record. If the record can't be
// read it returns false and leaves *device untouched.
bool TransferDeviceOf(const DeviceListRow& row, FilterListBinding* filter_list,
                      ControlImportExportDevice* device) {
  DeviceRecord record{};
  if (filter_list->GetDeviceStatus(row.device_id.c_str(), &record) != 0) return false;
  // The length is bounded by the array size, because a serial number that fills the array may have
  // no terminating null.
  const std::string serial(record.serialNumber, strnlen(record.serialNumber, sizeof record.serialNumber));
  const bool web_settings = record.settingBytes[SettingByteIndex(4882)] != 0;
  *device = ControlImportExportDevice(winkit::Widen(row.device_id), winkit::Widen(row.node_name), row.ipv4,
                                      winkit::Widen(row.model_name), winkit::Widen(serial), web_settings);
  return true;
}

// Queries capabilities before asking for a folder or password, so a device that can't be read
// costs the user no further input.
void RunExportSettings(ControlImportExportDevice device) {
  // The query writes its results into the vector's element, so the code below must use devices[0];
  // the parameter device still holds the old state.
  std::vector<ControlImportExportDevice> devices = {device};
  if (!QueryCapabilities(&devices)) return;
  // Only a failed query stops the export. A device in the state kCapabilitiesNotQueried goes on to
  // the dialog.
  if (devices[0].capabilityState == kCapabilitiesFailed) {
    winkit::ShowCatalogMessage("MES000010101", winkit::MB_OK);
    return;
  }
  CControlExportDlg dialog(devices[0]);
  winkit::FolderDialogRequest request;
  request.title = winkit::GetCatalogString("MES000250001");
  request.folder = GetMyDocumentsFolder();
  std::string folder;
  if (!winkit::ChooseFolder(request, &folder)) return;
  // Set after the dialog has its device, because the export path is derived from that device's
  // serial number and model.
  dialog.SetExportFolder(folder);
  if (!AskPassword(false, &dialog.password)) return;
  winkit::RunModal(dialog);
}

// Asks for the files and the password before the capability query, so cancelling either costs no
// network traffic from that query.
void RunImportSettings(std::vector<ControlImportExportDevice> devices) {
  CImportFileDlg chooser;
  if (winkit::RunModal(chooser) != winkit::IDOK) return;
  std::string password;
  if (!AskPassword(true, &password)) return;
  if (!QueryCapabilities(&devices)) return;
  CControlImportDlg dialog;
  // Devices are added after the query so that the dialog receives their capability results. A
  // device whose query failed is added too, with that state recorded in it.
  for (const ControlImportExportDevice& device : devices) dialog.AddDevice(device);
  dialog.SetImportFiles(chooser.chosenFiles);
  dialog.password = password;
  winkit::RunModal(dialog);
}

void OnExportSettings(ConsoleParts& parts) {
  if (parts.view.SelectedCount() != 1) return;
  const DeviceListRow& row = parts.doc.Rows()[parts.view.SelectedRows()[0]];
  FilterListBinding filter_list;
  ControlImportExportDevice device;
  if (!TransferDeviceOf(row, &filter_list, &device)) {
    // Export has a single device, so a failed record read is reported; the import below leaves
    // such a device out instead.
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK | winkit::MB_ICONERROR);
    return;
  }
  RunExportSettings(device);
}

void OnImportSettings(ConsoleParts& parts) {
  FilterListBinding filter_list;
  std::vector<ControlImportExportDevice> devices;
  for (uint32_t index : parts.view.SelectedRows()) {
    const DeviceListRow& row = parts.doc.Rows()[index];
    // Devices that didn't answer or aren't configured are skipped, and the rest of the selection
    // is still imported.
    if ((row.status_flags & (kStatusNoAnswer | kStatusUnconfigured)) != 0) continue;
    ControlImportExportDevice device;
    if (TransferDeviceOf(row, &filter_list, &device)) devices.push_back(device);
  }
  // Reached with nothing to do when the selection is empty or no row could be used.
  if (devices.empty()) return;
  RunImportSettings(devices);
}

void InstallTransferCommands() {
  InstallFileSender();
  // The view's command table holds the enabling rules; these are the handlers.
  const struct {
    int command;
    void (*handler)(const std::vector<const DeviceListRow*>&);
  } row_handlers[] = {
      {kCmdEditAddressBook, OnEditAddressBook},
      {kCmdDownloadAddressBook, OnDownloadAddressBook},
      {kCmdUploadAddressBook, OnUploadAddressBook},
      {kCmdKdxEnable, OnKdxEnable},
  };
  for (const auto& entry : row_handlers) {
    // The function pointer is copied into the closure, because entry refers to a local array that
    // is gone when the command runs.
    SetViewCommandHandler(entry.command, [handler = entry.handler](CfleetdeskApp&, ConsoleParts& parts) {
      handler(SelectedDeviceRows(parts.view));
    });
  }
  SetViewCommandHandler(kCmdExportSettings, [](CfleetdeskApp&, ConsoleParts& parts) { OnExportSettings(parts); });
  SetViewCommandHandler(kCmdImportSettings, [](CfleetdeskApp&, ConsoleParts& parts) { OnImportSettings(parts); });
}

}  // namespace fleetdesk
