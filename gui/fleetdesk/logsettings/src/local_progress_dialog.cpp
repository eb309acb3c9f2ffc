/*
 * Shows the progress of work that reports through a shared status block. A timer reads a copy of
 * the block: progress moves the bar, a set cancel byte or too many missing reads close the window,
 * and the end shows a full bar until a second timer closes it. Cancelling sets the cancel byte in
 * the block through SetCancelByte. The closing paths end in CloseOk, so the result is IDOK even
 * after a cancel.
 */
#include "fleetdesk/logsettings/local_progress_dialog.h"

#include <cstring>

#include "fleetdesk/logsettings/log_progress_timer.h"
#include "platform/shared_block.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

// Returns false for a missing or too small block and leaves out unchanged then.
bool ReadProgressStatusBlock(const char* name, ProgressStatusBlock* out) {
  plat::SharedBlock* block = plat::OpenSharedBlock(name);
  if (block == nullptr) return false;
  const bool read = plat::BlockSize(block) >= sizeof(ProgressStatusBlock);
  if (read) std::memcpy(out, plat::BlockData(block), sizeof(ProgressStatusBlock));
  plat::CloseSharedBlock(block);
  return read;
}

std::u16string CLocalProgressDlg::Text(const std::string& id) const {
  return id.empty() ? std::u16string() : winkit::GetCatalogString(id.c_str());
}

void CLocalProgressDlg::OnInitDialog() {
  if (params_ == nullptr) return;
  ProgressStatusBlock status{};
  if (ReadProgressStatusBlock(params_->block_name.c_str(), &status)) {
    window.range_max = status.total;
    window.position = status.done;
  }
  failed_reads_ = 0;
  Timers().SetTimer(params_->timer_id, params_->period_ms);
  window.title = Text(params_->caption_id);
  window.status = Text(params_->status_id);
  window.cancel_text = winkit::GetCatalogString("MES000000101");
  StateChanged();
}

void CLocalProgressDlg::OnTimer(int id) {
  if (params_ == nullptr || Ended()) return;
  if (id == kTimerLocalProgressEnd) {
    CloseOk();
    return;
  }
  if (id != params_->timer_id) return;
  ProgressStatusBlock status{};
  if (!ReadProgressStatusBlock(params_->block_name.c_str(), &status)) {
    // The test comes before the increment: with a limit of 3, the first four misses in a row raise
    // the count to 4 and the fifth closes the window. A successful read starts the count again.
    if (failed_reads_ > kLocalProgressMissingReads) {
      CancelAndClose();
    } else {
      ++failed_reads_;
    }
    return;
  }
  window.range_max = status.total;
  failed_reads_ = 0;
  if (status.cancel == 1) {
    CancelAndClose();
    return;
  }
  // Zero for both done and total also counts as the end, since done is then not below total.
  if (status.finished != 1 && status.done < status.total) {
    window.position = status.done;
    window.status = Text(params_->status_id);
    StateChanged();
    return;
  }
  // The end: the full bar shows for a second, without holding the window thread.
  window.position = status.total;
  Timers().KillTimer(params_->timer_id);
  Timers().SetTimer(kTimerLocalProgressEnd, kLocalProgressEndPauseMs);
  StateChanged();
}

void CLocalProgressDlg::OnCancel() { CancelAndClose(); }

void CLocalProgressDlg::CancelAndClose() {
  if (params_ != nullptr) {
    SetCancelByte(params_->block_name.c_str(), params_->lock_name.c_str(), offsetof(ProgressStatusBlock, cancel));
  }
  CloseOk();
}

void CLocalProgressDlg::CloseOk() {
  if (Ended()) return;
  if (params_ != nullptr) Timers().KillTimer(params_->timer_id);
  Timers().KillTimer(kTimerLocalProgressEnd);
  EndDialog(winkit::IDOK);
}

}  // namespace fleetdesk
