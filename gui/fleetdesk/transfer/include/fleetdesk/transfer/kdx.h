// KDX Enable on the selected devices: the check of every row in batches of 20, the licence
// (dialog 257), the password (258) and the enabling (259), which runs up to 20 workers, shows
// each device's result as it reports and saves the results as CSV on request.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/device_table.h"
#include "fleetdesk/transfer/kdx_device.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

// The installation's licence text of the interface.
inline constexpr const char* kKdxLicenceFile = "KDX_EULA.txt";
inline constexpr size_t kKdxBatchSize = 20;
inline constexpr size_t kKdxMostWorkers = 20;
inline constexpr const char* kKdxResultsFile = "KDX_Enable_Results.csv";
// The installation settings of the two factory-default passwords that the password dialog
// refuses, and their defaults.
inline constexpr const char* kKdxFactoryPasswordValues[2] = {"KDX Factory Password 1", "KDX Factory Password 2"};
inline constexpr const char* kKdxDefaultFactoryPasswords[2] = {"tolvir", "quorlimb"};

// The licence agreement (dialog 257): OK and the check box are enabled exactly while the
// accept button is selected.
class CKdxEulaConfirmDlg : public winkit::DialogController {
 public:
  static constexpr int kAccept = 0;
  static constexpr int kDecline = 1;
  std::string Kind() const override { return "kdx-licence"; }
  void OnInitDialog() override;
  // A click on either radio button (kAccept or kDecline).
  void OnChoice(int chosen);
  bool OnOk() override { return choice == kAccept; }

  int choice = kDecline;   // the command sets 1 before opening
  int remember = 0;        // check box 2351
  std::u16string agreement;   // 2353
  std::u16string title, intro, accept_text, decline_text, remember_text, ok_text, cancel_text;
  bool ok_enabled = false, remember_enabled = false;
};

// The password for the enabling (dialog 258): an empty password and the two factory
// defaults are refused with MES000240012. The entry is wiped when it goes.
class CKdxPasswordDlg : public winkit::DialogController {
 public:
  static constexpr size_t kMaxCharacters = 32;
  ~CKdxPasswordDlg() override;
  std::string Kind() const override { return "kdx-password"; }
  void OnInitDialog() override;
  bool OnOk() override;

  std::string password;
  std::u16string title, heading, note1, note2, note3, label, ok_text, cancel_text;
};

// The factory-default passwords of the installation setting.
std::vector<std::string> KdxFactoryPasswords();

class CKdxEnablingDlg;

struct KdxEnablingInfo {
  explicit KdxEnablingInfo(const KdxDevice& device) : device(device) {}
  CKdxEnablingDlg* dialog = nullptr;
  std::thread worker;
  KdxDevice device;
};

// The enabling (dialog 259).
class CKdxEnablingDlg : public winkit::DialogController {
 public:
  CKdxEnablingDlg();
  ~CKdxEnablingDlg() override;
  std::string Kind() const override { return "kdx-enabling"; }
  void OnInitDialog() override;
  // WM_USER+1: the device's worker finished (on the window thread).
  void OnDeviceFinished(KdxDevice* device);
  // Button 2365.
  void OnStop();
  // Button 2364.
  void OnSaveResults();
  // OK closes once every device reported.
  bool OnOk() override { return Finished(); }
  bool Finished() const { return done == devices.size(); }
  // The results file's text (header and one line per row, CR LF).
  std::string ResultsText() const;

  std::map<int, std::u16string> result_texts;
  std::deque<KdxEnablingInfo> devices;   // filled by the command; never moves while workers run
  std::string password;
  size_t done = 0;
  size_t next = 0;
  bool stop_pressed = false;
  bool start_workers = true;   // false: the rows only (scripts/screens)

  std::u16string title, caption, status, save_text, ok_text, stop_text;   // status: 2357
  bool ok_visible = false, save_visible = false, stop_visible = true;
  winkit::ListState list;
  int progress_range = 0, progress_position = 0;

 private:
  void StartWorker(size_t index);
  void FillResultTexts();
  std::shared_ptr<CKdxEnablingDlg*> token_;
  bool snmp_started_ = false;
};

// The licence: the first line is its version, the rest joined with CR LF.
struct KdxLicence {
  std::string version;
  std::string text;
};
// false when the file cannot be opened.
bool ReadKdxLicence(const std::string& path, KdxLicence* licence);

// How a batch of checks is run: each job on a thread of its own, waited for under the
// modal wait (winkit::RunThreadsModal). Benchmarks and tests may watch the batches.
using KdxBatchRunner = std::function<void(const std::vector<std::function<void()>>& jobs)>;

// What a check run gives: the counts of ready, silent and enabled-already devices.
struct KdxCheckRun {
  size_t devices = 0;
  int ready = 0, silent = 0, second_list = 0;
};
// Checks the rows in batches of 20 between the SNMPv3 layer's start and stop, adding an
// unchecked copy of each device to the enabling dialog's list.
KdxCheckRun CheckKdxDevices(const std::vector<const DeviceListRow*>& rows, CKdxEnablingDlg* enabling,
                            const KdxBatchRunner& run_batch);

// KDX Enable over the rows: the licence file, the checks, the licence agreement, the
// password, the enabling. Stops silently without a licence file.
void RunKdxEnable(const std::vector<const DeviceListRow*>& rows, const KdxBatchRunner& run_batch);

}  // namespace fleetdesk
