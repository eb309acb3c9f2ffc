// The runs of a manual firmware load (dialog 137). The PUT run asks every device over SNMP
// whether it accepts a firmware load and pushes the local file through opsbridge's
// Load_FirmwarePUT: up to 20 workers at once, one transfer at a time under one lock. The
// GET run tells the devices one after the other, in one worker, to fetch the file from a
// TFTP or NetWare server (Load_FirmwareGET). Both can be cancelled with their one button and
// close through it only when every worker has ended; Escape and the close box do nothing
// while workers run.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/firmware/manual/load_firmware_dialogs.h"
#include "opsbridge/opsbridge_api.h"
#include "prefstore/prefstore_api.h"
#include "snmpbroker/snmpbroker.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"
#include "winkit/timers.h"

namespace fleetdesk {

// A device's outcome. 1 to 7 and 99 come from Load_FirmwarePUT; 8 is the console's own.
enum e_LoadFirmware_Result : int32_t {
  kFirmwareNotDone = -1,
  kFirmwareDone = 0,
  kFirmwareCancelled = 1,
  kFirmwareNoAnswer = 2,
  kFirmwareFileUnreadable = 3,
  kFirmwareResult4 = 4,
  kFirmwareLoginRefused = 5,
  kFirmwareFileRefused = 6,
  kFirmwareTftpError = 7,
  kFirmwareNotAllowed = 8,
  kFirmwareLibraryMissing = 99,
};

// The status texts by result, made once per run dialog: "MES000161110" for 0, the format
// "MES000161115" around the code's own text for the others; -1 empty.
using FirmwareResultTexts = std::map<int32_t, std::u16string>;
FirmwareResultTexts MakeFirmwareResultTexts();
// The text of a code; empty for a code without one (a negative lookup error, say).
std::u16string FirmwareResultText(const FirmwareResultTexts& texts, int32_t code);

// One device of a PUT run.
struct s_LoadFirmware_DeviceInfo {
  std::string device_id, ipv4, password, file;
  int32_t row = 0;
  int32_t total = 0;   // written by Load_FirmwarePUT while it runs
  int32_t sent = 0;
  int32_t result = kFirmwareNotDone;
  ~s_LoadFirmware_DeviceInfo();
};

// The bound functions of the PUT run, shared by the dialog and its workers.
struct FirmwareLoadFunctions {
  PFN_Load_FirmwarePUT load_put = nullptr;
  PFN_Get_CommunityNames get_community_names = nullptr;
  PFN_Get_NetworkSettings get_network_settings = nullptr;
  WinSNMPStartupMGFn startup = nullptr;
  WinSNMPCleanupMGFn cleanup = nullptr;
};

// Whether the device accepts a firmware load: its two permission objects both 1, or an
// error reply (a device without them); false after no answer in three rounds or other
// values. Community access reads with the installation's read community.
bool CheckFirmwareLoadAllowed(const std::string& device_id, const std::string& ipv4,
                              const FirmwareLoadFunctions& functions);

inline constexpr int kMaxFirmwareWorkers = 20;

// The PUT run (dialog 137).
class CLoadFirmwareDlg : public winkit::DialogController {
 public:
  // devices null: nothing to run (the dialog shows it has ended).
  CLoadFirmwareDlg(const std::vector<LoadFirmwareTarget>* devices, const LoadFirmwarePutParams& params);
  ~CLoadFirmwareDlg() override;
  std::string Kind() const override { return "firmware-put-load"; }
  void OnInitDialog() override;
  // The button: a cancel while running (false), else the end of the dialog (true).
  bool OnOk() override;
  void OnCancel() override;
  bool Running() const { return running; }
  // Started workers and devices done (window thread only).
  int Started() const { return started_; }
  int Done() const { return done_; }
  const std::vector<std::unique_ptr<s_LoadFirmware_DeviceInfo>>& Devices() const { return devices_; }

  std::u16string caption, status, button_text;
  winkit::ListState list;
  int progress_range = 0, progress_position = 0;
  bool running = false;
  bool cancelled = false;

 private:
  struct Shared;
  void StartWorker(size_t index);
  void OnDeviceDone(size_t index);
  void OnStartFailure();
  void ShowCount();
  void Release();

  std::vector<LoadFirmwareTarget> targets_;
  bool has_devices_;
  LoadFirmwarePutParams params_;
  FirmwareResultTexts texts_;
  std::vector<std::unique_ptr<s_LoadFirmware_DeviceInfo>> devices_;
  std::vector<std::thread> workers_;
  int started_ = 0, done_ = 0;
  std::shared_ptr<Shared> shared_;
  bool started_snmp_ = false;
};

// The GET run (dialog 137 with the GET texts): one worker; timer 310 every 400 ms shows
// how far it got.
class CLoadFirmwareGETProgress : public winkit::DialogController, public winkit::TimerClient {
 public:
  static constexpr int kTimerId = 310;
  static constexpr int kTimerMs = 400;

  CLoadFirmwareGETProgress(const std::vector<LoadFirmwareTarget>* devices, const LoadFirmwareGetParams& params);
  ~CLoadFirmwareGETProgress() override;
  std::string Kind() const override { return "firmware-get-load"; }
  void OnInitDialog() override;
  void OnTimer(int id);
  bool OnOk() override;
  void OnCancel() override;
  bool Running() const { return running_->load(); }
  // For tests: makes the start of the worker fail.
  bool fail_thread_start = false;

  std::u16string caption, status, button_text;
  winkit::ListState list;
  int progress_range = 0, progress_position = 0;

 private:
  struct Shared;
  std::vector<LoadFirmwareTarget> targets_;
  LoadFirmwareGetParams params_;
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<std::atomic<bool>> running_;
  std::thread worker_;
  bool has_worker_ = false;
};

}  // namespace fleetdesk
