/*
 * Moves between the pages of a sheet and applies them on OK. The page being left can refuse
 * through OnKillActive, which stops the switch or the OK before anything has changed.
 */
#include "winkit/property_sheet.h"

namespace winkit {

bool SheetController::SetActivePage(int i) {
  if (i < 0 || static_cast<size_t>(i) >= pages_.size()) return false;
  if (i == active_) return true;
  if (static_cast<size_t>(active_) < pages_.size() && !pages_[active_]->OnKillActive()) {
    return false;
  }
  active_ = i;
  pages_[active_]->MarkShown();
  pages_[active_]->OnSetActive();
  StateChanged();
  return true;
}

void SheetController::OnInitDialog() {
  if (pages_.empty()) return;
  if (active_ < 0 || static_cast<size_t>(active_) >= pages_.size()) active_ = 0;
  pages_[active_]->MarkShown();
  pages_[active_]->OnSetActive();
}

bool SheetController::OnOk() {
  if (static_cast<size_t>(active_) < pages_.size() && !pages_[active_]->OnKillActive()) {
    return false;
  }
  // Pages never shown are skipped: with pages 0 and 2 opened out of three, page 1 is not applied.
  for (auto& page : pages_)
    if (page->WasShown()) page->OnApply();
  return true;
}

}  // namespace winkit
