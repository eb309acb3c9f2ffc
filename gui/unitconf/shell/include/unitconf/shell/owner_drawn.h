// The drawing rules of the configurator's owner-drawn controls, apart from any toolkit: the
// front-panel box (CStaticPanelBox), the status-string bar (CStaticStatusStringBar), the
// picture button (CPictureButton) and the please-wait box (CPlsWaitDlg). The Qt widgets in
// shell/views/ paint what these give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace unitconf {

struct Rgb {
  uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The panel box's six colours.
inline constexpr Rgb kPanelDarkGrey{113, 113, 113};
inline constexpr Rgb kPanelGrey{153, 153, 153};
inline constexpr Rgb kPanelLightGrey{185, 185, 185};
inline constexpr Rgb kPanelFace{234, 234, 234};
inline constexpr Rgb kPanelWhite{255, 255, 255};
inline constexpr Rgb kPanelBackground{209, 209, 211};
// The status bar's border.
inline constexpr Rgb kStatusBarBorder{153, 153, 153};
inline constexpr int kStatusTextIndent = 10;

struct DrawRect {
  int left, top, right, bottom;   // right and bottom exclusive, as the item rectangle
  bool operator==(const DrawRect&) const = default;
};

struct PanelFill {
  DrawRect rect;
  Rgb colour;
};

// The panel's band is line count x 12 + 19 pixels high, centred in the item rectangle.
int PanelBandHeight(int32_t lines);

struct PanelBoxDrawing {
  std::vector<PanelFill> fills;   // in painting order
  DrawRect text;                  // the text, without prefix processing
};
PanelBoxDrawing DrawPanelBox(const DrawRect& item, int32_t lines);

// The picture button's four bitmaps, in the order of its constructor.
enum class ButtonBitmap { kNormal, kHover, kPressed, kDisabled };
// Pressed wins over everything, then disabled, then hover.
ButtonBitmap ChooseButtonBitmap(bool pressed, bool enabled, bool hover);

struct PictureButtonBitmaps {
  int normal, hover, pressed, disabled;
};
// The settings view's two buttons, 22 x 22 pixels.
inline constexpr PictureButtonBitmaps kHelpButtonBitmaps{191, 193, 192, 196};
inline constexpr PictureButtonBitmaps kRefreshTabButtonBitmaps{190, 194, 195, 197};
inline constexpr int kPictureButtonSize = 22;
// The pixel colour drawn as transparent.
inline constexpr Rgb kTransparentPixel{255, 0, 255};

// Whether the tab pane's themed background is drawn behind picture buttons: -1 until the
// first button asks, then 1 on systems of version 5.1 and later, else 0.
int DetectThemeSupport();
int ThemeSupport();

// The please-wait box (dialog 163): one line of text, set before the box is made.
struct PlsWaitState {
  std::u16string text;
};

}  // namespace unitconf
