/*
 * Carries out the device commands on the rows selected in the view. Most handlers take the rows
 * from SelectedDeviceRows, filter them by status, and pass the outcome on: to another program
 * through a temporary file, to the frame, to the document or to the file sender. The filters here
 * are applied regardless of the enabling rules, so a handler called with an unsuitable selection
 * does nothing or leaves rows out. For a dropped file, DragEnter comes first and stores the path,
 * CanDropOn then judges the row under it, and SendDroppedFile sends.
 */
#include "fleetdesk/commands/device_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/scoped_library.h"
#include "fleetdesk/app.h"
#include "fleetdesk/command_ids.h"
#include "fleetdesk/commands/selection.h"
#include "fleetdesk/commands/view_commands.h"
#include "fleetdesk/console_helpers.h"
#include "fleetdesk/console_parts.h"
#include "fleetdesk/discovery/unconfig.h"
#include "platform/process.h"
#include "platform/replace_file.h"
#include "rosterlib/rosterlib_api.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr char kConfigurator[] = "unitconf.exe";

void ShowConfiguratorFailure() {
  const std::u16string program = u"\"" + winkit::Widen(kConfigurator) + u"\"";
  winkit::ShowTextMessage(winkit::FormatText(winkit::GetCatalogString("PRO000000102"), {program}),
                          winkit::MB_OK, "PRO000000102");
}

}  // namespace

bool ConfigureDevices(ConsoleParts& parts) {
  std::string lines;
  for (const DeviceListRow* row : SelectedDeviceRows(parts.view)) {
    if (IsUsable(*row)) lines += row->device_id + "\r\n";
  }
  // No usable row ends the command without a message; the failure text is only for a file or a
  // program start that went wrong.
  if (lines.empty()) return false;
  const std::string path = MakeTempFileName("ID$");
  plat::ProcessHandle configurator;
  // The path is one argument right after "-L", blanks and all.
  if (path.empty() || plat::ReplaceFileContents(path, lines) != 0 ||
      plat::StartProcess({kConfigurator, "-L" + path}, &configurator, true) != 0) {
    ShowConfiguratorFailure();
    return false;
  }
  // The configurator runs on its own; its end is collected, so none lingers as a zombie.
  plat::ReleaseProcess(&configurator);
  return true;
}

void OnDeviceDoubleClick(CfleetdeskApp& app, ConsoleParts& parts, size_t item) {
  CfleetdeskView& view = parts.view;
  // An item is a position in the shown list and its value is an index into the document's rows, so
  // both steps are checked before the row is touched.
  if (item >= view.Items().size() || view.Items()[item] >= view.Document().Rows().size()) return;
  const DeviceListRow& row = view.Document().Rows()[view.Items()[item]];
  if (row.state_code == 3) {
    CSettingUnconfigureDevice setup(app.snmp_v1v2c, &parts.frame);
    // The setup dialog starts from a cleared entry that carries this row's MAC address. The list
    // is reloaded only when the dialog ended with OK and also reports a configured device; the row
    // is not used after that, as a reload may replace it.
    if (!setup.Bound()) return;
    setup.entry = UnconfiguredDevice{};
    std::memcpy(setup.entry.macAddress, row.mac, sizeof row.mac);
    setup.entry.referenceAddress = 0xFFFFFFFFu;
    setup.entry.useLocalAddress = 1;
    if (winkit::RunModal(setup) == winkit::IDOK && setup.configured != 0) parts.frame.OnDeviceListChanged();
    return;
  }
  if (row.state_code == 2) return;
  const std::vector<const DeviceListRow*> selected = SelectedDeviceRows(view);
  // all_of is true for an empty range, hence the separate test. ConfigureDevices works on the
  // whole selection, not just on the item that was clicked.
  if (!selected.empty() &&
      std::all_of(selected.begin(), selected.end(), [](const DeviceListRow* r) { return IsUsable(*r); })) {
    ConfigureDevices(parts);
  }
}

std::string RefreshListLine(const DeviceListRow& row) {
  char mac[13];
  std::snprintf(mac, sizeof mac, "%02x%02x%02x%02x%02x%02x", row.mac[0], row.mac[1], row.mac[2],
                row.mac[3], row.mac[4], row.mac[5]);
  return row.ipv4 + "," + mac + "\n";
}

std::string RefreshSelectedDevices(ConsoleParts& parts) {
  const std::vector<const DeviceListRow*> selected = SelectedDeviceRows(parts.view);
  if (selected.empty()) return {};
  const std::string path = MakeTempFileName("$R");
  if (path.empty()) return {};
  size_t lines = 0;
  bool written = false;
  {
    plat::ReplacingFileWriter out(path);
    // Rows that did not answer are refreshed too; unconfigured ones cannot be.
    for (const DeviceListRow* row : selected) {
      if (row->status_flags & kStatusUnconfigured) continue;
      if (!out.Write(RefreshListLine(*row))) break;
      ++lines;
    }
    // With only unconfigured rows selected the count stays 0, so nothing is committed and the
    // temporary file is removed below.
    written = lines > 0 && out.Commit();
  }
  if (!written) {
    std::remove(path.c_str());
    return {};
  }
  parts.frame.OnStatusCheckRequest(kRequestRefreshListed, path);
  return path;
}

