/*
 * Builds the Qt widgets for the filter, column-set and log-column dialogs and registers each view
 * class under a string name. A view's constructor creates the controls and connects their signals;
 * ShowStateOf() then copies the controller's state into those controls, so the controller holds
 * the data and the widgets mirror it. User actions travel the other way, through handlers that
 * receive the controller as their argument. Most views pass on an edit as it happens, while the
 * filter condition editor gathers its controls in one sweep with Collect() before a handler or OK
 * goes on. Captions come from the controller's texts by number, with the built-in English ones as
 * fallback.
 */
#include "fleetdesk/filters/views/filter_views.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QButtonGroup>

#include "fleetdesk/filters/column_entrance.h"
#include "fleetdesk/filters/condition_page.h"
#include "fleetdesk/filters/current_value_list.h"
#include "fleetdesk/filters/column_set_editor.h"
#include "fleetdesk/filters/filter_entrance.h"
#include "fleetdesk/filters/filter_main.h"
#include "fleetdesk/filters/log_columns.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/list_control.h"
#include "winkit/qt/qt_text.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;
using winkit::qt::FromQString;

// An empty text leaves the caption alone, so the tr() caption given in the constructor stays when
// the texts have nothing for the id. Taking QAbstractButton lets push buttons, radio buttons and
// check boxes share this.
void SetButtonText(QAbstractButton* button, const DialogTexts& texts, int id) {
  const QString text = ToQString(texts.Get(id));
  if (!text.isEmpty()) button->setText(text);
}

// ---- the column-set list (209) and the filter list (217) ----

// The column-set list (209) and the filter list (217) share one layout.
class EntranceView : public winkit::qt::ControllerView<CStoreListDialog> {
 public:
  EntranceView(CStoreListDialog& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QHBoxLayout(this);
    list_ = new winkit::qt::ListControl(Guard(c.state.list), this);
    layout->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    add_ = new QPushButton(tr("Add"), this);
    edit_ = new QPushButton(tr("Edit"), this);
    delete_ = new QPushButton(tr("Delete"), this);
    ok_ = new QPushButton(tr("OK"), this);
    cancel_ = new QPushButton(tr("Cancel"), this);
    help_ = new QPushButton(tr("Help"), this);
    ok_->setDefault(true);
    for (QPushButton* b : {add_, edit_, delete_}) side->addWidget(b);
    // The stretch takes up the spare height, which keeps the list commands at the top and OK,
    // Cancel and Help at the bottom when the dialog grows.
    side->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) side->addWidget(b);
    layout->addLayout(side);
    // The lambda captures nothing: its c is the controller handed in at call time and hides the
    // constructor's parameter of the same name. Keep it so, since a captured reference could
    // outlive the controller.
    list_->SetChangeHandler(WhileLive([](CStoreListDialog& c) { c.OnSelectionChanged(); }));
    OnSignal(add_, &QPushButton::clicked, [](CStoreListDialog& c) { c.OnAdd(); });
    OnSignal(edit_, &QPushButton::clicked, [](CStoreListDialog& c) { c.OnEdit(); });
    OnSignal(delete_, &QPushButton::clicked, [](CStoreListDialog& c) { c.OnDelete(); });
    connect(ok_, &QPushButton::clicked, this, &EntranceView::accept);
    connect(cancel_, &QPushButton::clicked, this, &EntranceView::reject);
    resize(360, 260);
  }
  void ShowStateOf(CStoreListDialog& c) override {
    const auto& s = c.state;
    setWindowTitle(ToQString(s.texts.Get(0)));
    list_->ShowState();
    SetButtonText(add_, s.texts, 2123);
    SetButtonText(edit_, s.texts, 2126);
    SetButtonText(delete_, s.texts, 2124);
    SetButtonText(ok_, s.texts, 1);
    SetButtonText(cancel_, s.texts, 2);
    SetButtonText(help_, s.texts, 57670);
    // Edit and Delete follow flags in the state; the view does not work out for itself whether a
    // row is selected.
    edit_->setEnabled(s.edit_enabled);
    delete_->setEnabled(s.delete_enabled);
  }

 private:
  winkit::qt::ListControl* list_;
  QPushButton *add_, *edit_, *delete_, *ok_, *cancel_, *help_;
};

