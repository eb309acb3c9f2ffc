// What the export and import dialogs (one window layout, shared) show: the counter text, the
// caption, the progress bar, the results list and which buttons are there.
#pragma once

#include <memory>
#include <string>

#include "winkit/list_state.h"

namespace fleetdesk {

struct TransferListState {
  std::u16string title;
  std::u16string caption;        // above the list
  std::u16string counter;        // "n of m" while running, the closing text at the end
  int progress_range = 0;
  int progress_position = 0;
  winkit::ListState list;
  std::u16string close_text;     // button 1, shown at the end
  std::u16string cancel_text;    // shown while running
  std::u16string save_text;      // save results, enabled at the end
  bool finished = false;
};

// Lets work posted to the window thread by a worker find its dialog only while the dialog
// lives: the dialog holds the token, the posted work a weak reference.
template <typename Dialog>
using DialogToken = std::shared_ptr<Dialog*>;

}  // namespace fleetdesk
