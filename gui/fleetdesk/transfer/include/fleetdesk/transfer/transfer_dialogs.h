// The small dialogs of the settings transfer: the capability query's progress, the web
// password, and the chooser of import files.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/transfer/import_entry.h"
#include "fleetdesk/transfer/transfer_device.h"
#include "fleetdesk/transfer/transfer_list_state.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace pugi {
class xml_document;
}

namespace fleetdesk {

// At most this many capability queries run at once (one worker each); more devices wait.
inline constexpr int kMaxCapabilityQueries = 32;

// Queries the capabilities of every added device; ends by itself with IDOK when all have
// answered, or with IDCANCEL when the person cancels. Destruction waits for every query.
class CImportExportProgressDlg : public winkit::DialogController {
 public:
  CImportExportProgressDlg();
  ~CImportExportProgressDlg() override;
  std::string Kind() const override { return "transfer-capability-progress"; }

  // The record is updated in place by its query; refused once the dialog has started.
  bool AddDevice(ControlImportExportDevice* device);
  void OnInitDialog() override;
  void OnCancel() override {}
  void WaitForQueries();

  std::u16string title;
  std::u16string text;           // 2355
  std::u16string cancel_text;
  int progress_range = 0;
  int progress_position = 0;
  int maxQueries = kMaxCapabilityQueries;

 private:
  void Finished();
  std::vector<ControlImportExportDevice*> devices_;
  std::vector<std::thread> workers_;
  std::atomic<size_t> next_{0};
  int finished_ = 0;
  bool started_ = false;
  DialogToken<CImportExportProgressDlg> token_;
};

// The web password of an export or import run (at most 32 characters; empty accepted).
class CImportExportPasswordDlg : public winkit::DialogController {
 public:
  explicit CImportExportPasswordDlg(bool import_mode) : importMode(import_mode) {}
  std::string Kind() const override { return "transfer-password"; }
  void OnInitDialog() override;
  bool OnOk() override;
  std::u16string GetPassword() const { return password; }

  static constexpr size_t kMaxPassword = 32;
  bool importMode;
  std::u16string password;
  std::u16string edit;                       // the edit box (the view keeps it to 32)
  std::u16string title, intro, note1, note2, note3, label, ok_text, cancel_text;
  bool show_third_note = false;
};

// Recognises the kind of an import file: 0 with *kind, or -1.
int DetectImportFileKind(const std::string& path, int* kind);
// A child of the document (declaration, comments, root) with the attribute at the value
// (compared without regard to case).
bool HasTopLevelAttribute(const pugi::xml_document& document, const char* name, const char* value);

// Chooses the import files by folders: every XML file of a folder whose kind is recognised;
// one file per kind.
class CImportFileDlg : public winkit::DialogController {
 public:
  std::string Kind() const override { return "transfer-import-files"; }
  void OnInitDialog() override;
  bool OnOk() override { return !chosenFiles.empty(); }
  void OnBrowse();   // button 2348
  // 0; -1 the folder cannot be listed; -2 a kind or name twice; -3 nothing importable.
  int ScanImportFolder(const std::string& folder);

  std::vector<ImportFilePathInfo_t> chosenFiles;
  std::u16string title, intro, browse_text, ok_text, cancel_text;
  std::u16string folder;       // 2347
  winkit::ListState names;     // 2349, sorted
  bool ok_enabled = false;

 private:
  void ResetChoice();
};

}  // namespace fleetdesk
