/*
 * Builds the Qt widgets of eight editor panes: text, two choices, a choice with a number, slider,
 * list, read-only text, a digit code and the secure print times. The views mostly hand the new
 * text, index or position straight to a controller method, and ShowStateOf then draws whatever the
 * controller left in its state. Where a widget reports changes made in code as well as the user's,
 * ShowStateOf blocks its signals, or showing a value would count as entering it. Apart from
 * widgets, two views keep a flag of their own, one against checking an edit twice and one for the
 * first show. RegisterPaneViews pairs the views with their controllers.
 */
#include "unitconf/panes/pane_views.h"

#include <algorithm>

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "unitconf/panes/choice_panes.h"
#include "unitconf/panes/list_pane.h"
#include "unitconf/panes/one_edit_pane.h"
#include "unitconf/panes/panel_lock_pane.h"
#include "unitconf/panes/read_only_pane.h"
#include "unitconf/panes/secure_print_pane.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/widget_texts.h"
#include "winkit/qt/qt_text.h"

namespace unitconf::views {

namespace {

using winkit::qt::FromQString;
using winkit::qt::SetEditText;
using winkit::qt::ToQString;

constexpr int kMargin = 10;
// Also the height of the two spin arrows together, so an arrow is 10 pixels high.
constexpr int kEditHeight = 20;
// The lower bound for an integer's edit: a computed width of 18 becomes 40, while 75 stays 75.
constexpr int kShortestNumberEdit = 40;

// What every pane shows: the title band's static over the etched line, then the pane's own
// controls below it with 10-pixel side margins.
template <class C>
class PaneView : public winkit::qt::ControllerView<C> {
 protected:
  // The unnamed namespace keeps this template apart from the one of the same name in
  // composite_pane_views.cpp. There ShowHeading fills the top; here each view sets band_ itself in
  // ShowStateOf.
  PaneView(C& c, QWidget* parent) : winkit::qt::ControllerView<C>(c, parent) {
    this->setWindowFlags(Qt::Widget);
    layout_ = new QVBoxLayout(this);
    // The 10 at the sides and the 5 at the top are the same offsets that PaneTitleBand gives the
    // band.
    layout_->setContentsMargins(kMargin, 5, kMargin, 5);
    band_ = new QLabel(this);
    band_->setTextFormat(Qt::PlainText);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout_->addWidget(band_);
    layout_->addWidget(line);
  }
  // Static 1099 under the band.
  QLabel* AddTitle() {
    // Not part of the base constructor, because the read-only and the panel lock view have no such
    // label and put the title into the band instead.
    auto* title = new QLabel(this);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    layout_->addWidget(title);
    return title;
  }
  QVBoxLayout* layout_;
  QLabel* band_;
};

// Template 137: the plain or the masked edit, the spin arrows of an integer item and the
// after-text.
class OneEditView : public PaneView<CSettingItemDlg_OneEdit> {
 public:
  OneEditView(CSettingItemDlg_OneEdit& c, QWidget* parent) : PaneView(c, parent) {
    title_ = AddTitle();
    auto* row = new QHBoxLayout;
    plain_ = new QLineEdit(this);
    plain_->setObjectName("edit-1013");
    masked_ = new QLineEdit(this);
    masked_->setObjectName("edit-1014");
    masked_->setEchoMode(QLineEdit::Password);
    // Both edits are always built, and ShowStateOf shows one of them. With the extra character, a
    // text of 256 can reach the controller and be found too long instead of being cut silently to
    // 255.
    for (QLineEdit* edit : {plain_, masked_}) {
      edit->setFixedHeight(kEditHeight);
      edit->setMaxLength(255 + 1);   // one more, so that the overlong check can see it
      row->addWidget(edit);
    }
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
      b->setFixedSize(16, kEditHeight / 2);
      arrows->addWidget(b);
    }
    row->addLayout(arrows);
    after_ = new QLabel(this);
    row->addWidget(after_);
    row->addStretch();
    layout_->addLayout(row);
    layout_->addStretch();
    // Typing goes to the controller at each keystroke, while the checks wait for editingFinished,
    // which comes on Enter or when the focus leaves.
    OnSignal(plain_, &QLineEdit::textEdited, [](CSettingItemDlg_OneEdit& c, const QString& t) { c.OnPlainTextUpdate(FromQString(t)); });
    OnSignal(masked_, &QLineEdit::textEdited, [](CSettingItemDlg_OneEdit& c, const QString& t) { c.OnMaskedTextUpdate(FromQString(t)); });
    OnSignal(plain_, &QLineEdit::editingFinished, [this](CSettingItemDlg_OneEdit& c) { Leave(c); });
    OnSignal(masked_, &QLineEdit::editingFinished, [this](CSettingItemDlg_OneEdit& c) { Leave(c); });
    OnSignal(up_, &QToolButton::clicked, [this](CSettingItemDlg_OneEdit& c) { Step(c, 1); });
    OnSignal(down_, &QToolButton::clicked, [this](CSettingItemDlg_OneEdit& c) { Step(c, -1); });
  }
  void ShowStateOf(CSettingItemDlg_OneEdit& c) override {
    const OneEditState& s = c.state;
    band_->setText(ToQString(s.newValueLabel));
    title_->setText(ToQString(c.title));
    // Both edits are filled although one is hidden, so a change of masked needs no more than this
    // switch.
    plain_->setVisible(!s.masked);
    masked_->setVisible(s.masked);
    SetEditText(plain_, s.plainText);
    SetEditText(masked_, s.maskedText);
    // An integer's edit is sized by its maximum length, never narrower than a few digits.
    if (s.integer) plain_->setFixedWidth(std::max(s.integerEditWidth, kShortestNumberEdit));
    up_->setVisible(s.integer);
    down_->setVisible(s.integer);
    after_->setText(ToQString(s.afterText));
    after_->setVisible(!s.afterText.empty());
  }

