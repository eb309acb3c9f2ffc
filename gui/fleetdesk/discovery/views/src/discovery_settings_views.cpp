/*
 * Registers the discovery settings sheet with its pages and dialogs, and supplies the helpers by
 * which views name a widget after its control id and copy a control's state onto it.
 */
#include "fleetdesk/discovery/views/discovery_settings_views.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>

#include "fleetdesk/discovery/control_states.h"
#include "view_factories.h"
#include "winkit/qt/property_sheet_view.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

QString ControlName(int control_id) { return QString::number(control_id); }

void ApplyControlState(QWidget* widget, const ControlState& state) {
  if (widget == nullptr) return;
  widget->setEnabled(state.enabled);
  widget->setVisible(state.shown);
  // An empty text keeps the widget's present caption. Other kinds, such as a line edit, take just
  // enabled and shown from the state.
  if (state.text.empty()) return;
  const QString text = winkit::qt::ToQString(state.text);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
  else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(text);
}

void RegisterDiscoverySettingsViews() {
  winkit::qt::RegisterPropertySheet("discovery-settings");
  RegisterSettingsPageViews();
  RegisterAddressInputViews();
  RegisterScheduleEditorView();
}

}  // namespace fleetdesk::views
