// Plays the log progress dialog as the window thread would: its timer ticks every 100 ms and
// the work the worker posts runs in between, until the dialog ends.
#pragma once

#include <chrono>
#include <functional>

#include "fleetdesk/logsettings/log_progress_dialog.h"
#include "winkit/interaction.h"

namespace fleetdesk_test {

// `on_tick` sees the dialog after every tick; true presses Cancel. The dialog's result (0
// when it did not end within the limit).
inline int PlayLogProgress(winkit::DialogController& dialog,
                           const std::function<bool(fleetdesk::CLogProgressDlg&)>& on_tick = nullptr,
                           int limit_ms = 180000) {
  auto& progress = static_cast<fleetdesk::CLogProgressDlg&>(dialog);
  progress.OnInitDialog();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!progress.Ended() && std::chrono::steady_clock::now() < deadline) {
    winkit::CurrentInteraction().PumpWithoutInput(fleetdesk::kLogProgressTickMs);
    if (progress.Ended()) break;
    progress.OnTimer(progress.TimerId());
    if (on_tick && !progress.Ended() && on_tick(progress)) progress.OnCancel();
  }
  return progress.Ended() ? progress.Result() : 0;
}

}  // namespace fleetdesk_test