// ---- the filter condition editor (200) ----

class FilterMainView : public winkit::qt::ControllerView<CFilterMain> {
 public:
  FilterMainView(CFilterMain& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    name_label_ = new QLabel(tr("Filter Name"), this);
    name_ = new QLineEdit(this);
    // Qt applies the limit to setText() as well as to typing, so a longer name from the state is
    // cut in the box, and Collect() would then read back the cut one.
    name_->setMaxLength(static_cast<int>(kMaxFilterNameCharacters));
    name_->setObjectName("filter-name");
    top->addWidget(name_label_, 0, 0);
    top->addWidget(name_, 0, 1, 1, 3);
    type_label_ = new QLabel(tr("Condition Type"), this);
    and_ = new QRadioButton(tr("AND"), this);
    or_ = new QRadioButton(tr("OR"), this);
    case_label_ = new QLabel(tr("Case Sensitive"), this);
    enable_ = new QRadioButton(tr("Enable"), this);
    disable_ = new QRadioButton(tr("Disable"), this);
    auto* combine = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{type_label_, and_, or_}) combine->addWidget(w);
    combine->addSpacing(16);
    for (QWidget* w : std::initializer_list<QWidget*>{case_label_, enable_, disable_}) combine->addWidget(w);
    combine->addStretch();
    layout->addLayout(top);
    layout->addLayout(combine);
    // Separate groups so AND/OR and Enable/Disable exclude only each other.
    auto* and_group = new QButtonGroup(this);
    // Qt makes radio buttons with the same parent exclude one another, and all four here have the
    // dialog as parent. Without the two groups, choosing Disable would clear the AND/OR choice.
    and_group->addButton(and_);
    and_group->addButton(or_);
    auto* case_group = new QButtonGroup(this);
    case_group->addButton(enable_);
    case_group->addButton(disable_);

