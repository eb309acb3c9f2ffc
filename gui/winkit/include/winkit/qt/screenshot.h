// Pictures of windows for scripts/screens: a widget as it is drawn, saved as PNG.
#pragma once

#include <QWidget>
#include <string>

namespace winkit::qt {

// Shows the widget when it is hidden, lets it paint, and saves it. true when written.
bool SaveScreenshot(QWidget* widget, const std::string& path);

// A QApplication for tests and drivers without a screen: QT_QPA_PLATFORM becomes
// "offscreen" unless set; the fonts are the installed DejaVu ones.
class QApplication* EnsureApplication();

}  // namespace winkit::qt
