// The dialogs between the query and the execution of an automatic firmware update: the
// selection of the devices to update (dialog 244), the device password (dialog 254) and the
// result of a run that updates nothing (dialog 245).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fleetdesk/firmware/autoupdate/auto_firm_records.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"
#include "winkit/relocate.h"

namespace fleetdesk::autofirm {

inline constexpr size_t kMaxDevicePassword = 32;

// Registration tables of the resizable dialogs (control, move right, move down, grow wide,
// grow tall).
extern const winkit::RelocateRow kSelectionLayout[];
extern const winkit::RelocateRow kExecutionLayout[];

class CAutoFirmLoadPass : public winkit::DialogController {
 public:
  ~CAutoFirmLoadPass() override;
  std::string Kind() const override { return "autofirm-password"; }
  void OnInitDialog() override;
  bool OnOk() override;

  std::u16string title, explanation;
  std::u16string edit;      // the field (its own limit is 32 characters)
  std::string password;     // UTF-8, after OK
};

// The execution's entry point, set by whoever builds it (the execution dialog's file);
// IDOK or IDCANCEL.
using ExecutionRunner = std::function<int(CAutoFirmLoad& context, int inspect)>;
void SetExecutionRunner(ExecutionRunner runner);

class CAutoFirmLoadMainDlg : public winkit::DialogController, public CAutoFirmLoad {
 public:
  CAutoFirmLoadMainDlg(const CAutoFirmLoad& from, int inspect);
  std::string Kind() const override { return "autofirm-main"; }
  void OnInitDialog() override;
  void OnCheckAll(bool checked);
  // After the person changed a row's check box.
  void OnRowChanged();
  void OnErrorReport();
  // The start button: selection, password, execution.
  void OnStart();

  std::u16string title;
  winkit::ListState list;
  bool start_enabled = false;
  bool error_report_enabled = false;
  // Shown above the list when some offered file was refused (empty: nothing to say).
  std::u16string notice;
  std::vector<AutoFirmDeviceInfo> error_devices;
  bool hidden = false;   // while the execution runs
  int inspect;
};

class CAutoFirmLoadResultDlg : public winkit::DialogController, public CAutoFirmLoad {
 public:
  std::string Kind() const override { return "autofirm-result"; }
  void OnInitDialog() override;
  void OnFailedReport();
  // Shows the result for the caller's containers with the report type already set.
  static int ShowResult(const CAutoFirmLoad* caller, int32_t report);

  std::u16string title, text;
  bool error_icon = true;
  bool failed_report_enabled = false;
};

}  // namespace fleetdesk::autofirm