    auto* grid = new QGridLayout;
    // The position in this table is the filter kind, the same index that check_, text_, setting_
    // and the controller's checked and texts use. Reordering the labels alone would put a caption
    // on another kind's condition.
    static const char* const kLabels[kFilterKinds] = {"Ethernet Address", "Node Address", "Node Name",
                                                      "Device Type",      "Printer Type", "Location",
                                                      "Contact"};
    // Counted apart from kind because the node-address kind takes two grid rows: up to that kind
    // row equals kind, after it row is kind + 1.
    int row = 0;
    for (int kind = 0; kind < kFilterKinds; ++kind) {
      check_[kind] = new QCheckBox(tr(kLabels[kind]), this);
      text_[kind] = new QPlainTextEdit(this);
      text_[kind]->setFixedHeight(40);
      setting_[kind] = new QPushButton(tr("Setting"), this);
      check_[kind]->setObjectName(QStringLiteral("check-%1").arg(kind));
      text_[kind]->setObjectName(QStringLiteral("condition-%1").arg(kind));
      grid->addWidget(check_[kind], row, 0);
      grid->addWidget(text_[kind], row, 1, 1, 2);
      grid->addWidget(setting_[kind], row, 3);
      ++row;
      setting_[kind]->setObjectName(QStringLiteral("setting-%1").arg(kind));
      // Collect() comes first so that OnSetting() works on what the person has typed. The text
      // boxes have no handlers of their own, and a later ShowStateOf() would overwrite typing that
      // had not been gathered. kind is captured by value because the loop variable is gone when
      // the click arrives.
      OnSignal(setting_[kind], &QPushButton::clicked, [this, kind](CFilterMain& c) {
        Collect(c);
        c.OnSetting(kind);
      });
      // clicked is emitted for the person's action and not for setChecked(), so ShowStateOf() can
      // set the boxes without running this handler.
      OnSignal(check_[kind], &QCheckBox::clicked, [this, kind](CFilterMain& c, bool on) {
        Collect(c);
        // Written again after Collect(), which ends in NormalizeFields(), so OnCheck() finds the
        // state of this very click in checked[kind].
        c.editor.checked[kind] = on ? 1 : 0;
        c.OnCheck(kind);
      });
      if (kind == kKindNodeAddress) {
        // These three controls are created only in this pass of the loop, yet ShowStateOf() and
        // Collect() use them without a null check. kKindNodeAddress must therefore stay below
        // kFilterKinds.
        ip_label_ = new QLabel(tr("(IP List File)"), this);
        ip_file_ = new QLineEdit(this);
        browse_ = new QPushButton(tr("Browse ..."), this);
        grid->addWidget(ip_label_, row, 0);
        grid->addWidget(ip_file_, row, 1, 1, 2);
        grid->addWidget(browse_, row, 3);
        ++row;
        OnSignal(browse_, &QPushButton::clicked, [this](CFilterMain& c) {
          Collect(c);
          c.OnBrowseIPListFile();
        });
      }
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(tr("OK"), this);
    cancel_ = new QPushButton(tr("Cancel"), this);
    help_ = new QPushButton(tr("Help"), this);
    ok_->setDefault(true);
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) buttons->addWidget(b);
    layout->addLayout(buttons);
    // Text typed since the last button click exists only in the controls, so it has to be gathered
    // before accept() closes the dialog. If the controller is already gone, the gathering is
    // skipped and accept() still runs.
    connect(ok_, &QPushButton::clicked, this, [this] {
      if (CFilterMain* c = LiveController()) Collect(*c);
      accept();
    });
    // No Collect() on this path: whatever was changed in the controls since the last handler ran
    // is dropped.
    connect(cancel_, &QPushButton::clicked, this, &FilterMainView::reject);
    resize(560, 520);
  }

  void ShowStateOf(CFilterMain& c) override {
    const FilterEditorState& e = c.editor;
    const FilterMainState& s = c.state;
    setWindowTitle(ToQString(s.texts.Get(0)));
    SetText(name_label_, s.texts.Get(2039));
    SetText(type_label_, s.texts.Get(2006));
    SetText(case_label_, s.texts.Get(2011));
    SetText(ip_label_, s.texts.Get(2000));
    SetButtonText(and_, s.texts, 2007);
    SetButtonText(or_, s.texts, 2008);
    SetButtonText(enable_, s.texts, 2012);
    SetButtonText(disable_, s.texts, 2013);
    SetButtonText(browse_, s.texts, 2001);
    SetButtonText(ok_, s.texts, 1);
    SetButtonText(cancel_, s.texts, 2);
    SetButtonText(help_, s.texts, 57670);
    name_->setText(ToQString(e.name));
    (e.and_mode != 0 ? and_ : or_)->setChecked(true);
    (e.case_sensitive != 0 ? enable_ : disable_)->setChecked(true);
    for (int kind = 0; kind < kFilterKinds; ++kind) {
      SetButtonText(check_[kind], s.texts, kFilterCheckBoxes[kind]);
      SetButtonText(setting_[kind], s.texts, kFilterSettingButtons[kind]);
      check_[kind]->setChecked(e.checked[kind] != 0);
      const QString text = ToQString(e.texts[kind]);
      // setPlainText() resets the cursor and the undo history even for an equal text, so it is
      // called only when the text differs.
      if (text_[kind]->toPlainText() != text) text_[kind]->setPlainText(text);
      setting_[kind]->setEnabled(s.setting_enabled[kind]);
    }
    ip_file_->setText(ToQString(e.ip_list_file));
    // The file box and its Browse button share one flag, so they are enabled and disabled
    // together.
    ip_file_->setEnabled(s.ip_list_enabled);
    browse_->setEnabled(s.ip_list_enabled);
  }

  // The controls into the fields (the window's data exchange).
  void Collect(CFilterMain& c) {
    // e refers to the controller's own editor, so these assignments change it directly and
    // NormalizeFields() below already sees them.
    FilterEditorState& e = c.editor;
    e.name = FromQString(name_->text());
    // Reading one button of each pair is enough, since the button groups keep the other one
    // opposite: AND chosen gives 1, OR chosen gives 0.
    e.and_mode = and_->isChecked() ? 1 : 0;
    e.case_sensitive = enable_->isChecked() ? 1 : 0;
    for (int kind = 0; kind < kFilterKinds; ++kind) {
      e.checked[kind] = check_[kind]->isChecked() ? 1 : 0;
      e.texts[kind] = FromQString(text_[kind]->toPlainText());
    }
    e.ip_list_file = FromQString(ip_file_->text());
    // Must stay last, after all the fields are filled; the handlers that call Collect() go on with
    // the normalized values.
    c.NormalizeFields();
  }

 private:
  // The counterpart of SetButtonText() for labels, which are not QAbstractButtons; an empty text
  // likewise keeps the built-in caption.
  static void SetText(QLabel* label, const std::u16string& text) {
    if (!text.empty()) label->setText(ToQString(text));
  }

  // Plain pointers without a delete: the controls have the dialog as their Qt parent, which
  // destroys them.
  QLabel *name_label_, *type_label_, *case_label_, *ip_label_;
  QLineEdit *name_, *ip_file_;
  QRadioButton *and_, *or_, *enable_, *disable_;
  std::array<QCheckBox*, kFilterKinds> check_{};
  std::array<QPlainTextEdit*, kFilterKinds> text_{};
  std::array<QPushButton*, kFilterKinds> setting_{};
  QPushButton *browse_, *ok_, *cancel_, *help_;
};

