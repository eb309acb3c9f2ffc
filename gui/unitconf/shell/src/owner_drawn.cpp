/*
 * Works out how owner-drawn controls look, returning rectangles, colours and bitmap choices
 * without painting anything itself. It also finds out once whether themes are supported and keeps
 * the answer.
 */
#include "unitconf/shell/owner_drawn.h"

#include "unitconf/shell/local_system.h"

namespace unitconf {

namespace {

// -1 means not asked yet; ThemeSupport returns it as it is until DetectThemeSupport has run.
int theme_support = -1;

}  // namespace

int PanelBandHeight(int32_t lines) { return lines * 12 + 19; }

PanelBoxDrawing DrawPanelBox(const DrawRect& item, int32_t lines) {
  const int L = item.left, R = item.right;
  const int H = PanelBandHeight(lines);
  // Centres the band in the item: two lines give a height of 43, so an item from 0 to 63 has its
  // band from 10 to 53.
  const int t = (item.bottom - item.top - H) / 2;
  const int b = t + H;
  PanelBoxDrawing d;
  // The order matters, as later fills cover parts of earlier ones.
  d.fills = {
      {item, kPanelBackground},
      {{L + 1, t, R - 1, b}, kPanelGrey},          // a border with cut corners
      {{L, t + 1, R, b - 1}, kPanelGrey},
      {{L + 1, t + 1, R - 1, b - 1}, kPanelDarkGrey},
      {{L + 7, t + 3, R - 7, b - 3}, kPanelLightGrey},
      {{L + 9, t + 5, R - 7, b - 3}, kPanelFace},
      {{L + 7, b - 4, R - 7, b - 3}, kPanelWhite},  // bottom line
      {{R - 8, t + 5, R - 7, b - 3}, kPanelWhite},  // right line
  };
  d.text = {L + 14, t + 10, R - 7, b - 3};
  return d;
}

ButtonBitmap ChooseButtonBitmap(bool pressed, bool enabled, bool hover) {
  // Pressed wins even over disabled.
  if (pressed) return ButtonBitmap::kPressed;
  if (!enabled) return ButtonBitmap::kDisabled;
  return hover ? ButtonBitmap::kHover : ButtonBitmap::kNormal;
}

int DetectThemeSupport() {
  if (theme_support == -1) {
    int newer = 0;
    const int major = GetWindowsMajorVersion(&newer);
    // 5.1 and later; this system reports no minor version, so 5 counts as 5.1.
    theme_support = major >= 5 ? 1 : 0;
  }
  return theme_support;
}

int ThemeSupport() { return theme_support; }

}  // namespace unitconf