 private:
  // EN_KILLFOCUS: a message box of the checks takes the focus, which must not check again.
  void Leave(CSettingItemDlg_OneEdit& c) {
    if (leaving_) return;
    leaving_ = true;
    // The flag is set just for the duration of this call, so a nested leave is dropped while the
    // next real one is checked again.
    c.OnEditKillFocus();
    leaving_ = false;
  }
  // The up-down control sets its buddy's number within its range.
  void Step(CSettingItemDlg_OneEdit& c, int by) {
    const OneEditState& s = c.state;
    // A text that is no number counts as 0. With a range of 5 to 10, Up on an empty edit gives 1
    // and is raised to 5, and Up at 10 gives 11 and is held at 10. The arithmetic is done in long
    // long, so the step itself does not overflow at the limits of an int.
    const long long next = std::max<long long>(s.spinMin, std::min<long long>(s.spinMax, plain_->text().toLongLong() + by));
    // The order matters: the number goes into the state, is drawn from there, and is then checked
    // as if the edit had been left. A click on a QToolButton does not take the focus, so the edit
    // would not report this by itself.
    c.OnPlainTextUpdate(FromQString(QString::number(next)));
    ShowState();
    Leave(c);
  }

  QLabel *title_, *after_;
  QLineEdit *plain_, *masked_;
  QToolButton *up_, *down_;
  bool leaving_ = false;
};

// Two radio buttons of 32 pixels each.
QButtonGroup* AddRadios(QWidget* parent, QVBoxLayout* layout, QRadioButton** first, QRadioButton** second) {
  auto* group = new QButtonGroup(parent);
  *first = new QRadioButton(parent);
  *second = new QRadioButton(parent);
  // The ids 0 and 1 are what idClicked passes on to OnChoice, and they match the selected value
  // that ShowRadios expects.
  group->addButton(*first, 0);
  group->addButton(*second, 1);
  for (QRadioButton* b : {*first, *second}) {
    b->setFixedHeight(32);
    layout->addWidget(b);
  }
  return group;
}

// Whatever is not 1 selects the first radio, so one of the two is checked after every show.
void ShowRadios(QButtonGroup* group, QRadioButton* first, QRadioButton* second, const std::u16string& label1,
                const std::u16string& label2, int selected) {
  const QSignalBlocker block(group);
  first->setText(ToQString(label1));
  second->setText(ToQString(label2));
  (selected == 1 ? second : first)->setChecked(true);
}

// Template 140.
class RadioView : public PaneView<CSettingItemDlg_Radio> {
 public:
  RadioView(CSettingItemDlg_Radio& c, QWidget* parent) : PaneView(c, parent) {
    title_ = AddTitle();
    group_ = AddRadios(this, layout_, &first_, &second_);
    layout_->addStretch();
    OnSignal(group_, &QButtonGroup::idClicked, [](CSettingItemDlg_Radio& c, int id) { c.OnChoice(id); });
  }
  void ShowStateOf(CSettingItemDlg_Radio& c) override {
    band_->setText(ToQString(c.state.newValueLabel));
    title_->setText(ToQString(c.title));
    ShowRadios(group_, first_, second_, c.state.label1, c.state.label2, c.state.selected);
  }

