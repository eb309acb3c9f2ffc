/*
 * Reduces the selected rows to a few counts and facts about the first row, which the command rules
 * then test. SelectionFactsCache keeps the result until the view reports another selection
 * generation.
 */
#include "fleetdesk/commands/selection.h"

#include "fleetdesk/list_view.h"

namespace fleetdesk {

std::vector<const DeviceListRow*> SelectedDeviceRows(const CfleetdeskView& view) {
  const std::vector<DeviceListRow>& rows = view.Document().Rows();
  std::vector<const DeviceListRow*> selected;
  for (uint32_t row : view.SelectedRows()) {
    // Indexes past the end of the document's rows are dropped. The returned pointers point into
    // those rows and last only as long as they do.
    if (row < rows.size()) selected.push_back(&rows[row]);
  }
  return selected;
}

SelectionFacts GatherSelectionFacts(const CfleetdeskView& view) {
  SelectionFacts facts;
  if (view.SelectedCount() == 0) return facts;
  for (const DeviceListRow* row : SelectedDeviceRows(view)) {
    const bool usable = IsUsable(*row);
    // The old count is tested, so this block runs for the first row only, usable or not.
    if (facts.selected++ == 0) {
      facts.first_usable = usable;
      facts.first_web_page = row->no_web_page == 0;
      facts.first_address_book_kind = row->address_book_kind;
      facts.first_web_transfer = row->web_settings_transfer != 0;
    }
    // Counted before the usable test, so an unusable row still adds to it.
    if (row->status_flags & kStatusUnconfigured) ++facts.unconfigured;
    if (!usable) continue;
    ++facts.usable;
    if (row->send_file != 0) ++facts.usable_send_file;
    if (row->firmware_kind != 0) ++facts.usable_firmware;
    if (row->address_book_kind == 1) ++facts.usable_rms;
    if (row->address_book_kind >= 2) ++facts.usable_rmd;
    if (row->web_settings_transfer != 0) ++facts.usable_web_transfer;
  }
  return facts;
}

const SelectionFacts& SelectionFactsCache::Get(const CfleetdeskView& view) {
  if (!valid_ || generation_ != view.SelectionGeneration()) {
    facts_ = GatherSelectionFacts(view);
    generation_ = view.SelectionGeneration();
    valid_ = true;
  }
  return facts_;
}

}  // namespace fleetdesk