void DeleteSelectedDevices(ConsoleParts& parts) {
  // The ids are copied as text before anything is deleted, so no row pointer is needed once the
  // document changes. The set folds duplicates into one.
  std::set<std::u16string> ids;
  for (const DeviceListRow* row : SelectedDeviceRows(parts.view)) ids.insert(winkit::Widen(row->device_id));
  if (ids.empty()) return;
  winkit::CurrentInteraction().SetBusyCursor(true);
  const CfleetdeskDoc::DeleteOutcome outcome = parts.doc.DeleteDevices(ids);
  // The cursor is restored before the switch, so a message box never appears under the busy
  // cursor.
  winkit::CurrentInteraction().SetBusyCursor(false);
  switch (outcome) {
    case CfleetdeskDoc::DeleteOutcome::kDeleted:
      parts.doc.ReloadAfterDeletion();
      break;
    case CfleetdeskDoc::DeleteOutcome::kListUnavailable:
      winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK);
      break;
    case CfleetdeskDoc::DeleteOutcome::kCommitFailed:
      break;   // reported by the document; the list is as it was
  }
}

std::string DeviceWebPageAddress(const std::string& device_id) {
  // rosterlib looks the device up through both of them; they stay loaded while it works.
  ScopedLibrary ledger("jobledger.dll");
  ScopedLibrary settings("prefstore.dll");
  ScopedLibrary roster("rosterlib.dll");
  auto get_url = roster.Get<Get_DeviceURL_fn>("Get_DeviceURL");
  if (!ledger.Loaded() || !settings.Loaded() || get_url == nullptr) return {};
  // At most 255 bytes of the id are used; a longer one is cut, not refused.
  const std::string key = device_id.substr(0, 255);
  char web_page[256] = {};
  if (get_url(key.c_str(), nullptr, web_page, nullptr) != 0) return {};
  // The text is copied into a string before the libraries are released on return. strnlen keeps
  // the read inside the buffer even if no NUL was written.
  return std::string(web_page, strnlen(web_page, sizeof web_page));
}

void OpenDeviceHomePage(ConsoleParts& parts) {
  const std::vector<const DeviceListRow*> selected = SelectedDeviceRows(parts.view);
  if (selected.size() != 1) return;
  OpenWebAddress(DeviceWebPageAddress(selected.front()->device_id));
}

bool IsFirmwareFileName(const std::string& path) {
  // Only the last part of the path is examined, so a dot in a folder name does not count.
  // "load.UPD" is firmware, "load.upd.prn" is not, and a name without a dot never is.
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = name.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == "blf" || extension == "djf" || extension == "upd";
}

void SendPrintFile(ConsoleParts& parts) {
  // Names and addresses are copied before the file dialog opens, so the targets do not depend on
  // the rows staying as they are. Unusable rows are left out silently.
  std::vector<FileSendTarget> targets;
  for (const DeviceListRow* row : SelectedDeviceRows(parts.view)) {
    if (IsUsable(*row)) targets.emplace_back(row->node_name, row->ipv4);
  }
  if (targets.empty()) return;
  winkit::FileDialogRequest request;
  request.filter = winkit::GetCatalogString("PRO000161123") + u"|*.PRN|" +
                   winkit::GetCatalogString("PRO000161124") + u"|*.*||";
  request.default_extension = "PRN";
  request.file_name = "*.PRN";
  request.title = winkit::GetCatalogString("PRO000161125");
  request.prompt_overwrite = false;
  std::string path;
  if (!winkit::ChooseFile(request, &path)) return;
  // Firmware goes to devices through Load Firmware, never as a print job, however its
  // extension is written.
  if (IsFirmwareFileName(path)) {
    winkit::ShowCatalogMessage("PRO000161126", winkit::MB_OK);
    return;
  }
  SendFileToDevices(targets, path);
}

bool FileDropTarget::DragEnter(const std::vector<std::string>& files) {
  // Cleared first, so a refused drag cannot leave the path of an earlier one behind. A path that
  // is not empty therefore means the last drag was accepted.
  path_.clear();
  if (files.size() != 1 || files.front().empty()) return false;
  std::error_code error;
  // A link stands for its target.
  const std::filesystem::path target = std::filesystem::canonical(files.front(), error);
  if (error || !std::filesystem::exists(target, error) || std::filesystem::is_directory(target, error)) {
    return false;
  }
  // The link's target is tested, not the dragged name: a link "job.prn" to "load.upd" is refused.
  if (IsFirmwareFileName(target.string())) return false;
  path_ = target.string();
  return true;
}

bool FileDropTarget::CanDropOn(const DeviceListRow& row) const { return !path_.empty() && IsUsable(row); }

// Nothing is checked again here, so the caller must have passed DragEnter and CanDropOn first.
void SendDroppedFile(const DeviceListRow& row, const std::string& path) {
  SendFileToDevices({{row.node_name, row.ipv4}}, path);
}

}  // namespace fleetdesk