 private:
  QLabel* title_;
  QButtonGroup* group_;
  QRadioButton *first_, *second_;
};

// Template 202: the radios, and under the second the number between its front and after texts.
class RadioEditView : public PaneView<CSettingItemDlg_RadioEdit> {
 public:
  RadioEditView(CSettingItemDlg_RadioEdit& c, QWidget* parent) : PaneView(c, parent) {
    title_ = AddTitle();
    group_ = AddRadios(this, layout_, &first_, &second_);
    auto* row = new QHBoxLayout;
    front_ = new QLabel(this);
    number_ = new QLineEdit(this);
    number_->setObjectName("edit-1119");
    number_->setFixedSize(25, kEditHeight);
    after_ = new QLabel(this);
    // Indents the row, so that the number appears to belong to the second radio above it.
    row->addSpacing(20);
    row->addWidget(front_);
    row->addWidget(number_);
    row->addWidget(after_);
    row->addStretch();
    layout_->addLayout(row);
    layout_->addStretch();
    OnSignal(group_, &QButtonGroup::idClicked, [](CSettingItemDlg_RadioEdit& c, int id) { c.OnChoice(id); });
    OnSignal(number_, &QLineEdit::textEdited, [](CSettingItemDlg_RadioEdit& c, const QString& t) { c.OnNumberChange(FromQString(t)); });
  }
  void ShowStateOf(CSettingItemDlg_RadioEdit& c) override {
    const RadioEditState& s = c.state;
    band_->setText(ToQString(s.newValueLabel));
    title_->setText(ToQString(c.title));
    ShowRadios(group_, first_, second_, s.label1, s.label2, s.selected);
    SetEditText(number_, s.number);
    // Follows the state, so a choice enables or disables the number only when the state is shown
    // again.
    number_->setEnabled(s.numberEnabled);
    front_->setText(ToQString(s.frontText));
    after_->setText(ToQString(s.afterText));
  }

 protected:
  // A widget gets a show event each time it appears, for instance when the form returns to it, but
  // OnShow may run only at the first. The flag is set before the call, so a show caused by OnShow
  // itself does not run it again. The controller may already be gone, hence the null check.
  void showEvent(QShowEvent* event) override {
    PaneView::showEvent(event);
    if (filled_) return;
    filled_ = true;
    if (CSettingItemDlg_RadioEdit* c = LiveController()) c->OnShow();
  }

 private:
  QLabel *title_, *front_, *after_;
  QButtonGroup* group_;
  QRadioButton *first_, *second_;
  QLineEdit* number_;
  bool filled_ = false;
};

// Template 142: the track bar with its ticks and the two end numbers under it.
class SliderView : public PaneView<CSettingItemDlg_Slider> {
 public:
  SliderView(CSettingItemDlg_Slider& c, QWidget* parent) : PaneView(c, parent) {
    title_ = AddTitle();
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setTickPosition(QSlider::TicksBothSides);
    slider_->setFixedHeight(40);
    layout_->addWidget(slider_);
    auto* ends = new QHBoxLayout;
    min_ = new QLabel(this);
    max_ = new QLabel(this);
    max_->setAlignment(Qt::AlignRight);
    ends->addWidget(min_);
    ends->addStretch();
    ends->addWidget(max_);
    layout_->addLayout(ends);
    layout_->addStretch();
    // valueChanged reports the user's moves and also setValue and setRange, which is why
    // ShowStateOf needs its blocker.
    OnSignal(slider_, &QSlider::valueChanged, [](CSettingItemDlg_Slider& c, int v) { c.OnPosition(v); });
  }
  void ShowStateOf(CSettingItemDlg_Slider& c) override {
    const SliderState& s = c.state;
    band_->setText(ToQString(s.newValueLabel));
    title_->setText(ToQString(c.title));
    const QSignalBlocker block(slider_);
    // The range must come before the value, since setValue holds a value to the current range: a
    // fresh slider runs from 0 to 99 and would cut a position of 150 to 99. A narrower range moves
    // the old value as well, which would reach OnPosition if the signals were not blocked.
    slider_->setRange(s.minValue, s.maxValue);
    slider_->setTickInterval(s.tickStep);
    slider_->setValue(s.position);
    min_->setText(ToQString(s.minText));
    max_->setText(ToQString(s.maxText));
  }
  QSlider* Slider() { return slider_; }

