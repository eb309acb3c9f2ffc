// Resizable fixed-layout dialogs: which controls follow a change of the dialog's size.
// A dialog registers its controls with a table of rows (control id, move right, move down,
// grow wide, grow tall), ended by a row whose id is 0 or less. Relocate is the arithmetic:
// a move or a growth by the change in width and height, clamped at 0. The Qt views carry
// the same behaviour with layouts and a size grip; the tables stay as the dialogs' data.
#pragma once

#include <cstdint>
#include <vector>

namespace winkit {

struct RelocateRow {
  int32_t control_id;
  int32_t move_right, move_down, grow_wide, grow_tall;
};

struct ControlRect {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ControlRect&) const = default;
};

struct RelocateEntry {
  int32_t control_id = 0;
  int32_t move_right = 0, move_down = 0, grow_wide = 0, grow_tall = 0;
  ControlRect rect;
};

// The track limits of a dialog: latched from the first size query, -1 until then.
struct TrackLimits {
  int32_t max_width = -1, max_height = -1, min_width = -1, min_height = -1;
};

class RelocateLayout {
 public:
  // Starts over with the dialog's client size: no entries, limits not latched.
  void Attach(int32_t width, int32_t height);
  // An entry per row up to the end row whose control exists (has_control); rect_of gives
  // the control's rectangle in client coordinates.
  template <class HasControl, class RectOf>
  void AddControls(const RelocateRow* table, HasControl has_control, RectOf rect_of) {
    for (const RelocateRow* row = table; row->control_id > 0; ++row) {
      if (!has_control(row->control_id)) continue;
      entries_.push_back({row->control_id, row->move_right, row->move_down, row->grow_wide, row->grow_tall,
                          rect_of(row->control_id)});
    }
  }
  // Moves and grows the entries by the change from the last size; the entries whose
  // rectangle changed (all at once, as one deferred move).
  std::vector<RelocateEntry> Relocate(int32_t width, int32_t height);
  // The first answer latches each limit; every answer afterwards gets the latched values.
  void LatchTrackLimits(TrackLimits* answer);

  const std::vector<RelocateEntry>& entries() const { return entries_; }

 private:
  int32_t last_width_ = 0, last_height_ = 0;
  bool busy_ = false;
  TrackLimits limits_;
  std::vector<RelocateEntry> entries_;
};

}  // namespace winkit
