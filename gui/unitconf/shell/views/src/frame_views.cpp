/*
 * Puts controller and view state into Qt widgets and sends the person's input back. The two dialog
 * views write a signal's value into their controller's fields before calling its handler, and
 * ShowStateOf carries the fields the other way. The owner-drawn controls keep what they were last
 * given and paint it on request, with layout and bitmap choice coming from plain functions such as
 * DrawPanelBox and ChooseButtonBitmap. The device views are refilled through ShowState; the table
 * holds its controller through a guard and does nothing once that is gone.
 */
#include "unitconf/shell/frame_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/text.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/preference_dlg.h"
#include "unitconf/shell/show_resource_dlg.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"

namespace unitconf::views {

using winkit::qt::FromQString;
using winkit::qt::ToQString;

namespace {

QColor ToQColor(const Rgb& c) { return QColor(c.red, c.green, c.blue); }
// DrawRect's right and bottom lie just outside the area, while a QRect made from two points
// includes both. Hence the minus one: left 0, right 10 gives the points 0 to 9 and a width of 10.
QRect ToQRect(const DrawRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }
const QColor kViewBackground(209, 209, 211);

// CPreferenceDlg: the check box, the interval with its spin buttons, the label.
class PreferenceView : public winkit::qt::ControllerView<CPreferenceDlg> {
 public:
  // Handlers get the controller as an argument instead of capturing the constructor's reference.
  // The widgets are owned by their Qt parents, so the raw pointers need no deletion.
  PreferenceView(CPreferenceDlg& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    group_ = new QGroupBox(this);
    auto* inner = new QVBoxLayout(group_);
    check_ = new QCheckBox(group_);
    // clicked comes from the person only; setChecked in ShowStateOf does not emit it, so filling
    // the dialog does not run OnAutoRefresh. The new state is stored first because the handler
    // takes no argument.
    OnSignal(check_, &QCheckBox::clicked, [](CPreferenceDlg& c, bool on) {
      c.state.autoRefresh = on;
      c.OnAutoRefresh();
    });
    auto* row = new QHBoxLayout;
    // The edit takes digits only; the spin buttons step it from 30 to 3600. A number out of
    // range is refused on OK with the standard message.
    edit_ = new QLineEdit(group_);
    // The pattern also matches an empty text, so the field can be cleared while typing a new
    // number.
    edit_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit_));
    // textEdited is not emitted by setText, so neither the spin buttons nor ShowStateOf come back
    // through this handler.
    OnSignal(edit_, &QLineEdit::textEdited, [](CPreferenceDlg& c, const QString& t) { c.state.interval = FromQString(t); });
    spin_ = new QSpinBox(group_);
    spin_->setRange(kShortestRefreshSeconds, kLongestRefreshSeconds);
    spin_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // So narrow that the arrows take up the spin box; the number is shown in the edit beside it.
    spin_->setFixedWidth(18);
    // valueChanged is also emitted when code sets the value, hence the filling_ test. With "5" as
    // the interval, setValue(5) is held to the lower limit of 30, and without the test that 30
    // would replace the 5 the person typed.
    OnSignal(spin_, &QSpinBox::valueChanged, [this](CPreferenceDlg& c, int value) {
      if (filling_) return;
      c.state.interval = plat::ToUtf16(std::to_string(value));
      edit_->setText(QString::number(value));
    });
    label_ = new QLabel(group_);
    row->addWidget(edit_);
    row->addWidget(spin_);
    row->addWidget(label_);
    inner->addWidget(check_);
    inner->addLayout(row);
    buttons_ = MakeOkCancel();
    layout->addWidget(group_);
    layout->addWidget(buttons_);
  }
  // Can run again while the dialog is open, so it must neither disturb typing nor feed values back
  // into the controller.
  void ShowStateOf(CPreferenceDlg& c) override {
    const PreferenceState& s = c.state;
    filling_ = true;
    setWindowTitle(ToQString(s.title));
    group_->setTitle(ToQString(s.groupText));
    check_->setText(ToQString(s.checkText));
    check_->setChecked(s.autoRefresh);
    check_->setEnabled(s.checkEnabled);
    // setText moves the cursor to the end and drops the selection, so it is left out when the edit
    // already shows the interval.
    if (FromQString(edit_->text()) != s.interval) edit_->setText(ToQString(s.interval));
    bool number = false;
    const int value = ToQString(s.interval).toInt(&number);
    // An empty text or one too large for an int is no number; the spin box then stays at its last
    // value.
    if (number) spin_->setValue(value);
    label_->setText(ToQString(s.labelText));
    for (QWidget* w : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(spin_), static_cast<QWidget*>(label_)}) {
      w->setEnabled(s.intervalEnabled);
    }
    buttons_->button(QDialogButtonBox::Ok)->setText(ToQString(s.okText));
    buttons_->button(QDialogButtonBox::Cancel)->setText(ToQString(s.cancelText));
    filling_ = false;
  }

 private:
  QGroupBox* group_;
  QCheckBox* check_;
  QLineEdit* edit_;
  QSpinBox* spin_;
  QLabel* label_;
  QDialogButtonBox* buttons_;
  // True while ShowStateOf sets the widgets; the spin box handler then ignores the change.
  bool filling_ = false;
};

