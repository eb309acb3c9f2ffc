// CShowResourceDlg (dialog 189): the developer's show-resources mode, shown before the main
// window when the library msgviewer is installed. It shows the catalog text of any message
// id (one, or every listed one from the chosen entry on), opens the configurator dialogs of
// its list, and switches the catalog language for the rest of the run.
#pragma once

#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace unitconf {

struct ConfiguratorDialog;

inline constexpr size_t kLongestMessageListPath = 259;
inline constexpr char kMessageListFile[] = "msg_list.txt";

class CShowResourceDlg : public winkit::DialogController {
 public:
  CShowResourceDlg();
  std::string Kind() const override { return "unitconf-show-resources"; }

  // The dialog entry, the message ids, the list file's name, the languages.
  void OnInitDialog() override;
  // Combo 1207 from msgviewer's list, or the chosen list file's; the first entry selected.
  void FillMessageIds();
  // Button 1209.
  void OnShowResource();
  // Button 1210: a message-id list file.
  void OnBrowse();
  // Combo 1208: the catalog language becomes index + 1.
  void OnLanguageChange(int index);
  void OnMessageFocus() { mode = 1; }
  void OnDialogFocus() { mode = 0; }

  int continuous = 0;                        // 1211
  int mode = 0;                              // 1204 dialog (0), 1205 message (1)
  std::vector<std::u16string> dialogNames;   // 1206
  int dialogIndex = 0;
  std::vector<std::string> messageIds;       // 1207, in msgviewer's order
  int messageIndex = -1;                     // -1: none selected, the typed text counts
  std::string messageText;                   // 1207's text, at most 12 characters
  std::u16string listFileName;               // 1212
  std::vector<std::u16string> languages;     // 1208
  int languageIndex = -1;

  const std::string& ListPath() const { return listPath_; }

 private:
  void ShowMessages();
  void ShowDialogs();

  std::vector<const ConfiguratorDialog*> dialogs_;
  std::string listPath_;
};

}  // namespace unitconf