 private:
  QLabel *title_, *min_, *max_;
  QSlider* slider_;
};

// Template 141.
class ListView : public PaneView<CSettingItemDlg_List> {
 public:
  ListView(CSettingItemDlg_List& c, QWidget* parent) : PaneView(c, parent) {
    title_ = AddTitle();
    list_ = new QListWidget(this);
    layout_->addWidget(list_, 1);
    OnSignal(list_, &QListWidget::currentRowChanged, [](CSettingItemDlg_List& c, int row) {
      // A list without a current row reports -1, which is no choice of the user and is not passed
      // on.
      if (row >= 0) c.OnSelectionChange(row);
    });
  }
  void ShowStateOf(CSettingItemDlg_List& c) override {
    const ListState& s = c.state;
    band_->setText(ToQString(s.newValueLabel));
    title_->setText(ToQString(c.title));
    const QSignalBlocker block(list_);
    QStringList entries;
    for (const auto& e : s.entries) entries << ToQString(e);
    // Compares the texts and not just their number, so a renamed entry is noticed. An unchanged
    // list is left alone, which keeps its scroll position when the state is shown after each
    // selection.
    QStringList shown;
    for (int i = 0; i < list_->count(); ++i) shown << list_->item(i)->text();
    if (shown != entries) {
      list_->clear();
      list_->addItems(entries);
    }
    // An index outside the list selects nothing new: after a refill no row is current, otherwise
    // the old one stays.
    if (s.selected >= 0 && s.selected < list_->count()) list_->setCurrentRow(s.selected);
    list_->setEnabled(s.enabled);
  }

