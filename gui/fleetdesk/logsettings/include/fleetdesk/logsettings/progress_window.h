// What a progress dialog of the log settings shows (resource 1050: status 2180, progress
// bar 1094, Cancel 2); the log progress and the tally server progress share one view.
#pragma once

#include <string>

namespace fleetdesk {

struct ProgressWindow {
  std::u16string title;
  std::u16string status;          // 2180
  int range_max = 0;              // 1094: 0..range_max (the whole total, not cut to 16 bits)
  int position = 0;
  bool cancel_enabled = true;     // 2
  std::u16string cancel_text;     // "MES000000101"
  bool busy = false;              // the wait cursor
};

}  // namespace fleetdesk
