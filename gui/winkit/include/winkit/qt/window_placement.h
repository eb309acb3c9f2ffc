// Shows a main window where the desktop can hold it (screen_fit.h): on the screen that
// holds the centre of the stored rectangle (else the primary screen), inside that screen's
// available geometry, with room for the window manager's frame.
#pragma once

#include <QRect>
#include <QWidget>

namespace winkit::qt {

// `stored` is the client rectangle kept from the last run; `known` is false at a first
// start (or when the stored one was discarded), and the window then opens centred with the
// stored size.
void PlaceMainWindow(QWidget* window, const QRect& stored, bool known);

}  // namespace winkit::qt