 private:
  QLabel* title_;
  QListWidget* list_;
};

// Template 139: the read-only text; on an item's page it is painted on the button face.
class ReadOnlyView : public PaneView<CSettingItemDlg_ReadOnlyEdit> {
 public:
  ReadOnlyView(CSettingItemDlg_ReadOnlyEdit& c, QWidget* parent) : PaneView(c, parent) {
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("edit-1019");
    text_->setReadOnly(true);
    text_->setFrameShadow(QFrame::Sunken);
    // The layout already puts its own spacing between the line and the text, so only the rest up
    // to 16 pixels is added: with a spacing of 6 that is 10.
    layout_->addSpacing(16 - layout_->spacing());
    layout_->addWidget(text_, 1);
    // An empty widget that takes up the spare height while the text is short. The stretch factors
    // at the end of ShowStateOf swap the two roles.
    stretch_ = new QWidget(this);
    layout_->addWidget(stretch_);
  }
  void ShowStateOf(CSettingItemDlg_ReadOnlyEdit& c) override {
    const ReadOnlyState& s = c.state;
    band_->setText(ToQString(c.title));
    // toPlainText returns bare line feeds, so the text is brought to the same form first.
    // Otherwise a text with CR LF would differ at every show and be set again, losing the scroll
    // position and the selection.
    const QString text = ToQString(s.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text_->toPlainText() != text) text_->setPlainText(text);
    // The window colour on a summary page, else the button face.
    QPalette palette = text_->style()->standardPalette();
    // The palette starts afresh from the style's at each show, so a pane that becomes a summary
    // gets its normal background back without further steps.
    if (!s.summary) palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    text_->setPalette(palette);
    if (s.shortEdit) {
      text_->setFixedHeight(40);
    } else {
      // setFixedHeight fixes both the minimum and the maximum, so both have to be released before
      // the text can grow again.
      text_->setMinimumHeight(0);
      text_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    layout_->setStretchFactor(text_, s.shortEdit ? 0 : 1);
    layout_->setStretchFactor(stretch_, s.shortEdit ? 1 : 0);
  }

 private:
  QPlainTextEdit* text_;
  QWidget* stretch_;
};

// Template 162: the prompt, the digits-only edit and Submit.
class PanelLockView : public PaneView<CSettingItemDlg_PanelLock> {
 public:
  PanelLockView(CSettingItemDlg_PanelLock& c, QWidget* parent) : PaneView(c, parent) {
    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    layout_->addWidget(prompt_);
    code_ = new QLineEdit(this);
    code_->setObjectName("edit-1125");
    code_->setFixedSize(40, kEditHeight);
    // Holds the entry to digits, and the star lets it be empty. It sets no length, so that is left
    // to the controller.
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), code_));
    submit_ = new QPushButton(this);
    submit_->setFixedSize(100, 25);
    auto* row = new QVBoxLayout;
    row->setContentsMargins(kMargin, 0, 0, 0);
    row->addWidget(code_);
    row->addWidget(submit_);
    layout_->addLayout(row);
    layout_->addStretch();
    OnSignal(code_, &QLineEdit::textEdited, [](CSettingItemDlg_PanelLock& c, const QString& t) { c.OnCodeChange(FromQString(t)); });
    OnSignal(submit_, &QPushButton::clicked, [](CSettingItemDlg_PanelLock& c) { c.OnSubmit(); });
  }
  void ShowStateOf(CSettingItemDlg_PanelLock& c) override {
    band_->setText(ToQString(c.title));
    prompt_->setText(ToQString(c.state.promptText));
    submit_->setText(ToQString(c.state.buttonText));
    SetEditText(code_, c.state.code);
    // hide() ends in the setVisible below with false, which passes through unchanged.
    if (c.state.hidden) hide();
  }
  // Once hidden after its re-read item was sent, the pane stays hidden while it lives, even
  // when the form places it again.
  void setVisible(bool visible) override {
    // setVisible can be called when no controller is alive, and then the request is carried out as
    // it stands. Hiding always goes through; only a request to show is turned down.
    const CSettingItemDlg_PanelLock* c = LiveController();
    PaneView::setVisible(visible && !(c != nullptr && c->state.hidden));
  }

 private:
  QLabel* prompt_;
  QLineEdit* code_;
  QPushButton* submit_;
};

// The secure print job's edits take any two digits, as the edits they stand for do: the
// pane holds the number to its own last value (typing 99 leaves 23 hours), so a second
// keystroke beyond the arrows' range must reach it instead of being dropped.
class TwoDigitSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  // The range is left out on purpose: with hours up to 23, "9" and then "99" are both accepted
  // here. An empty text is Intermediate, so the edit can be cleared while typing, and a minus sign
  // fails as it is no digit.
  QValidator::State validate(QString& text, int&) const override {
    if (text.isEmpty()) return QValidator::Intermediate;
    if (text.size() > 2) return QValidator::Invalid;
    for (QChar c : text) {
      if (!c.isDigit()) return QValidator::Invalid;
    }
    return QValidator::Acceptable;
  }
};

