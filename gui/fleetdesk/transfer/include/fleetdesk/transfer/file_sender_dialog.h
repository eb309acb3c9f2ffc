// Send File (dialog 136): one file, unchanged, to the selected devices one after the other
// through the outside library filesender (export filesender3), one worker at a time. Timer
// 300 every 400 ms moves the bar of the current device and the bar of the whole run and
// starts the next device; OK stops the run (waiting for the worker) and then closes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fleetdesk/commands/view_commands.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"
#include "winkit/timers.h"

namespace fleetdesk {

// Results of one device: filesender3's 0 to 4, or 99 when filesender3 is not bound.
inline constexpr int32_t kFileSendLibraryMissing = 99;
inline constexpr size_t kLongestSendAddress = 15;

// The row text of a device's result; empty for codes without one.
std::u16string FileSendResultText(int32_t result);

class CfilesenderDlg : public winkit::DialogController, public winkit::TimerClient {
 public:
  static constexpr int kTimerId = 300;
  static constexpr int kTimerMs = 400;

  CfilesenderDlg();
  ~CfilesenderDlg() override;
  std::string Kind() const override { return "file-sender"; }

  // Stores the devices and the file and runs the dialog modally: its result.
  int SendToDevices(const std::vector<FileSendTarget>& targets, const std::string& path);
  // The same without running it (the caller shows it).
  void SetTargets(const std::vector<FileSendTarget>* targets, const std::string& path);

  void OnInitDialog() override;
  void OnTimer(int id);
  // While running: stops (the dialog stays open). Afterwards: closes.
  bool OnOk() override;
  // Escape or the close box: stops first when running.
  void OnCancel() override;
  bool Running() const { return running; }
  size_t Current() const { return current_; }
  // Whether the current worker is still sending (for tests that stop at a chosen moment).
  bool WorkerBusy() const;

  std::u16string title, status, device_label, whole_label, ok_text;
  winkit::ListState list;
  int device_range = 0, device_position = 0;
  int whole_range = 0, whole_position = 0;
  uint16_t device_maximum = 1;
  bool running = false;

 private:
  struct Worker;
  bool StartWorker();
  int32_t FinishWorker();
  void Stop();
  void FreeLibrary();

  const std::vector<FileSendTarget>* targets_ = nullptr;
  std::vector<FileSendTarget> own_targets_;
  std::string path_;
  void* library_ = nullptr;
  void* send_ = nullptr;   // filesender3
  std::unique_ptr<Worker> worker_;
  size_t current_ = 0;
  bool first_tick_ = true;
};

// Hands CfilesenderDlg to the view commands' Send File and file drop.
void InstallFileSender();

}  // namespace fleetdesk