// ---- the condition pages (201 to 208) ----

class FilterPageView : public winkit::qt::ControllerView<CFilterPage> {
 public:
  FilterPageView(CFilterPage& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    edit_ = new QLineEdit(this);
    edit_->setObjectName("page-edit");
    // Read once, so a page's kind has to be settled before its view is built. The 17 characters of
    // a MAC page leave room for six two-digit groups and five separators (6 * 2 + 5).
    edit_->setMaxLength(c.FilterKind() == kKindMac ? 17 : 255);
    add_ = new QPushButton(tr("Add >>"), this);
    all_ = new QPushButton(tr("All Device List"), this);
    all_->setObjectName("all-devices");
    left->addWidget(edit_);
    left->addWidget(add_);
    left->addStretch();
    left->addWidget(all_);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    list_ = new winkit::qt::ListControl(Guard(c.list), this);
    delete_ = new QPushButton(tr("<< Delete"), this);
    right->addWidget(list_, 1);
    right->addWidget(delete_);
    right->addWidget(MakeOkCancel());
    layout->addLayout(right, 1);
    // textEdited reports typing only, not setText(), so the correction below and ShowStateOf() do
    // not call this handler again.
    OnSignal(edit_, &QLineEdit::textEdited, [this](CFilterPage& c, const QString& text) {
      // The MAC and node-address edits take letters in lower case.
      c.edit = FromQString(c.IsAddressKind() ? text.toLower() : text);
      // Typing "00:1A" stores "00:1a" and then shows it. The box is rewritten only when a capital
      // was present, because setText() moves the cursor to the end.
      if (c.IsAddressKind() && text != text.toLower()) edit_->setText(text.toLower());
    });
    OnSignal(add_, &QPushButton::clicked, [](CFilterPage& c) { c.OnAdd(); });
    OnSignal(delete_, &QPushButton::clicked, [](CFilterPage& c) { c.OnDelete(); });
    OnSignal(all_, &QPushButton::clicked, [](CFilterPage& c) { c.OnAllDeviceList(); });
    resize(480, 320);
  }
  void ShowStateOf(CFilterPage& c) override {
    setWindowTitle(ToQString(c.texts.Get(0)));
    // Left alone when equal, so the cursor keeps its place while the person edits in the middle of
    // the text.
    if (edit_->text() != ToQString(c.edit)) edit_->setText(ToQString(c.edit));
    list_->ShowState();
    SetButtonText(add_, c.texts, 2123);
    SetButtonText(delete_, c.texts, 2124);
    // Only the caption depends on the kind; the click goes to OnAllDeviceList() for every page.
    SetButtonText(all_, c.texts, c.FilterKind() == kKindDeviceType ? 2128 : 2127);
  }