// Template 201: the two choices side by side, the days and the hours with their up-down
// controls and labels.
class SecurePrintView : public PaneView<CSettingItemDlg_SecurePrintJob> {
 public:
  SecurePrintView(CSettingItemDlg_SecurePrintJob& c, QWidget* parent) : PaneView(c, parent) {
    title_ = AddTitle();
    // Built by hand and not with AddRadios, which stacks its buttons one above the other. The ids
    // are the same, so ShowRadios still fits.
    auto* radios = new QHBoxLayout;
    group_ = new QButtonGroup(this);
    first_ = new QRadioButton(this);
    second_ = new QRadioButton(this);
    group_->addButton(first_, 0);
    group_->addButton(second_, 1);
    for (QRadioButton* b : {first_, second_}) {
      b->setMinimumWidth(80);
      radios->addWidget(b);
    }
    radios->addStretch();
    layout_->addLayout(radios);
    // hours_ is not set yet while this row is built. The handler connected in AddNumber reads both
    // boxes, but it runs only when a value changes, which nothing in this constructor causes.
    days_ = AddNumber("edit-1126", &daysLabel_);
    hours_ = AddNumber("edit-1125", &hoursLabel_);
    layout_->addStretch();
    OnSignal(group_, &QButtonGroup::idClicked, [](CSettingItemDlg_SecurePrintJob& c, int id) { c.OnChoice(id); });
  }
  void ShowStateOf(CSettingItemDlg_SecurePrintJob& c) override {
    const SecurePrintState& s = c.state;
    band_->setText(ToQString(s.newValueLabel));
    title_->setText(ToQString(c.title));
    ShowRadios(group_, first_, second_, s.label1, s.label2, s.selected);
    for (auto [spin, text, label, label_text] :
         {std::tuple{days_, &s.days, daysLabel_, &s.daysLabel}, std::tuple{hours_, &s.hours, hoursLabel_, &s.hoursLabel}}) {
      // Both setRange and setValue can raise valueChanged. Unblocked, updating the days would send
      // the new days together with the old hours to OnNumbersChange, in the middle of showing the
      // state.
      const QSignalBlocker block(spin);
      spin->setRange(s.spinMin, s.spinMax);
      // Set only when the text differs, so the cursor is not disturbed while the user types. A
      // text that is no number counts as 0 and is then held to the range set just above, which is
      // the same for days and hours.
      if (spin->cleanText() != ToQString(*text)) spin->setValue(ToQString(*text).toInt());
      spin->setEnabled(s.numbersEnabled);
      label->setText(ToQString(*label_text));
    }
  }

 private:
  // An edit with its up-down control (the spin box is both) and its label to the right.
  QSpinBox* AddNumber(const char* name, QLabel** label) {
    auto* row = new QHBoxLayout;
    auto* spin = new TwoDigitSpinBox(this);
    spin->setObjectName(name);
    // 50 pixels for the edit and 16 for its arrows, the arrow width the one-edit pane uses too.
    spin->setFixedSize(50 + 16, kEditHeight);
    *label = new QLabel(this);
    row->addWidget(spin);
    row->addWidget(*label);
    row->addStretch();
    layout_->addLayout(row);
    OnSignal(spin, &QSpinBox::valueChanged, [this](CSettingItemDlg_SecurePrintJob& c) {
      // Sends both numbers whichever box changed, and takes the hours first although the days
      // stand above them. The texts are passed and not the values, so the controller judges what
      // is in the edits.
      c.OnNumbersChange(FromQString(hours_->cleanText()), FromQString(days_->cleanText()));
    });
    return spin;
  }

  QLabel *title_, *daysLabel_, *hoursLabel_;
  QButtonGroup* group_;
  QRadioButton *first_, *second_;
  QSpinBox *days_, *hours_;
};

}  // namespace

// The counterpart of RegisterCompositePaneViews for the simpler panes. Each registers only its own
// views, so a program that shows both groups has to call both functions.
void RegisterPaneViews() {
  winkit::qt::RegisterViewOf<OneEditView, CSettingItemDlg_OneEdit>("unitconf-pane-one-edit");
  winkit::qt::RegisterViewOf<RadioView, CSettingItemDlg_Radio>("unitconf-pane-radio");
  winkit::qt::RegisterViewOf<RadioEditView, CSettingItemDlg_RadioEdit>("unitconf-pane-radio-edit");
  winkit::qt::RegisterViewOf<SliderView, CSettingItemDlg_Slider>("unitconf-pane-slider");
  winkit::qt::RegisterViewOf<ListView, CSettingItemDlg_List>("unitconf-pane-list");
  winkit::qt::RegisterViewOf<ReadOnlyView, CSettingItemDlg_ReadOnlyEdit>("unitconf-pane-read-only");
  winkit::qt::RegisterViewOf<PanelLockView, CSettingItemDlg_PanelLock>("unitconf-pane-panel-lock");
  winkit::qt::RegisterViewOf<SecurePrintView, CSettingItemDlg_SecurePrintJob>("unitconf-pane-secure-print");
}

}  // namespace unitconf::views
