/*
 * Moves and stretches controls when their window changes size, by the difference from the size
 * last handled. Attach forgets all entries and sets the starting size, so entries belong after it.
 * Relocate returns just the entries whose rectangle changed.
 */
#include "winkit/relocate.h"

#include <algorithm>

namespace winkit {

void RelocateLayout::Attach(int32_t width, int32_t height) {
  entries_.clear();
  busy_ = false;
  limits_ = TrackLimits{};
  last_width_ = width;
  last_height_ = height;
}

std::vector<RelocateEntry> RelocateLayout::Relocate(int32_t width, int32_t height) {
  std::vector<RelocateEntry> moved;
  if (busy_) return moved;
  busy_ = true;
  if (!entries_.empty() && (width != last_width_ || height != last_height_)) {
    const int32_t dx = width - last_width_;
    const int32_t dy = height - last_height_;
    for (RelocateEntry& entry : entries_) {
      ControlRect rect = entry.rect;
      // Positions and sizes stop at 0: when the window shrinks from 400 to 330, a growing control
      // 50 wide ends at 0, not -20.
      if (entry.move_right && dx != 0) rect.left = std::max(0, rect.left + dx);
      if (entry.grow_wide && dx != 0) rect.width = std::max(0, rect.width + dx);
      if (entry.move_down && dy != 0) rect.top = std::max(0, rect.top + dy);
      if (entry.grow_tall && dy != 0) rect.height = std::max(0, rect.height + dy);
      if (!(rect == entry.rect)) {
        entry.rect = rect;
        moved.push_back(entry);
      }
    }
    last_width_ = width;
    last_height_ = height;
  }
  busy_ = false;
  return moved;
}

void RelocateLayout::LatchTrackLimits(TrackLimits* answer) {
  int32_t* latched[] = {&limits_.max_width, &limits_.max_height, &limits_.min_width, &limits_.min_height};
  int32_t* given[] = {&answer->max_width, &answer->max_height, &answer->min_width, &answer->min_height};
  for (int i = 0; i < 4; ++i) {
    // A value of -1 marks a limit not yet taken. The first answer sticks: 800 followed by 1000
    // gives 800 both times.
    if (*latched[i] == -1) *latched[i] = *given[i];
    *given[i] = *latched[i];
  }
}

}  // namespace winkit
