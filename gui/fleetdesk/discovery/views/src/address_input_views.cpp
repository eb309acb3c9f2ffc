// The one-address input (dialog 155) and the unicast input (dialog 156).
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>
#include <functional>

#include "fleetdesk/discovery/address_input.h"
#include "fleetdesk/discovery/unicast_page.h"
#include "fleetdesk/discovery/views/discovery_settings_views.h"
#include "view_factories.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::FromQString;
using winkit::qt::ToQString;

// An IP address control: four octet fields "id.0" to "id.3" that write into the fields of
// the controller's state while it lives, and report when they take the focus. A dot or a
// full octet moves on to the next field; an address typed or pasted whole fills all four.
class AddressControl : public QWidget {
 public:
  // The octets stay in the controller's state, reached through the guarded handle; the control
  // keeps no copy beyond the text on screen. Each edit's handler carries its index i, which tells
  // OnEdited which octet was typed into.
  AddressControl(int id, winkit::Guarded<IpAddressFields> fields, QWidget* parent)
      : QWidget(parent), fields_(std::move(fields)) {
    setObjectName(ControlName(id));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
      auto* edit = new QLineEdit(this);
      edit->setObjectName(ControlName(id) + "." + QString::number(i));
      edit->setMaxLength(kLongestPaste);
      edit->setFixedWidth(44);
      edit->installEventFilter(this);
      // textEdited fires for the user's edits and not for setText, so the setText calls in Show()
      // do not lead back into OnEdited.
      connect(edit, &QLineEdit::textEdited, [this, i](const QString& text) { OnEdited(i, text); });
      edits_[i] = edit;
      row->addWidget(edit);
      if (i < 3) row->addWidget(new QLabel(".", this));
    }
    row->addStretch();
  }
  // A field that shows its text already is left alone, so that its selection and cursor stay.
  void Show() {
    // The handle gives null once the controller is gone; the edits then keep their last text.
    const IpAddressFields* fields = fields_.Get();
    if (fields == nullptr) return;
    for (int i = 0; i < 4; ++i) {
      const QString text = ToQString(fields->fields[i]);
      if (edits_[i]->text() != text) edits_[i]->setText(text);
    }
  }
  // Runs when any of the four octets takes the focus, so a move from one octet to the next reports
  // again. It may stay empty, as in the one-address dialog.
  std::function<void()> on_focus;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && on_focus) on_focus();
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == ".") {
      // A dot over a field that holds nothing typed of its own (empty, or wholly selected as
      // after a full octet moved on) is ignored, so "127." does not skip a field.
      auto* edit = static_cast<QLineEdit*>(watched);
      // Returning true swallows the key. After "127" has moved on to an octet holding "0", that
      // "0" is wholly selected, so the dot typed next is dropped. After "10" with nothing selected
      // the dot passes, and OnEdited receives "10.".
      if (edit->text().isEmpty() || edit->selectedText() == edit->text()) return true;
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  // Long enough for an address with blanks around it; the fields keep three digits each.
  static constexpr int kLongestPaste = 40;

  // Lets IpAddressFields::Edit interpret the text and store the result, then redraws all four
  // edits, since a pasted address changes more than the edited octet. Edit returns the index of
  // the octet to go to; the same index means the focus stays.
  void OnEdited(int index, const QString& text) {
    IpAddressFields* fields = fields_.Get();
    if (fields == nullptr) return;
    // Copied before Edit changes the state; the comparison at the end needs the old text of the
    // target octet.
    const std::array<std::u16string, 4> before = fields->fields;
    const int next = fields->Edit(index, FromQString(text));
    Show();
    if (next == index) return;
    QLineEdit* edit = edits_[static_cast<size_t>(next)];
    edit->setFocus();
    // A field the edit wrote into goes on from its end; one it only moved to is overwritten.
    if (fields->fields[static_cast<size_t>(next)] != before[static_cast<size_t>(next)]) edit->end(false);
    else edit->selectAll();
  }

  winkit::Guarded<IpAddressFields> fields_;
  std::array<QLineEdit*, 4> edits_{};
};

// Ids 1 and 2 hold the OK and Cancel captions; an empty text leaves the button as it is. The box
// must have both buttons when their texts are set, because the result of button() is used
// unchecked.
void SetOkCancelTexts(QDialogButtonBox* buttons, const ControlStates& controls) {
  if (!controls.Text(1).empty()) buttons->button(QDialogButtonBox::Ok)->setText(ToQString(controls.Text(1)));
  if (!controls.Text(2).empty())
    buttons->button(QDialogButtonBox::Cancel)->setText(ToQString(controls.Text(2)));
}

// Asks for one address. Typing goes straight into dialog.address through the AddressControl, so
// the view connects no edit handler of its own.
class AddressInputView : public winkit::qt::ControllerView<CInputIpAddr> {
 public:
  AddressInputView(CInputIpAddr& dialog, QWidget* parent) : ControllerView(dialog, parent) {
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(ControlName(kInputAddressLabel));
    address_ = new AddressControl(kInputAddress, Guard(dialog.address), this);
    layout->addWidget(label_);
    layout->addWidget(address_);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
  }
  void ShowStateOf(CInputIpAddr& d) override {
    setWindowTitle(ToQString(d.controls.Text(0)));
    ApplyControlState(label_, d.controls.At(kInputAddressLabel));
    SetOkCancelTexts(buttons_, d.controls);
    address_->Show();
  }

