/*
 * Sets the text of dialog controls and resizes or centres them to fit, working through
 * DialogControls. Both functions return false for a missing dialog or control.
 */
#include "fleetdesk/dialog_text.h"

#include <algorithm>

namespace fleetdesk {

namespace {

constexpr int kButtonBoxWidth = 16;
constexpr int kButtonMinimumHeight = 16;

}  // namespace

bool SetDlgItemTextOf(const std::u16string& text, DialogControls* dialog, int control) {
  if (dialog == nullptr || !dialog->HasControl(control)) return false;
  return dialog->SetControlText(control, text);
}

// Without kFitMeasure the current size is kept, and without kFitCentre the left edge. The top
// stays put, and the height is cut to that of the bounds.
bool FitControlToText(DialogControls* dialog, int control, const Rect* bounds_in, int flags) {
  if (dialog == nullptr || !dialog->HasControl(control)) return false;
  const Rect bounds = bounds_in != nullptr ? *bounds_in : dialog->DialogRect();
  const Rect current = dialog->ControlRect(control);
  int left = current.left, width = current.Width(), height = current.Height();
  const bool button_like = dialog->IsButtonLike(control);
  if (flags & kFitMeasure) {
    std::u16string text = dialog->ControlText(control);
    // Button text is measured as one line, so its breaks are removed from this copy only.
    if (button_like) std::erase_if(text, [](char16_t c) { return c == u'\n' || c == u'\r'; });
    const int line_height = dialog->LineHeight();
    width = 0;
    height = 0;
    size_t start = 0;
    for (;;) {
      const size_t end = text.find(u'\n', start);
      const std::u16string line = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
      const int line_width = dialog->TextWidth(line);
      width = std::max(width, line_width);
      if (bounds.Width() > 0 && width >= bounds.Width()) {
        width = bounds.Width();
        // Adds the extra lines that wrapping needs: a 250-wide line in 100-wide bounds adds two
        // here and one below, three in all.
        if (!button_like) height += line_height * (line_width / bounds.Width());
      }
      height += line_height;
      if (end == std::u16string::npos) break;
      start = end + 1;
    }
    if (button_like) {
      height = std::max(height, kButtonMinimumHeight);
      width += kButtonBoxWidth;
    }
  }
  if (flags & kFitCentre) left = bounds.left + (bounds.Width() - width) / 2;
  Rect moved{left, current.top, left + width, current.top + std::min(height, bounds.Height())};
  dialog->MoveControl(control, moved);
  return true;
}

}  // namespace fleetdesk
