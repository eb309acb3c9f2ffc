// The first dialog of an automatic firmware update (dialog 247): a device thread reads every
// device's firmware table over SNMP, then a server thread asks the update service about every
// firmware pair, never both at once. Timer 300 (100 ms) shows both counters, starts the
// server phase when the device phase is over and ends the dialog with the run's report type
// and category list in the context.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "fleetdesk/firmware/autoupdate/auto_firm_records.h"
#include "fleetdesk/firmware/autoupdate/module_handle.h"
#include "winkit/dialog_controller.h"
#include "winkit/timers.h"

namespace fleetdesk::autofirm {

inline constexpr int kQueryTimer = 300;
inline constexpr int kQueryTimerPeriodMs = 100;
inline constexpr int kServiceTries = 3;

// The waits of the run; tests shorten them (PELORIN_AUTOFIRM_FAST_WAITS, see the README).
struct QueryWaits {
  int retry_ms = 5000;     // between two tries of a failed request
  int settle_ms = 500;     // at the end of each phase
};
QueryWaits DefaultQueryWaits();

struct QueryDialogState {
  std::u16string title, device_label, server_label, cancel_text;
  int range = 0;
  int devices_read = 0;
  int devices_asked = 0;
  bool cancel_enabled = true;
};

class CAutoFirmLoadQueryDlg : public winkit::DialogController, public winkit::TimerClient, public CAutoFirmLoad {
 public:
  CAutoFirmLoadQueryDlg();
  ~CAutoFirmLoadQueryDlg() override;
  std::string Kind() const override { return "autofirm-query"; }

  void OnInitDialog() override;
  void OnCancel() override;
  // Button 2 and Escape: asks the running thread to stop.
  void OnCancelButton();
  void OnTimer(int id);

  // rosterlib's Close_ListFile (0, the console's process id) after a run that did not end
  // with IDCANCEL; the command calls it.
  void CloseList();
  // True while a thread of the run exists.
  bool Running() const { return device_running_ || server_running_; }

  int inspect = 0;   // "AutoFirmLoadInspect"
  QueryWaits waits = DefaultQueryWaits();
  QueryDialogState state;

  // The threads' bodies (public for the tests).
  int DeviceThread();
  int ServerThread();

 private:
  bool Start();
  void EndWith(int32_t report);
  void JoinThreads();
  void OnDevicePhaseEnd();
  void OnServerPhaseEnd();
  bool AllDevicesHave(int32_t status) const;
  bool WaitUnlessCancelled(int ms) const;

  std::atomic<int> devices_read_{0}, devices_asked_{0};
  std::atomic<int> cancel_{0};
  std::atomic<bool> device_running_{false}, server_running_{false};
  std::atomic<int> device_exit_{0}, server_exit_{0};
  std::thread device_thread_, server_thread_;
  int retry_wait_ = 2;
  std::string write_community_, read_community_;
  // device's firmware id -> (the service's firmware id of the first answer, largest download time)
  std::map<std::string, std::pair<std::string, int32_t>> per_category_;
  std::unique_ptr<ModuleHandle> roster_;
  bool list_open_ = false;
  bool winsock_started_ = false;
};

}  // namespace fleetdesk::autofirm