// CShowResourceDlg: dialog or message mode, the lists, the list file and the language.
class ShowResourceView : public winkit::qt::ControllerView<CShowResourceDlg> {
 public:
  ShowResourceView(CShowResourceDlg& c, QWidget* parent) : ControllerView(c, parent) {
    setWindowTitle("Show resources mode");
    auto* layout = new QVBoxLayout(this);
    dialog_mode_ = new QRadioButton("Dialog", this);
    dialogs_ = new QComboBox(this);
    message_mode_ = new QRadioButton("Message", this);
    messages_ = new QComboBox(this);
    // Must come before the next step: a combo box has no line edit until it is editable, and
    // lineEdit() would be null.
    messages_->setEditable(true);
    messages_->lineEdit()->setMaxLength(static_cast<int>(kMessageIdLength));
    auto* file_row = new QHBoxLayout;
    file_name_ = new QLabel(this);
    auto* browse = new QPushButton("...", this);
    file_row->addWidget(file_name_, 1);
    file_row->addWidget(browse);
    languages_ = new QComboBox(this);
    continuous_ = new QCheckBox("Continuous", this);
    auto* show = new QPushButton("Show Resource", this);
    auto* cancel = new QPushButton("Cancel", this);
    for (QWidget* w : std::initializer_list<QWidget*>{dialog_mode_, dialogs_, message_mode_, messages_}) layout->addWidget(w);
    layout->addLayout(file_row);
    layout->addWidget(languages_);
    layout->addWidget(continuous_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(show);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    OnSignal(dialog_mode_, &QRadioButton::clicked, [](CShowResourceDlg& c) { c.OnDialogFocus(); });
    OnSignal(message_mode_, &QRadioButton::clicked, [](CShowResourceDlg& c) { c.OnMessageFocus(); });
    // activated reports a choice by the person, not setCurrentIndex, so refilling the lists leaves
    // the mode alone. Checking the radio button by code does not emit clicked either, so
    // OnDialogFocus runs once per choice.
    OnSignal(dialogs_, &QComboBox::activated, [this](CShowResourceDlg& c, int index) {
      c.dialogIndex = index;
      c.OnDialogFocus();
      dialog_mode_->setChecked(true);
    });
    OnSignal(messages_, &QComboBox::activated, [this](CShowResourceDlg& c, int index) {
      c.messageIndex = index;
      // The text is stored with the index, so that both fields name the same message after a
      // choice from the list.
      c.messageText = messages_->itemText(index).toStdString();
      c.OnMessageFocus();
      message_mode_->setChecked(true);
    });
    OnSignal(messages_->lineEdit(), &QLineEdit::textEdited, [this](CShowResourceDlg& c, const QString& text) {
      // A typed id stands for itself unless it is the selected entry's.
      c.messageText = text.toStdString();
      if (c.messageIndex >= 0 && messages_->itemText(c.messageIndex) != text) c.messageIndex = -1;
      c.OnMessageFocus();
      message_mode_->setChecked(true);
    });
    // Unlike clicked, toggled also follows setChecked in ShowStateOf; it then writes back the
    // value just shown, as 0 or 1.
    OnSignal(continuous_, &QCheckBox::toggled, [](CShowResourceDlg& c, bool on) { c.continuous = on ? 1 : 0; });
    OnSignal(languages_, &QComboBox::activated, [](CShowResourceDlg& c, int index) { c.OnLanguageChange(index); });
    OnSignal(browse, &QPushButton::clicked, [](CShowResourceDlg& c) { c.OnBrowse(); });
    OnSignal(show, &QPushButton::clicked, [](CShowResourceDlg& c) { c.OnShowResource(); });
    QObject::connect(cancel, &QPushButton::clicked, [this] { reject(); });
  }
  // Refills the lists from scratch. The indexes are set after the entries because the first entry
  // added to an empty combo box becomes the current one, even where the controller has -1 for no
  // selection.
  void ShowStateOf(CShowResourceDlg& c) override {
    dialogs_->clear();
    for (const auto& name : c.dialogNames) dialogs_->addItem(ToQString(name));
    dialogs_->setCurrentIndex(c.dialogIndex);
    messages_->clear();
    for (const auto& id : c.messageIds) messages_->addItem(QString::fromStdString(id));
    messages_->setCurrentIndex(c.messageIndex);
    // Has to follow setCurrentIndex, which overwrites the edit with the entry's text, or empties
    // it for -1; a typed id would be lost in the other order.
    messages_->setEditText(QString::fromStdString(c.messageText));
    file_name_->setText(ToQString(c.listFileName));
    languages_->clear();
    for (const auto& language : c.languages) languages_->addItem(ToQString(language));
    languages_->setCurrentIndex(c.languageIndex);
    continuous_->setChecked(c.continuous != 0);
    (c.mode == 1 ? message_mode_ : dialog_mode_)->setChecked(true);
  }

 private:
  QRadioButton* dialog_mode_;
  QComboBox* dialogs_;
  QRadioButton* message_mode_;
  QComboBox* messages_;
  QLabel* file_name_;
  QComboBox* languages_;
  QCheckBox* continuous_;
};

// Our own 22 x 22 drawings on magenta: a question mark (help) or a turning arrow (refresh),
// in black, blue on hover, dark blue pressed and grey disabled.
QPixmap DrawButtonPixmap(bool help, const QColor& ink, int shift) {
  QPixmap pixmap(kPictureButtonSize, kPictureButtonSize);
  pixmap.fill(ToQColor(kTransparentPixel));
  QPainter p(&pixmap);
  // Smoothed edges would mix ink and magenta. The mask made in PictureButton takes out exact
  // magenta only, so the mixed pixels would remain as a coloured fringe around the arrow.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(ink, 2));
  if (help) {
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(16);
    p.setFont(font);
    p.drawText(QRect(shift, shift, kPictureButtonSize, kPictureButtonSize), Qt::AlignCenter, "?");
  } else {
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc starts
    // at 60 degrees and runs 280, to 340, leaving a gap of 80 degrees on the right. The arrowhead
    // sits at the upper end of that gap.
    p.drawArc(QRect(5 + shift, 5 + shift, 12, 12), 60 * 16, 280 * 16);
    p.setBrush(ink);
    const QPoint tip(16 + shift, 5 + shift);
    p.drawPolygon(QPolygon({tip, tip + QPoint(-5, 0), tip + QPoint(0, 5)}));
  }
  return pixmap;
}

}  // namespace

