// The selected rows of the device-list view as the commands see them, and the facts the
// enabling rules need, gathered in one pass over the selection and kept until it changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fleetdesk/device_table.h"

namespace fleetdesk {

class CfleetdeskView;

// Neither not answering (0x08) nor unconfigured (0x10).
inline bool IsUsable(const DeviceListRow& row) {
  return (row.status_flags & (kStatusNoAnswer | kStatusUnconfigured)) == 0;
}

// The selected rows in selection (display) order.
std::vector<const DeviceListRow*> SelectedDeviceRows(const CfleetdeskView& view);

struct SelectionFacts {
  size_t selected = 0;
  size_t usable = 0;
  size_t unconfigured = 0;            // flag 0x10
  size_t usable_send_file = 0;        // usable with the send-file flag
  size_t usable_firmware = 0;         // usable with a firmware-load kind other than 0
  size_t usable_rms = 0;              // usable, address-book kind 1 (RMS files)
  size_t usable_rmd = 0;              // usable, address-book kind 2 or 3 (RMD files)
  size_t usable_web_transfer = 0;     // usable with the web-transfer flag
  // The first selected row (meaningful when selected is 1).
  bool first_usable = false;
  bool first_web_page = false;        // no-web-page flag clear
  int32_t first_address_book_kind = 0;
  bool first_web_transfer = false;
};

SelectionFacts GatherSelectionFacts(const CfleetdeskView& view);

// Keeps the facts of the last selection: a rule asks for them as often as it likes, the
// pass over the selected rows runs once per change of the selection.
class SelectionFactsCache {
 public:
  const SelectionFacts& Get(const CfleetdeskView& view);

 private:
  bool valid_ = false;
  uint64_t generation_ = 0;
  SelectionFacts facts_;
};

}  // namespace fleetdesk
