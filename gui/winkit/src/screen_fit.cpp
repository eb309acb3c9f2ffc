/*
 * Fits a wanted client rectangle into the free part of a screen, or centres one of a given size
 * there. Both entry points take the frame off the available area first, then limit the size, and
 * compute the position last because its range depends on the final size.
 */
#include "winkit/screen_fit.h"

#include <algorithm>

namespace winkit {

namespace {

// The free area left for the client rectangle once the frame is taken off.
ScreenRect ClientArea(const ScreenRect& available, const FrameMargins& frame) {
  // Kept at 1 or more, so that clamping a size from 1 to the area's size has a valid range even
  // under a frame larger than the screen.
  return {available.x + frame.left, available.y + frame.top,
          std::max(1, available.width - frame.left - frame.right),
          std::max(1, available.height - frame.top - frame.bottom)};
}

// Needs length <= area_length, which the callers ensure by clamping the size first; otherwise the
// upper bound lies below the lower one and std::clamp is undefined.
int Inside(int position, int length, int area_start, int area_length) {
  return std::clamp(position, area_start, area_start + area_length - length);
}

}  // namespace

ScreenRect FitIntoScreen(const ScreenRect& wanted, const ScreenRect& available, const FrameMargins& frame) {
  const ScreenRect area = ClientArea(available, frame);
  ScreenRect fitted;
  fitted.width = std::clamp(wanted.width, 1, area.width);
  fitted.height = std::clamp(wanted.height, 1, area.height);
  fitted.x = Inside(wanted.x, fitted.width, area.x, area.width);
  fitted.y = Inside(wanted.y, fitted.height, area.y, area.height);
  return fitted;
}

ScreenRect CentreOnScreen(int width, int height, const ScreenRect& available, const FrameMargins& frame) {
  const ScreenRect area = ClientArea(available, frame);
  ScreenRect centred;
  centred.width = std::clamp(width, 1, area.width);
  centred.height = std::clamp(height, 1, area.height);
  centred.x = area.x + (area.width - centred.width) / 2;
  centred.y = area.y + (area.height - centred.height) / 2;
  return centred;
}

}  // namespace winkit
