// CLocalProgressDlg: the progress of a long `tallyserver` command the console started (the
// discovery of agents, a collection, sending settings or schedules). It follows the server's
// progress block on a timer and ends when the server reports the end, when the block has
// been missing for twelve ticks, or when the administrator cancels; the caller waits for the
// server after the dialog.
#pragma once

#include <string>

#include "common/shared_names.h"
#include "common/tally_progress.h"
#include "fleetdesk/logsettings/progress_window.h"
#include "winkit/dialog_controller.h"
#include "winkit/timers.h"

namespace fleetdesk {

inline constexpr int kTimerLocalProgress = 314;
// The pause between the last step and the end, as a single-shot timer.
inline constexpr int kTimerLocalProgressEnd = 315;
inline constexpr int kLocalProgressEndPauseMs = 1000;
// Failed reads in a row after which the run counts as over (the twelfth ends it).
inline constexpr int kLocalProgressMissingReads = 10;

struct LocalProgressParams {
  std::string status_id;                                // empty: no status text
  std::string caption_id;                               // empty: no caption
  std::string lock_name = names::kCommonProgressLock;
  std::string block_name = names::kCommonProgressBlock;
  int timer_id = kTimerLocalProgress;
  int period_ms = 100;
};

// One look at the block without its lock; false when it is missing or too small.
bool ReadProgressStatusBlock(const char* name, ProgressStatusBlock* out);

class CLocalProgressDlg : public winkit::DialogController, public winkit::TimerClient {
 public:
  explicit CLocalProgressDlg(const LocalProgressParams* params) : params_(params) {}
  std::string Kind() const override { return "local-progress"; }

  void OnInitDialog() override;
  void OnTimer(int id);
  // The Cancel button and the close box: the cancel request, then the end.
  void OnCancel() override;
  bool OnOk() override { return false; }

  int FailedReads() const { return failed_reads_; }
  const ProgressWindow& Window() const { return window; }

  ProgressWindow window;

 private:
  void CancelAndClose();
  void CloseOk();
  std::u16string Text(const std::string& id) const;

  const LocalProgressParams* params_;
  int failed_reads_ = 0;
};

}  // namespace fleetdesk
