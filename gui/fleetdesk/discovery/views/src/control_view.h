// What the views of the Preferences and its dialogs share: widgets found by control id (the
// id is the object name), the controller's ControlStates copied into them, buttons that call
// handlers and edits that write into the controller's texts.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <map>
#include <string>

#include "fleetdesk/discovery/control_states.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

class ControlDialogView : public winkit::qt::DialogView {
 public:
  ControlDialogView(winkit::DialogController& controller, const ControlStates& controls, QWidget* parent)
      : DialogView(controller, parent), controls_(controls) {}

 protected:
  template <class W>
  W* Add(int id) {
    auto* widget = new W(this);
    widget->setObjectName(ControlName(id));
    widgets_[id] = widget;
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) radio->setAutoExclusive(false);
    return widget;
  }
  void Click(int id, std::function<void()> handler) {
    connect(static_cast<QAbstractButton*>(widgets_[id]), &QAbstractButton::clicked, [handler] { handler(); });
  }
  // A check box whose new mark goes to the handler.
  void Toggle(int id, std::function<void(bool)> handler) {
    auto* box = static_cast<QAbstractButton*>(widgets_[id]);
    connect(box, &QAbstractButton::clicked, [box, handler] { handler(box->isChecked()); });
  }
  // An edit that writes what is typed into the controller's text.
  QLineEdit* Edit(int id, std::u16string* text, int max_length = 0) {
    auto* edit = Add<QLineEdit>(id);
    if (max_length > 0) edit->setMaxLength(max_length);
    edits_[edit] = text;
    connect(edit, &QLineEdit::textEdited, [text](const QString& typed) { *text = winkit::qt::FromQString(typed); });
    return edit;
  }
  QDialogButtonBox* Buttons(bool with_cancel = true) {
    buttons_ = MakeOkCancel(with_cancel);
    return buttons_;
  }

  // Texts, enabled, shown and check marks of every control, and the edits' texts.
  void ShowControls() {
    if (!controls_.Text(0).empty()) setWindowTitle(winkit::qt::ToQString(controls_.Text(0)));
    if (buttons_ != nullptr) {
      if (!controls_.Text(1).empty())
        buttons_->button(QDialogButtonBox::Ok)->setText(winkit::qt::ToQString(controls_.Text(1)));
      if (auto* cancel = buttons_->button(QDialogButtonBox::Cancel); cancel && !controls_.Text(2).empty())
        cancel->setText(winkit::qt::ToQString(controls_.Text(2)));
    }
    for (auto& [id, widget] : widgets_) {
      ApplyControlState(widget, controls_.At(id));
      if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
        button->setChecked(controls_.Checked(id));
    }
    for (auto& [edit, text] : edits_) {
      const QString shown = winkit::qt::ToQString(*text);
      if (edit->text() != shown) edit->setText(shown);
    }
  }

  std::map<int, QWidget*> widgets_;

 private:
  const ControlStates& controls_;
  std::map<QLineEdit*, std::u16string*> edits_;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace fleetdesk::views