 private:
  QLineEdit* edit_;
  winkit::qt::ListControl* list_;
  QPushButton *add_, *delete_, *all_;
};

// ---- the current-value list (206) ----

class CurrentValuesView : public winkit::qt::ControllerView<CListData> {
 public:
  CurrentValuesView(CListData& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    // No change handler is set, so a new selection calls nothing in the controller from here.
    list_ = new winkit::qt::ListControl(Guard(c.list), this);
    list_->setObjectName("current-values");
    layout->addWidget(list_, 1);
    layout->addWidget(MakeOkCancel());
    resize(320, 360);
  }
  void ShowStateOf(CListData& c) override {
    setWindowTitle(ToQString(c.texts.Get(0)));
    list_->ShowState();
  }

 private:
  winkit::qt::ListControl* list_;
};

// ---- the column set editor (210) ----

class ColumnSetEditorView : public winkit::qt::ControllerView<CColumnUIMain> {
 public:
  ColumnSetEditorView(CColumnUIMain& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* name_row = new QHBoxLayout;
    name_label_ = new QLabel(tr("Name"), this);
    name_ = new QLineEdit(this);
    name_->setMaxLength(30);
    name_->setObjectName("set-name");
    name_row->addWidget(name_label_);
    name_row->addWidget(name_, 1);
    layout->addLayout(name_row);
    auto* middle = new QHBoxLayout;
    list_ = new winkit::qt::ListControl(Guard(c.state.list), this);
    middle->addWidget(list_, 1);
    auto* side = new QVBoxLayout;
    up_ = new QPushButton(tr("To up"), this);
    down_ = new QPushButton(tr("To down"), this);
    down_->setObjectName("to-down");
    reset_ = new QPushButton(tr("Reset"), this);
    for (QPushButton* b : {up_, down_, reset_}) side->addWidget(b);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(tr("OK"), this);
    cancel_ = new QPushButton(tr("Cancel"), this);
    help_ = new QPushButton(tr("Help"), this);
    ok_->setDefault(true);
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, help_}) buttons->addWidget(b);
    layout->addLayout(buttons);
    list_->SetChangeHandler(WhileLive([](CColumnUIMain& c) { c.OnSelectionChanged(); }));
    // The name reaches the state with every edit, which is why OK can go straight to accept()
    // without a gathering step as in FilterMainView.
    OnSignal(name_, &QLineEdit::textEdited, [](CColumnUIMain& c, const QString& text) { c.state.name = FromQString(text); });
    OnSignal(up_, &QPushButton::clicked, [](CColumnUIMain& c) { c.OnUp(); });
    OnSignal(down_, &QPushButton::clicked, [](CColumnUIMain& c) { c.OnDown(); });
    OnSignal(reset_, &QPushButton::clicked, [](CColumnUIMain& c) { c.OnReset(); });
    connect(ok_, &QPushButton::clicked, this, &ColumnSetEditorView::accept);
    connect(cancel_, &QPushButton::clicked, this, &ColumnSetEditorView::reject);
    resize(380, 420);
  }
  void ShowStateOf(CColumnUIMain& c) override {
    const auto& s = c.state;
    setWindowTitle(ToQString(s.texts.Get(0)));
    if (!s.texts.Get(2070).empty()) name_label_->setText(ToQString(s.texts.Get(2070)));
    // Each edit has already stored the same text in the state, so the comparison normally skips
    // setText() and the cursor stays where the person is typing.
    if (name_->text() != ToQString(s.name)) name_->setText(ToQString(s.name));
    list_->ShowState();
    SetButtonText(up_, s.texts, 2130);
    SetButtonText(down_, s.texts, 2125);
    SetButtonText(reset_, s.texts, 2129);
    SetButtonText(ok_, s.texts, 1);
    SetButtonText(cancel_, s.texts, 2);
    SetButtonText(help_, s.texts, 57670);
    note_->setVisible(s.note_visible);
    note_->setText(ToQString(s.note));
  }

 private:
  QLabel *name_label_, *note_;
  QLineEdit* name_;
  winkit::qt::ListControl* list_;
  QPushButton *up_, *down_, *reset_, *ok_, *cancel_, *help_;
};

