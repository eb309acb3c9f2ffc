// Qt views of the discovery settings sheet, its four pages, the two address input dialogs
// and the schedule editor. Every widget that stands for a control of the design carries the
// control's id as its object name ("1216"; the fields of an IP address control "1205.0" to
// "1205.3"), so that tests and pictures find them by the ids the dialogs are known by.
#pragma once

#include <QString>

class QWidget;

namespace fleetdesk {
struct ControlState;
}

namespace fleetdesk::views {

// Registers the sheet, its page views and the dialogs' views (once, at start).
void RegisterDiscoverySettingsViews();

// The object name of a control.
QString ControlName(int control_id);
// Copies a control's state into its widget: enabled, shown, and the text of buttons, labels
// and group boxes (a text the catalog did not give leaves the widget's own).
void ApplyControlState(QWidget* widget, const ControlState& state);

}  // namespace fleetdesk::views
