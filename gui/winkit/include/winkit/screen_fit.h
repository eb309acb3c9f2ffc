// Where a main window opens on the desktop: a stored rectangle is fitted into the free area
// of its screen (the part panels and docks leave), so that at any scale factor its title
// bar and edges can be reached; a first start opens centred on the screen.
#pragma once

namespace winkit {

struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The frame the window manager draws around the client area.
struct FrameMargins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The client rectangle `wanted` shrunk to fit (with its frame) into `available`, then moved
// inside it by as little as possible. A rectangle that fits already comes back unchanged.
ScreenRect FitIntoScreen(const ScreenRect& wanted, const ScreenRect& available, const FrameMargins& frame);

// A client rectangle of the given size (fitted as above) whose frame lies centred in
// `available`.
ScreenRect CentreOnScreen(int width, int height, const ScreenRect& available, const FrameMargins& frame);

}  // namespace winkit