// Red is in the lowest byte: 0x66DDFF becomes red FF, green DD, blue 66. Bits above the lowest 24
// are ignored.
QColor ToQColor(uint32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Ties each view class to the controller class it is built over. The views themselves are private
// to this source, so this is the way to them from outside.
void RegisterFrameViews() {
  winkit::qt::RegisterViewOf<PreferenceView, CPreferenceDlg>("unitconf-preferences");
  winkit::qt::RegisterViewOf<ShowResourceView, CShowResourceDlg>("unitconf-show-resources");
}

// ---- owner-drawn controls ----

StaticPanelBox::StaticPanelBox(QWidget* parent) : QWidget(parent) {
  // The font is set on the widget because a painter opened on a widget starts with that widget's
  // font; paintEvent sets none.
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(9);
  setFont(font);
}

// The line count sets the height of the band and is not worked out from the text, so the caller
// must pass the two in agreement. update() only asks for a repaint, which happens later from the
// event loop.
void StaticPanelBox::SetPanel(const QString& text, int lines) {
  text_ = text;
  lines_ = lines;
  update();
}

void StaticPanelBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const PanelBoxDrawing d = DrawPanelBox({0, 0, width(), height()}, lines_);
  // Painted in list order, so a later fill covers an earlier one where they overlap; the text goes
  // on last and may run beyond its rectangle.
  for (const PanelFill& fill : d.fills) p.fillRect(ToQRect(fill.rect), ToQColor(fill.colour));
  p.setPen(Qt::black);
  p.drawText(ToQRect(d.text), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text_);
}

StaticStatusStringBar::StaticStatusStringBar(QWidget* parent) : QWidget(parent) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setBold(true);
  setFont(font);
  setMinimumHeight(22);
}

void StaticStatusStringBar::SetStatus(const QString& text, uint32_t colour) {
  text_ = text;
  colour_ = colour;
  update();
}

void StaticStatusStringBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Fills the whole control first, so the column left free by the frame shows the status colour.
  p.fillRect(rect(), ToQColor(colour_));
  // The frame one pixel narrower on the right.
  p.setPen(ToQColor(kStatusBarBorder));
  // A one-pixel pen draws the right and bottom lines at x + width and y + height. With a control
  // of 100 x 22 the lines are at x = 98 and y = 21, so the last column, 99, stays outside the
  // frame.
  p.drawRect(QRect(0, 0, width() - 2, height() - 1));
  p.setPen(Qt::black);
  p.drawText(rect().adjusted(kStatusTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

// An id outside the help set is taken as one of the refresh set, and one that is in neither gives
// the black refresh arrow; there is no empty result.
QPixmap ButtonPixmap(int id) {
  const bool help = id == kHelpButtonBitmaps.normal || id == kHelpButtonBitmaps.hover ||
                    id == kHelpButtonBitmaps.pressed || id == kHelpButtonBitmaps.disabled;
  const PictureButtonBitmaps& b = help ? kHelpButtonBitmaps : kRefreshTabButtonBitmaps;
  if (id == b.hover) return DrawButtonPixmap(help, QColor(0, 90, 200), 0);
  // The shift of one pixel right and down makes the drawing move with the press.
  if (id == b.pressed) return DrawButtonPixmap(help, QColor(0, 40, 120), 1);
  if (id == b.disabled) return DrawButtonPixmap(help, QColor(160, 160, 160), 0);
  return DrawButtonPixmap(help, Qt::black, 0);
}

PictureButton::PictureButton(const PictureButtonBitmaps& bitmaps, QWidget* parent) : QAbstractButton(parent) {
  DetectThemeSupport();
  // The order must match the values of ButtonBitmap, because paintEvent uses the value from
  // Shown() as the index into pixmaps_.
  const int ids[4] = {bitmaps.normal, bitmaps.hover, bitmaps.pressed, bitmaps.disabled};
  for (int i = 0; i < 4; ++i) {
    pixmaps_[i] = ButtonPixmap(ids[i]);
    // Turns the pixels of exactly this colour transparent, so the drawings must be made on the
    // same kTransparentPixel.
    pixmaps_[i].setMask(pixmaps_[i].createMaskFromColor(ToQColor(kTransparentPixel)));
  }
  setFixedSize(kPictureButtonSize, kPictureButtonSize);
  setAttribute(Qt::WA_Hover);
}

ButtonBitmap PictureButton::Shown() const { return ChooseButtonBitmap(isDown(), isEnabled(), hover_); }

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The tab pane shows through: the parent paints it, magenta pixels stay transparent.
  p.drawPixmap(0, 0, pixmaps_[static_cast<int>(Shown())]);
}

// The pointer's presence is kept in a field of its own because Shown() needs it between events;
// update() is what brings the other bitmap onto the screen.
void PictureButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

// The size comes from dialog units at 1.5 pixels across and 1.625 down: 188 gives 282, and 45
// gives 73.125, cut to 73.
PlsWaitBox::PlsWaitBox(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Box);
  // A child widget does not paint its background by itself; without this the views beneath would
  // show through and the palette colour set below would have no effect.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  setPalette(palette);
  label_ = new QLabel(this);
  label_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  // 188 x 45 dialog units.
  setFixedSize(282, 73);
}

void PlsWaitBox::SetText(const QString& text) { label_->setText(text); }
QString PlsWaitBox::Text() const { return label_->text(); }

// ---- device views ----

MultiDeviceView::MultiDeviceView(CunitconfMultiView& view, std::function<void(int)> on_command, QWidget* parent)
    : QWidget(parent), view_(view), onCommand_(std::move(on_command)) {
  // The list gets the devices as a part of the guarded controller, not as a bare reference,
  // because the widget may outlive the controller.
  list_ = new winkit::qt::ListControl(view_.Part(view.state.devices), this);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  QPixmap current(16, 16), other(16, 16);
  current.fill(QColor(40, 120, 220));
  other.fill(QColor(180, 180, 180));
  list_->SetImages({QIcon(current), QIcon(other)});
  // Without this policy Qt does not emit customContextMenuRequested, which the menu is connected
  // to.
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Asks the controller for the items at each click, so the menu follows the present selection; an
  // empty list means that no menu opens.
  const auto menu_at = [this](CunitconfMultiView& view, const QPoint& at) {
    const auto items = view.ContextMenu();
    if (items.empty()) return;
    QMenu menu(this);
    for (const auto& [command, text] : items) {
      QAction* action = menu.addAction(ToQString(text));
      // The command is copied under its own name because C++17 does not let a lambda capture a
      // structured binding directly.
      QObject::connect(action, &QAction::triggered, [this, command = command] {
        if (onCommand_) onCommand_(command);
      });
    }
    // The point is given relative to the list's viewport, which begins below the header; mapping
    // it from the list itself would open the menu too high. exec() returns when the menu closes,
    // so the menu can live on the stack.
    menu.exec(list_->viewport()->mapToGlobal(at));
  };
  winkit::qt::ConnectWhileLives(list_, &QWidget::customContextMenuRequested, this, view_, menu_at);
  auto* layout = new QVBoxLayout(this);
  // 6 pixels from the left, 10 from the top and bottom, 8 from the right.
  layout->setContentsMargins(6, 10, 8, 10);
  layout->addWidget(list_);
}