 private:
  QLabel* label_;
  AddressControl* address_;
  QDialogButtonBox* buttons_;
};

// Offers a single address, a range or a file. The controller hears of a choice in two ways: a
// click on a radio sets d.choice, and focus entering an address or the path passes that control's
// id to OnFocus.
class UnicastInputView : public winkit::qt::ControllerView<CInputUnicast> {
 public:
  UnicastInputView(CInputUnicast& dialog, QWidget* parent) : ControllerView(dialog, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    choices_[0] = Radio(kUnicastChoiceSingle, CInputUnicast::kSingle);
    choices_[1] = Radio(kUnicastChoiceRange, CInputUnicast::kRange);
    choices_[2] = Radio(kUnicastChoiceFile, CInputUnicast::kFile);
    single_ = Address(kUnicastSingle, Guard(dialog.single));
    start_ = Address(kUnicastRangeStart, Guard(dialog.range_start));
    end_ = Address(kUnicastRangeEnd, Guard(dialog.range_end));
    path_ = new QLineEdit(this);
    path_->setObjectName(ControlName(kUnicastPath));
    path_->installEventFilter(this);
    // Typing stores the path without calling StateChanged, unlike a click on a radio.
    OnSignal(path_, &QLineEdit::textEdited, [](CInputUnicast& d, const QString& text) { d.path = FromQString(text); });
    browse_ = new QPushButton(this);
    browse_->setObjectName(ControlName(kUnicastBrowse));
    OnSignal(browse_, &QPushButton::clicked, [](CInputUnicast& d) { d.OnBrowse(); });
    grid->addWidget(choices_[0], 0, 0);
    grid->addWidget(single_, 0, 1);
    grid->addWidget(choices_[1], 1, 0);
    grid->addWidget(start_, 1, 1);
    grid->addWidget(new QLabel("-", this), 2, 0, Qt::AlignRight);
    grid->addWidget(end_, 2, 1);
    grid->addWidget(choices_[2], 3, 0);
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(path_, 1);
    file_row->addWidget(browse_);
    grid->addLayout(file_row, 3, 1);
    layout->addLayout(grid);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    resize(460, 200);
  }
  void ShowStateOf(CInputUnicast& d) override {
    setWindowTitle(ToQString(d.controls.Text(0)));
    SetOkCancelTexts(buttons_, d.controls);
    const int ids[] = {kUnicastChoiceSingle, kUnicastChoiceRange, kUnicastChoiceFile};
    for (int i = 0; i < 3; ++i) {
      ApplyControlState(choices_[i], d.controls.At(ids[i]));
      // The button's position is compared with the choice itself, so kSingle, kRange and kFile
      // must be 0, 1 and 2, in the order of choices_ and ids.
      choices_[i]->setChecked(d.choice == i);
    }
    ApplyControlState(path_, d.controls.At(kUnicastPath));
    ApplyControlState(browse_, d.controls.At(kUnicastBrowse));
    path_->setText(ToQString(d.path));
    single_->Show();
    start_->Show();
    end_->Show();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event still goes on to the base class, so the edit handles its focus as usual after the
    // report.
    if (watched == path_ && event->type() == QEvent::FocusIn) Later([](CInputUnicast& d) { d.OnFocus(kUnicastPath); });
    return ControllerView::eventFilter(watched, event);
  }

 private:
  QRadioButton* Radio(int id, int choice) {
    auto* radio = new QRadioButton(this);
    radio->setObjectName(ControlName(id));
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive set. With that off,
    // ShowStateOf can set each mark from d.choice in any order.
    radio->setAutoExclusive(false);
    OnSignal(radio, &QRadioButton::clicked, [choice](CInputUnicast& d) {
      d.choice = choice;
      d.StateChanged();
    });
    return radio;
  }
  // The id serves twice: as the control's object name and as the value given to OnFocus, which
  // tells the controller which of the three addresses was entered.
  AddressControl* Address(int id, winkit::Guarded<IpAddressFields> fields) {
    auto* control = new AddressControl(id, std::move(fields), this);
    control->on_focus = [this, id] { Later([id](CInputUnicast& d) { d.OnFocus(id); }); };
    return control;
  }

  std::array<QRadioButton*, 3> choices_{};
  AddressControl* single_;
  AddressControl* start_;
  AddressControl* end_;
  QLineEdit* path_;
  QPushButton* browse_;
  QDialogButtonBox* buttons_;
};

}  // namespace

// Each view is paired with the controller type its constructor and ShowStateOf take;
// RegisterDiscoverySettingsViews() calls this.
void RegisterAddressInputViews() {
  winkit::qt::RegisterViewOf<AddressInputView, CInputIpAddr>("address-input");
  winkit::qt::RegisterViewOf<UnicastInputView, CInputUnicast>("unicast-input");
}

}  // namespace fleetdesk::views
