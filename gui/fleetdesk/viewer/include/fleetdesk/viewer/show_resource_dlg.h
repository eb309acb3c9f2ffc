// CShowResourceDlg: the message-id viewer (dialog 220), shown at start-up before the main
// window when the developer library "msgviewer" is present. It opens any console dialog of
// its list (one, or every one from the chosen entry on), shows the catalog text of any
// message id that library lists (one, or every one from the chosen entry on), and switches
// the catalog language for the rest of the run.
#pragma once

#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace fleetdesk {

class CfleetdeskApp;
struct ConsoleDialog;

class CShowResourceDlg : public winkit::DialogController {
 public:
  static constexpr size_t kMessageIdLength = 12;
  static constexpr size_t kLongestListPath = 260;

  explicit CShowResourceDlg(CfleetdeskApp& app);
  std::string Kind() const override { return "show-resources"; }

  // The dialog entries, the message ids, the list file's name and the languages.
  void OnInitDialog() override;
  // The message ids of the chosen list file, or of the library's own list.
  void FillMessageIds();
  // "Show Resource": the selected dialog(s) or message(s).
  void OnShow();
  // "...": a message-list file.
  void OnChooseListFile();
  // A language entry: the program's language becomes index + 1.
  void OnLanguageSelected(int index);
  // Focus on the dialog list selects dialogs, on the message id box messages.
  void OnDialogListFocus() { mode = 0; }
  void OnMessageIdFocus() { mode = 1; }

  // The controls.
  int continuous = 0;                        // 1200
  int mode = 0;                              // 1208 dialogs (0), 1209 messages (1)
  std::vector<std::u16string> dialog_names;  // 2170
  int dialog_index = 0;
  std::vector<std::string> message_ids;      // 2171, sorted
  int message_index = -1;                    // -1: none selected, the typed text counts
  std::string message_id;                    // 2171's text, at most 12 characters
  std::u16string list_file_name;             // 2176
  std::vector<std::u16string> languages;     // 2172
  int language_index = -1;

  const std::string& ListPath() const { return list_path_; }

 private:
  void ShowMessages();
  void ShowDialogs();
  void AddMessageId(const std::string& id);

  CfleetdeskApp& app_;
  std::vector<const ConsoleDialog*> dialogs_;
  std::string list_path_;
};

// Start-up step 10 runs the viewer modally (CfleetdeskApp::SetMessageIdViewer).
void InstallMessageIdViewer();

}  // namespace fleetdesk
