/*
 * Shows catalog messages or the configurator's own dialogs on request, either a single one or all
 * from the selected one to the end of the list. Message ids come from a list file, are filled in
 * without duplicates and can also be typed. Changing the language here switches the catalog for
 * the whole program.
 */
#include "unitconf/shell/show_resource_dlg.h"

#include <algorithm>
#include <fstream>

#include "common/message_viewer.h"
#include "platform/text.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/configurator_dialogs.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace unitconf {

CShowResourceDlg::CShowResourceDlg() : dialogs_(ViewerDialogs()) {}

void CShowResourceDlg::OnInitDialog() {
  dialogNames.clear();
  for (const ConfiguratorDialog* dialog : dialogs_) dialogNames.push_back(plat::ToUtf16(dialog->viewerClass));
  dialogIndex = 0;
  FillMessageIds();
  listFileName.clear();
  if (std::ifstream(kMessageListFile)) listFileName = plat::ToUtf16(kMessageListFile);   // shown, not used
  languages = winkit::CatalogLanguageNames();
  // Catalog languages count from 1 and the list from 0, so language 3 selects index 2. A number
  // outside the list selects nothing, as -1.
  const int current = CatalogLanguage() - 1;
  languageIndex = current >= 0 && current < static_cast<int>(languages.size()) ? current : -1;
  StateChanged();
}

// Keeps the first occurrence of each id in file order, so A, B, A becomes A, B. An empty result
// leaves messageIndex at -1 and messageText as it was.
void CShowResourceDlg::FillMessageIds() {
  messageIds.clear();
  messageIndex = -1;
  std::vector<std::string> listed;
  ReadMessageViewerIds(listPath_.substr(0, kLongestMessageListPath), &listed);
  for (const std::string& id : listed) {
    if (std::find(messageIds.begin(), messageIds.end(), id) == messageIds.end()) messageIds.push_back(id);
  }
  if (!messageIds.empty()) {
    messageIndex = 0;
    messageText = messageIds.front();
  }
}

void CShowResourceDlg::OnShowResource() {
  if (mode == 1) {
    ShowMessages();
  } else {
    ShowDialogs();
  }
}

void CShowResourceDlg::ShowMessages() {
  if (messageText.size() != kMessageIdLength) {
    winkit::MessageBox(u"Illegal Message-ID!!!", winkit::MB_OK | winkit::MB_ICONWARNING);
    return;
  }
  // Without a selected entry the typed id takes the place of the list's first entry.
  const bool typed = messageIndex < 0 || messageIndex >= static_cast<int>(messageIds.size());
  const size_t start = typed ? 0 : static_cast<size_t>(messageIndex);
  // With five entries and index 3, a continuous run shows entries 3 and 4. The max keeps one pass
  // when the list is empty, so a typed id is still shown.
  const size_t end = continuous != 0 ? std::max(messageIds.size(), start + 1) : start + 1;
  for (size_t i = start; i < end; ++i) {
    const std::string id = (i == start && typed) || i >= messageIds.size() ? messageText : messageIds[i];
    std::u16string text = GetCatalogString(id);
    if (text.empty()) text = u"Not Found : " + plat::ToUtf16(id);
    winkit::MessageBox(text, winkit::MB_OK | winkit::MB_ICONINFORMATION);
  }
}

void CShowResourceDlg::ShowDialogs() {
  if (dialogIndex < 0 || dialogIndex >= static_cast<int>(dialogs_.size())) return;
  // The range check above makes the index valid, so a single run covers exactly one dialog and a
  // continuous one goes on to the last.
  const size_t end = continuous != 0 ? dialogs_.size() : static_cast<size_t>(dialogIndex) + 1;
  for (size_t i = static_cast<size_t>(dialogIndex); i < end; ++i) RunConfiguratorDialog(*dialogs_[i]);
}

void CShowResourceDlg::OnBrowse() {
  winkit::FileDialogRequest request;
  request.filter = u"Message-ID List Files (*.txt)|*.txt;||";
  request.default_extension = "txt";
  std::string path;
  // Cancelling leaves the path, the shown name and the ids untouched.
  if (!winkit::ChooseFile(request, &path)) return;
  listPath_ = path;
  const size_t slash = path.find_last_of("/\\");
  listFileName = plat::ToUtf16(slash == std::string::npos ? path : path.substr(slash + 1));
  FillMessageIds();
  StateChanged();
}

void CShowResourceDlg::OnLanguageChange(int index) {
  if (index < 0) return;
  languageIndex = index;
  // Every later text of the run, the main window's included; not kept.
  SetCatalogLanguage(index + 1);
  StateChanged();
}

}  // namespace unitconf