void MultiDeviceView::ShowState() {
  const CunitconfMultiView* view = view_.Get();
  if (view == nullptr) return;
  // The rows are brought up to date before the colours go on, since the loop below works on the
  // items the list has by then.
  list_->ShowState();
  const int column = static_cast<int>(view->state.statusColumn);
  for (int row = 0; row < list_->topLevelItemCount(); ++row) {
    // Colours belong to rows by position. With five rows and three colours, rows 3 and 4 are left
    // as the list made them.
    if (static_cast<size_t>(row) < view->state.statusColours.size()) {
      list_->topLevelItem(row)->setBackground(column, ToQColor(view->state.statusColours[static_cast<size_t>(row)]));
    }
  }
}

DeviceInfoView::DeviceInfoView(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kViewBackground);
  // A text edit paints its field in the Base colour and a plain widget in the Window colour;
  // setting both makes the edit blend into the view around it.
  palette.setColor(QPalette::Base, kViewBackground);
  setPalette(palette);
  bar_ = new StaticStatusStringBar(this);
  info_ = new QPlainTextEdit(this);
  info_->setReadOnly(true);
  info_->setFrameShape(QFrame::NoFrame);
  info_->setPalette(palette);
  info_->setTabStopDistance(8);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 5, 8, 5);
  layout->addWidget(bar_);
  layout->addWidget(info_, 1);
}

// The font metrics are copied into the returned function, so it can be used after this view is
// gone, but it does not follow a later change of the edit's font.
CunitconfView::Measure DeviceInfoView::Measure() const {
  const QFontMetrics metrics(info_->font());
  return [metrics](const std::u16string& text) { return metrics.horizontalAdvance(ToQString(text)); };
}

void DeviceInfoView::ShowState(const DeviceInfoState& state) {
  bar_->SetStatus(ToQString(state.statusText), state.statusColour);
  // The edit shows the lines without the leading break's empty first line.
  QString text = ToQString(state.info);
  text.replace("\r\n", "\n");
  info_->setPlainText(text);
}

PictureFormView::PictureFormView(QWidget* parent) : QWidget(parent) {
  panel_ = new StaticPanelBox(this);
  // Stays hidden until ShowState has given it a text, a place and its visibility.
  panel_->hide();
}

// Keeps a copy of the state because painting happens later and needs the model name. The panel's
// place uses 1.5 pixels per dialog unit across and 1.625 down: 174 gives 261, 16 gives 26, 126
// gives 189, and 82 gives 133.25, cut to 133, which is the least height.
void PictureFormView::ShowState(const PictureViewState& state) {
  state_ = state;
  // An empty path, like a file that cannot be loaded, leaves a null pixmap, which paintEvent
  // leaves out.
  picture_ = state.pictureFile.empty() ? QPixmap() : QPixmap(winkit::qt::PathToQString(plat::FromUtf16(state.pictureFile)));
  panel_->SetPanel(ToQString(state.panelText), state.panelLines);
  // At 174, 16 dialog units, 126 x 82 of them; the band grows with the lines.
  panel_->setGeometry(261, 26, 189, std::max(133, PanelBandHeight(state.panelLines) + 8));
  panel_->setVisible(state.panelVisible);
  update();
}

void PictureFormView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Leaves a margin of 3 pixels on the left, 5 at the top, 8 on the right and 10 at the bottom. It
  // has to come first, as it would cover the picture and the name.
  p.fillRect(rect().adjusted(3, 5, -8, -10), kViewBackground);
  if (!picture_.isNull()) p.drawPixmap(10, 5, picture_);
  QFont bold = font();
  bold.setPointSize(9);
  bold.setBold(true);
  p.setFont(bold);
  // The name has a fixed place, whatever the picture's height. In a view narrower than 43 pixels
  // the difference would be negative, so the width is held at 0.
  p.drawText(QRect(43, 163, std::max(0, width() - 43), 20), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
             ToQString(state_.modelName));
}

}  // namespace unitconf::views
