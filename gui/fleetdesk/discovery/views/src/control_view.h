// What the views of the Preferences and its dialogs share: widgets found by control id (the
// id is the object name), the controller's ControlStates (its `controls`) copied into them,
// buttons that call handlers and edits that write into the controller's texts, all while
// the controller lives.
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

template <class C>
class ControlDialogView : public winkit::qt::ControllerView<C> {
 public:
  using winkit::qt::ControllerView<C>::ControllerView;

 protected:
  template <class W>
  W* Add(int id) {
    auto* widget = new W(this);
    widget->setObjectName(ControlName(id));
    widgets_[id] = widget;
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) radio->setAutoExclusive(false);
    return widget;
  }
  // A button whose click calls handler(controller).
  void Click(int id, std::function<void(C&)> handler) {
    this->OnSignal(static_cast<QAbstractButton*>(widgets_[id]), &QAbstractButton::clicked, std::move(handler));
  }
  // A check box whose new mark goes to handler(controller, checked).
  void Toggle(int id, std::function<void(C&, bool)> handler) {
    auto* box = static_cast<QAbstractButton*>(widgets_[id]);
    this->OnSignal(box, &QAbstractButton::clicked, [box, handler](C& c) { handler(c, box->isChecked()); });
  }
  // An edit that writes what is typed into the controller's text.
  QLineEdit* Edit(int id, winkit::Guarded<std::u16string> text, int max_length = 0) {
    auto* edit = Add<QLineEdit>(id);
    if (max_length > 0) edit->setMaxLength(max_length);
    edits_[edit] = text;
    QObject::connect(edit, &QLineEdit::textEdited, this, [text](const QString& typed) {
      if (std::u16string* target = text.Get()) *target = winkit::qt::FromQString(typed);
    });
    return edit;
  }
  QDialogButtonBox* Buttons(bool with_cancel = true) {
    buttons_ = this->MakeOkCancel(with_cancel);
    return buttons_;
  }

  // Texts, enabled, shown and check marks of every control, and the edits' texts.
  void ShowControls(C& c) {
    const ControlStates& controls = c.controls;
    if (!controls.Text(0).empty()) this->setWindowTitle(winkit::qt::ToQString(controls.Text(0)));
    if (buttons_ != nullptr) {
      if (!controls.Text(1).empty())
        buttons_->button(QDialogButtonBox::Ok)->setText(winkit::qt::ToQString(controls.Text(1)));
      if (auto* cancel = buttons_->button(QDialogButtonBox::Cancel); cancel && !controls.Text(2).empty())
        cancel->setText(winkit::qt::ToQString(controls.Text(2)));
    }
    for (auto& [id, widget] : widgets_) {
      ApplyControlState(widget, controls.At(id));
      if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isCheckable())
        button->setChecked(controls.Checked(id));
    }
    for (auto& [edit, text] : edits_) {
      const QString shown = winkit::qt::ToQString(*text.Get());
      if (edit->text() != shown) edit->setText(shown);
    }
  }

  std::map<int, QWidget*> widgets_;

 private:
  std::map<QLineEdit*, winkit::Guarded<std::u16string>> edits_;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace fleetdesk::views
