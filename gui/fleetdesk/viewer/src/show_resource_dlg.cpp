/*
 * Runs a dialog that shows catalog messages by id and the console's own dialogs, singly or in a
 * row. OnInitDialog fills the lists, then OnShow branches on mode to ShowMessages or ShowDialogs,
 * which both start at the selected entry and go on to the end when continuous is non-zero.
 * FillMessageIds reads list_path_, so a newly chosen path has to be stored before the ids are
 * refilled. InstallMessageIdViewer registers the function that runs the dialog modally.
 */
#include "fleetdesk/viewer/show_resource_dlg.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "common/message_viewer.h"
#include "fleetdesk/app.h"
#include "fleetdesk/viewer/console_dialogs.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

CShowResourceDlg::CShowResourceDlg(CfleetdeskApp& app) : app_(app), dialogs_(ViewerDialogs()) {}

void CShowResourceDlg::OnInitDialog() {
  dialog_names.clear();
  for (const ConsoleDialog* dialog : dialogs_) dialog_names.push_back(winkit::Widen(dialog->viewer_class));
  dialog_index = 0;
  FillMessageIds();
  list_file_name = u"Not Found message-file";
  if (std::ifstream("msg_list.txt")) list_file_name = u"msg_list.txt";   // shown, not used
  languages = winkit::CatalogLanguageNames();
  // Language ids count from 1 and list entries from 0, so id 1 selects entry 0; an id with no
  // matching entry leaves -1, no selection.
  const int current = winkit::LanguageId() - 1;
  language_index = current >= 0 && current < static_cast<int>(languages.size()) ? current : -1;
  StateChanged();
}

// The binary search relies on message_ids being sorted already, and inserting at the found place
// keeps it sorted and free of duplicates.
void CShowResourceDlg::AddMessageId(const std::string& id) {
  const auto at = std::lower_bound(message_ids.begin(), message_ids.end(), id);
  if (at == message_ids.end() || *at != id) message_ids.insert(at, id);
}

void CShowResourceDlg::FillMessageIds() {
  message_ids.clear();
  message_index = -1;
  std::vector<std::string> listed;
  ReadMessageViewerIds(list_path_.substr(0, kLongestListPath), &listed);
  for (const std::string& id : listed) AddMessageId(id);
  if (!message_ids.empty()) {
    message_index = 0;
    message_id = message_ids[0];
  }
}

void CShowResourceDlg::OnShow() {
  if (mode == 1) {
    ShowMessages();
  } else {
    ShowDialogs();
  }
}

void CShowResourceDlg::ShowMessages() {
  if (message_id.size() != kMessageIdLength) {
    winkit::MessageBox(u"Illegal Message-ID!!!", winkit::MB_OK | winkit::MB_ICONWARNING);
    return;
  }
  // Without a selected entry: from entry 0, the typed id first.
  const bool typed = message_index < 0 || message_index >= static_cast<int>(message_ids.size());
  const size_t start = typed ? 0 : static_cast<size_t>(message_index);
  // With four ids and start 2, a continuous run ends at 4 and shows entries 2 and 3. With no ids,
  // max(0, 1) still gives one pass for the typed id.
  const size_t end = continuous != 0 ? std::max(message_ids.size(), start + 1) : start + 1;
  for (size_t i = start; i < end; ++i) {
    const std::string id = (i == start && typed) || i >= message_ids.size() ? message_id : message_ids[i];
    bool found = false;
    std::u16string text = winkit::GetCatalogString(id, &found);
    if (!found || text.empty()) text = u"Not Found : " + winkit::Widen(id);
    winkit::MessageBox(text, winkit::MB_OK | winkit::MB_ICONINFORMATION);
  }
}

void CShowResourceDlg::ShowDialogs() {
  if (dialog_index < 0 || dialog_index >= static_cast<int>(dialogs_.size())) return;
  const size_t end = continuous != 0 ? dialogs_.size() : static_cast<size_t>(dialog_index) + 1;
  // Each dialog is made, run and gone before the next one.
  for (size_t i = static_cast<size_t>(dialog_index); i < end; ++i) RunConsoleDialog(*dialogs_[i], app_);
}

void CShowResourceDlg::OnChooseListFile() {
  winkit::FileDialogRequest request;
  request.filter = u"Message-ID List Files (*.txt)|*.txt;||";
  request.default_extension = "txt";
  std::string path;
  // A cancelled choice leaves the path, the shown name and the ids as they were.
  if (!winkit::ChooseFile(request, &path)) return;
  list_path_ = path;
  const size_t slash = path.find_last_of("/\\");
  list_file_name = winkit::Widen(slash == std::string::npos ? path : path.substr(slash + 1));
  FillMessageIds();
  StateChanged();
}

void CShowResourceDlg::OnLanguageSelected(int index) {
  if (index < 0) return;
  language_index = index;
  // Every later catalog text of the run, the main window's included; not kept.
  winkit::SetLanguageId(index + 1);
  app_.MutableSettings().language_id = index + 1;
  StateChanged();
}

void InstallMessageIdViewer() {
  CfleetdeskApp::SetMessageIdViewer([](CfleetdeskApp& app) {
    CShowResourceDlg viewer(app);
    winkit::RunModal(viewer);
  });
}

}  // namespace fleetdesk
