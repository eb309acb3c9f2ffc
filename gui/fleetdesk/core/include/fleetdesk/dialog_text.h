// The two helpers the console's dialogs use after they replaced their texts with catalog
// texts, whose lengths differ from language to language: set a control's text, and fit a
// control to its text. The dialog is reached through DialogControls, which a Qt dialog
// implements over its widgets and a test over plain rectangles and a fixed font.
#pragma once

#include <string>

namespace fleetdesk {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

class DialogControls {
 public:
  virtual ~DialogControls() = default;
  virtual bool HasControl(int id) const = 0;
  // false when there is no such control.
  virtual bool SetControlText(int id, const std::u16string& text) = 0;
  virtual std::u16string ControlText(int id) const = 0;
  // Rectangles in the dialog's client coordinates.
  virtual Rect ControlRect(int id) const = 0;
  virtual Rect DialogRect() const = 0;
  // A check box, radio button or other button-like control (low style bits not 0).
  virtual bool IsButtonLike(int id) const = 0;
  // The dialog's font.
  virtual int TextWidth(const std::u16string& line) const = 0;
  virtual int LineHeight() const = 0;
  virtual void MoveControl(int id, const Rect& rect) = 0;
};

inline constexpr int kFitCentre = 0x1;
inline constexpr int kFitMeasure = 0x2;

// true when the control exists and received the text.
bool SetDlgItemTextOf(const std::u16string& text, DialogControls* dialog, int control);
// Fits the control to its text within the bounds (the dialog's rectangle when null):
// kFitMeasure sizes it to the text's lines (a button-like control measures one line and
// gets 16 pixels for its box); kFitCentre centres it horizontally in the bounds. false when
// the dialog or the control is missing.
bool FitControlToText(DialogControls* dialog, int control, const Rect* bounds, int flags);

}  // namespace fleetdesk
