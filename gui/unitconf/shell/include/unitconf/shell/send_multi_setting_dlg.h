// CSendMultiSettingDlg (dialog 148): sends one setting item (an editor pane's Apply) or one
// page subtree (the document's Send Settings) to every open device in turn. A worker per
// device first tests the accepted password on that device, since each may be reached
// differently, then sends; timer 400 collects it, writes the device's result into the list
// and starts the next. OK acts as the stop button while sending: the running device is
// waited for, the rest are marked not sent.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/device_record.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"
#include "winkit/timers.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

inline constexpr int kSendProgressTimer = 400;
inline constexpr int kSendProgressPeriodMs = 400;

// The worker's exit codes besides the send's own results.
inline constexpr int kSendPasswordRefused = 1;
inline constexpr int kSendNoAnswer = -1;
inline constexpr int kSendNotStarted = -99;

// Items below `node` by send state (LeafTreeNode::combinedStatus): 1 to 3, -1, and any state
// other than 0, 9, 1 to 3 and -1.
struct SendStateFlags {
  bool refused = false;
  bool noAnswer = false;
  bool other = false;
};
SendStateFlags CollectSendStates(const InterTreeNode* node);
// Every item below `node` back to "not sent yet" (9).
void ResetSendStates(InterTreeNode* node);

struct SendMultiState {
  std::u16string title;
  std::u16string progressText;   // static 1051
  int progressMax = 0;           // progress bar 1049
  int progressPos = 0;
  winkit::ListState devices;     // list 1050: node name, IPv4, IPX, result
  std::u16string okText;
  bool running = false;
};

class CSendMultiSettingDlg : public winkit::DialogController, public winkit::TimerClient {
 public:
  // Item form.
  CSendMultiSettingDlg(const std::vector<std::u16string>& device_ids,
                       const std::vector<DeviceRecord>& records, LeafTreeNode* item,
                       int32_t item_category, const std::string& password, int32_t newer_windows);
  // Page form.
  CSendMultiSettingDlg(const std::vector<std::u16string>& device_ids,
                       const std::vector<DeviceRecord>& records, InterTreeNode* page,
                       const std::string& password, int32_t page_option, int32_t closing,
                       int32_t newer_windows);
  ~CSendMultiSettingDlg() override;

  std::string Kind() const override { return "unitconf-send-multi"; }
  void OnInitDialog() override;
  // Stops while sending (the dialog stays open); closes when done.
  bool OnOk() override;
  void OnCancel() override;
  void OnTimer(int id);

  // The result text of the current device for a worker's exit code.
  std::u16string GetResultText(int exit_code) const;

  size_t CurrentIndex() const { return current_; }
  // True while the current device's worker has not ended.
  bool WorkerRunning() const { return worker_ != nullptr && !workerEnded_.load(); }

  SendMultiState state;

 private:
  void StartWorker();
  void RunWorker();
  int SendToCurrentDevice();
  int CollectWorker();
  void Finish();
  void Stop();
  std::u16string Progress() const;

  const std::vector<std::u16string>& deviceIds_;
  const std::vector<DeviceRecord>& records_;
  const bool itemMode_;
  LeafTreeNode* item_ = nullptr;
  int32_t itemCategory_ = 0;
  InterTreeNode* page_ = nullptr;
  int32_t pageOption_ = 0;
  int32_t closing_ = 0;
  std::string password_;
  const int32_t newerWindows_;

  size_t current_ = 0;
  std::unique_ptr<std::thread> worker_;
  std::atomic<bool> workerEnded_{false};
  std::atomic<int> workerExit_{0};
  bool stopped_ = false;
};

}  // namespace unitconf