// ---- the network device log columns (255) ----

class LogColumnsView : public winkit::qt::ControllerView<CColumnEditUI> {
 public:
  LogColumnsView(CColumnEditUI& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    // Ordered by group number, the index shared with box_, kLogColumnCheckBoxes and the state's
    // flags.
    static const char* const kLabels[kLogColumnGroups] = {
        "Status", "Page Count", "Consumables(Remaining Life/Drum Count)", "Consumables(Replace Count)",
        "Jam Count", "Error History"};
    for (int group = 0; group < kLogColumnGroups; ++group) {
      box_[group] = new QCheckBox(tr(kLabels[group]), this);
      layout->addWidget(box_[group]);
      // group is captured by value, so each box reports its own number together with its new
      // state.
      OnSignal(box_[group], &QCheckBox::clicked, [group](CColumnEditUI& c, bool on) { c.OnCheck(group, on); });
    }
    layout->addWidget(MakeOkCancel());
    setWindowTitle(tr("Column for Network Device Log"));
  }
  void ShowStateOf(CColumnEditUI& c) override {
    const QString title = ToQString(c.state.texts.Get(0));
    // The title set in the constructor stays when the texts hold none.
    if (!title.isEmpty()) setWindowTitle(title);
    for (int group = 0; group < kLogColumnGroups; ++group) {
      SetButtonText(box_[group], c.state.texts, kLogColumnCheckBoxes[group]);
      // All boxes are set from the flags, not just the clicked one, so the display follows
      // whatever OnCheck() left there.
      box_[group]->setChecked(c.state.flags[group] != 0);
    }
  }

 private:
  std::array<QCheckBox*, kLogColumnGroups> box_{};
};

}  // namespace

// The two entrance names share EntranceView, which works on CStoreListDialog; a controller
// registered with it must therefore be usable as one.
void RegisterFilterViews() {
  winkit::qt::RegisterViewOf<EntranceView, CColumnEntrance>("column-entrance");
  winkit::qt::RegisterViewOf<EntranceView, CFilterEntrance>("filter-entrance");
  winkit::qt::RegisterViewOf<FilterMainView, CFilterMain>("filter-main");
  winkit::qt::RegisterViewOf<LogColumnsView, CColumnEditUI>("log-columns");
  winkit::qt::RegisterViewOf<ColumnSetEditorView, CColumnUIMain>("column-set-editor");
  winkit::qt::RegisterViewOf<CurrentValuesView, CListData>("current-values");
  // Seven names lead to the same view and controller class. The view never sees the name: it tells
  // the pages apart by FilterKind() and IsAddressKind(), so a new page needs its kind handled
  // there as well as a name here.
  for (const char* kind : {"filter-page-mac", "filter-page-node-address", "filter-page-node-name",
                           "filter-page-node-type", "filter-page-device-type", "filter-page-location",
                           "filter-page-contact"}) {
    winkit::qt::RegisterViewOf<FilterPageView, CFilterPage>(kind);
  }
}

}  // namespace fleetdesk::views
