/*
 * Builds the Qt widgets of four network dialogs and ties them to their controllers' state. User
 * input is written into that state through guarded references or signal handlers that receive the
 * controller, and some picks then call the controller's Refresh. ShowStateOf carries data the
 * other way, copying texts, choices, visibility and enabled flags from the state into the widgets.
 * The two directions must not feed each other, so the code listens to signals that only user input
 * emits or blocks signals while it fills a widget. RegisterNetworkViews pairs the view classes
 * with their controllers.
 */
#include "unitconf/dialogs/network_views.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "unitconf/dialogs/mail_test_dlg.h"
#include "unitconf/dialogs/wired_8021x_dlg.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "unitconf/dialogs/wireless_search_dlg.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/widget_texts.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/qt_timers.h"

namespace unitconf::views {

namespace {

using winkit::qt::FromQString;
using winkit::qt::SetButtonTexts;
using winkit::qt::SetEditText;
using winkit::qt::ToQString;

// A drop-down list over a controller's ChoiceList; a pick updates the list and calls back,
// while the controller lives.
class ChoiceCombo : public QComboBox {
 public:
  // The callback may be empty, for lists whose pick affects nothing else. The guarded list is
  // fetched anew at each use instead of keeping a raw pointer, since the widget can outlast the
  // controller.
  ChoiceCombo(QWidget* parent, winkit::Guarded<ChoiceList> list, std::function<void()> changed)
      : QComboBox(parent), list_(std::move(list)) {
    // Qt emits activated when the user picks an entry, even the current one again, and not when
    // code changes the index, so Show cannot come back here.
    QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this, changed](int index) {
      ChoiceList* list = list_.Get();
      if (list == nullptr) return;
      // The selection has to be stored before the callback runs, because the callback works from
      // the controller's state and would otherwise see the old choice.
      list->selected = index;
      if (changed) changed();
    });
  }
  void Show() {
    const ChoiceList* list = list_.Get();
    if (list == nullptr) return;
    // Clearing and refilling changes the current index several times. Blocking keeps those passing
    // values from anyone listening to this combo box.
    const QSignalBlocker block(this);
    clear();
    for (const Choice& c : list->entries) addItem(ToQString(c.text));
    // The first addItem after clear makes entry 0 current, so the stored index is applied last. An
    // index of -1 leaves no entry chosen.
    setCurrentIndex(list->selected);
    setEnabled(list->enabled);
  }

 private:
  winkit::Guarded<ChoiceList> list_;
};

// A line edit whose text goes into a controller's text as it is typed, while it lives.
QLineEdit* BoundEdit(QWidget* parent, winkit::Guarded<std::u16string> text, int limit) {
  auto* edit = new QLineEdit(parent);
  edit->setMaxLength(limit);
  // textEdited is not emitted by setText, so showing the state's text does not write it back.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [text](const QString& t) {
    if (std::u16string* target = text.Get()) *target = FromQString(t);
  });
  return edit;
}

class MailTestView : public winkit::qt::ControllerView<CSettingDlg_MailTest> {
 public:
  // Guard() comes from the base class, which is constructed before the members, so it can be used
  // to initialise timers_.
  MailTestView(CSettingDlg_MailTest& c, QWidget* parent) : ControllerView(c, parent), timers_(Guard()) {
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    switch_ = new QCheckBox(this);
    OnSignal(switch_, &QCheckBox::toggled, [](CSettingDlg_MailTest& c, bool on) { c.state.sendTestMail = on; });
    address_label_ = new QLabel(this);
    address_ = BoundEdit(this, Guard(c.state.address), 255);
    details_ = new QPlainTextEdit(this);
    details_->setReadOnly(true);
    hint_ = new QLabel(this);
    buttons_ = MakeOkCancel();
    layout->addWidget(status_);
    layout->addWidget(switch_);
    layout->addWidget(address_label_);
    layout->addWidget(address_);
    layout->addWidget(details_);
    layout->addWidget(hint_);
    layout->addWidget(buttons_);
    setMinimumWidth(380);
  }
  void ShowStateOf(CSettingDlg_MailTest& c) override {
    const MailTestState& s = c.state;
    setWindowTitle(ToQString(s.caption));
    status_->setText(ToQString(s.status));
    switch_->setText(ToQString(s.switchText));
    switch_->setVisible(s.switchShown);
    switch_->setEnabled(s.switchEnabled);
    address_label_->setText(ToQString(s.addressLabel));
    // The label and its edit share one flag, so neither is left standing without the other.
    address_label_->setVisible(s.addressShown);
    address_->setVisible(s.addressShown);
    address_->setEnabled(s.addressEnabled);
    SetEditText(address_, s.address);
    details_->setVisible(s.detailsShown);
    // Setting the text again would lose the reader's scroll position and selection, so unchanged
    // details are left alone when the state is shown again.
    if (FromQString(details_->toPlainText()) != s.details) details_->setPlainText(ToQString(s.details));
    // The hint has no flag of its own; it appears and disappears with the details.
    hint_->setVisible(s.detailsShown);
    hint_->setText(ToQString(s.hint));
    SetButtonTexts(buttons_, s.startText, s.cancelText);
    // The start action sits on the Ok button, so startEnabled governs that button and leaves
    // Cancel as it is.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(s.startEnabled);
  }

 private:
  winkit::qt::HostedTimers<CSettingDlg_MailTest> timers_;
  QLabel *status_, *address_label_, *hint_;
  QCheckBox* switch_;
  QLineEdit* address_;
  QPlainTextEdit* details_;
  QDialogButtonBox* buttons_;
};

class Wired8021xView : public winkit::qt::ControllerView<CSettingDlg_Wired_802_1x_General> {
 public:
  Wired8021xView(CSettingDlg_Wired_802_1x_General& c, QWidget* parent) : ControllerView(c, parent) {
    // The form has no parent here because a widget can have only one top-level layout, which is
    // the vertical one below. addLayout then takes ownership of the form.
    auto* form = new QFormLayout;
    // All four combo boxes share this callback. It runs after a pick has been stored, so Refresh
    // works with the new selection.
    auto refresh = WhileLive([](CSettingDlg_Wired_802_1x_General& c) { c.Refresh(); });
    Wired8021xState& s = c.state;
    auth_ = new ChoiceCombo(this, Guard(s.auth), refresh);
    inner_ = new ChoiceCombo(this, Guard(s.inner), refresh);
    client_ = new ChoiceCombo(this, Guard(s.client), refresh);
    server_ = new ChoiceCombo(this, Guard(s.server), refresh);
    server_id_ = BoundEdit(this, Guard(s.serverId), 64);
    // The loop variable is a reference to the pointer, so the new labels land in labels_ itself.
    // They must exist before the rows are added.
    for (QLabel*& label : labels_) label = new QLabel(this);
    form->addRow(labels_[0], auth_);
    form->addRow(labels_[1], inner_);
    form->addRow(labels_[2], client_);
    form->addRow(labels_[3], server_);
    form->addRow(labels_[4], server_id_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    setMinimumWidth(420);
  }
  void ShowStateOf(CSettingDlg_Wired_802_1x_General& c) override {
    const Wired8021xState& s = c.state;
    setWindowTitle(ToQString(s.caption));
    // The order here must match the rows added in the constructor: index 3, for example, is the
    // label beside server_.
    const std::u16string* texts[] = {&s.authLabel, &s.innerLabel, &s.clientLabel, &s.serverLabel, &s.serverIdLabel};
    for (size_t i = 0; i < 5; ++i) labels_[i]->setText(ToQString(*texts[i]));
    auth_->Show();
    inner_->Show();
    client_->Show();
    server_->Show();
    SetEditText(server_id_, s.serverId);
    server_id_->setEnabled(s.serverIdEnabled);
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  ChoiceCombo *auth_, *inner_, *client_, *server_;
  QLineEdit* server_id_;
  QLabel* labels_[5] = {};
  QDialogButtonBox* buttons_;
};

class WirelessGeneralView : public winkit::qt::ControllerView<CSettingDlg_WirelessGeneral> {
 public:
  // The fields live in a widget of their own, so that one setVisible call can hide the whole form.
  // The note and the buttons stay outside it.
  WirelessGeneralView(CSettingDlg_WirelessGeneral& c, QWidget* parent) : ControllerView(c, parent), timers_(Guard()) {
    WirelessGeneralState& s = c.state;
    auto refresh = WhileLive([](CSettingDlg_WirelessGeneral& c) { c.Refresh(); });
    form_widget_ = new QWidget(this);
    auto* form = new QFormLayout(form_widget_);
    for (QLabel*& label : labels_) label = new QLabel(form_widget_);
    ssid_ = BoundEdit(form_widget_, Guard(s.ssid), 32);
    mode_ = new ChoiceCombo(form_widget_, Guard(s.mode), refresh);
    // A null callback makes an empty function, which ChoiceCombo skips: picking a channel only
    // stores the index and does not call Refresh. The encryption list works the same way.
    channel_ = new ChoiceCombo(form_widget_, Guard(s.channel), nullptr);
    auth_ = new ChoiceCombo(form_widget_, Guard(s.auth), refresh);
    encryption_ = new ChoiceCombo(form_widget_, Guard(s.encryption), nullptr);
    inner_ = new ChoiceCombo(form_widget_, Guard(s.inner), refresh);
    client_ = new ChoiceCombo(form_widget_, Guard(s.client), refresh);
    server_ = new ChoiceCombo(form_widget_, Guard(s.server), refresh);
    server_id_ = BoundEdit(form_widget_, Guard(s.serverId), 64);
    browse_ = new QPushButton(form_widget_);
    OnSignal(browse_, &QPushButton::clicked, [](CSettingDlg_WirelessGeneral& c) { c.OnBrowse(); });
    form->addRow(labels_[0], ssid_);
    form->addRow(labels_[1], mode_);
    form->addRow(labels_[2], channel_);
    // The browse row has no label, so it takes no index in labels_: the row above it uses 2 and
    // the row below it uses 3.
    form->addRow(QString(), browse_);
    form->addRow(labels_[3], auth_);
    form->addRow(labels_[4], encryption_);
    form->addRow(labels_[5], inner_);
    form->addRow(labels_[6], client_);
    form->addRow(labels_[7], server_);
    form->addRow(labels_[8], server_id_);
    searching_ = new QLabel(this);
    searching_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(form_widget_);
    layout->addWidget(searching_);
    buttons_ = MakeOkCancel();
    layout->addWidget(buttons_);
    setMinimumWidth(440);
  }
  void ShowStateOf(CSettingDlg_WirelessGeneral& c) override {
    const WirelessGeneralState& s = c.state;
    setWindowTitle(ToQString(s.caption));
    const std::u16string* texts[] = {&s.ssidLabel,  &s.modeLabel,   &s.channelLabel, &s.authLabel,    &s.encryptionLabel,
                                     &s.innerLabel, &s.clientLabel, &s.serverLabel,  &s.serverIdLabel};
    for (size_t i = 0; i < 9; ++i) labels_[i]->setText(ToQString(*texts[i]));
    // Indexes 5 to 8 are the inner, client, server and server id labels, which are enabled or
    // disabled together. The fields beside them follow their own flags.
    for (size_t i = 5; i < 9; ++i) labels_[i]->setEnabled(s.enterpriseLabelsEnabled);
    SetEditText(ssid_, s.ssid);
    // Each list sets its own entries, selection and enabled flag, with its signals blocked, so the
    // order of the combo boxes does not matter.
    for (ChoiceCombo* combo : {mode_, channel_, auth_, encryption_, inner_, client_, server_}) combo->Show();
    SetEditText(server_id_, s.serverId);
    server_id_->setEnabled(s.serverIdEnabled);
    browse_->setText(ToQString(s.browseText));
    // Index 2 is the channel label. A child hidden explicitly stays hidden when its parent is
    // hidden and shown again, so this choice survives a search.
    labels_[2]->setVisible(!s.channelHidden);
    channel_->setVisible(!s.channelHidden);
    // The search hides the form and its buttons; the note shows instead.
    form_widget_->setVisible(!s.searching);
    buttons_->setVisible(!s.searching);
    searching_->setVisible(s.searching);
    searching_->setText(ToQString(s.searchText));
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  winkit::qt::HostedTimers<CSettingDlg_WirelessGeneral> timers_;
  QWidget* form_widget_;
  QLabel* labels_[9] = {};
  QLineEdit *ssid_, *server_id_;
  ChoiceCombo *mode_, *channel_, *auth_, *encryption_, *inner_, *client_, *server_;
  QPushButton* browse_;
  QLabel* searching_;
  QDialogButtonBox* buttons_;
};

class WirelessSearchView : public winkit::qt::ControllerView<CSettingDlg_WirelessSearch> {
 public:
  WirelessSearchView(CSettingDlg_WirelessSearch& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(this);
    table_ = new QTableWidget(this);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // Selecting whole rows matters here, because selectedRows lists only rows that are selected in
    // every column. An empty selection is not passed on, so the controller is not told when the
    // selection is cleared.
    OnSignal(table_, &QTableWidget::itemSelectionChanged, [this](CSettingDlg_WirelessSearch& c) {
      const auto rows = table_->selectionModel()->selectedRows();
      if (!rows.isEmpty()) c.OnSelect(rows.front().row());
    });
    // The row comes from the signal itself, so OnActivate does not depend on the selection having
    // been reported first.
    OnSignal(table_, &QTableWidget::cellDoubleClicked, [](CSettingDlg_WirelessSearch& c, int row, int) { c.OnActivate(row); });
    buttons_ = MakeOkCancel();
    layout->addWidget(prompt_);
    layout->addWidget(table_);
    layout->addWidget(buttons_);
    setMinimumSize(360, 240);
  }
  void ShowStateOf(CSettingDlg_WirelessSearch& c) override {
    const WirelessSearchState& s = c.state;
    setWindowTitle(ToQString(s.caption));
    prompt_->setText(ToQString(s.prompt));
    // Refilling and selectRow would otherwise report selection changes to OnSelect while the state
    // is still being read. The table's selection model is not blocked, so the row is still
    // highlighted.
    const QSignalBlocker block(table_);
    table_->setColumnCount(static_cast<int>(s.columns.size()));
    QStringList headers;
    for (const auto& column : s.columns) headers << ToQString(column);
    table_->setHorizontalHeaderLabels(headers);
    // The column and row counts are set before the cells are filled, because setItem needs an
    // existing cell. The table owns the items and deletes an old one when it is replaced.
    table_->setRowCount(static_cast<int>(s.rows.size()));
    for (size_t r = 0; r < s.rows.size(); ++r) {
      for (size_t col = 0; col < s.rows[r].size(); ++col) {
        table_->setItem(static_cast<int>(r), static_cast<int>(col), new QTableWidgetItem(ToQString(s.rows[r][col])));
      }
    }
    // This has to come after the headings and cells are in place, since the widths are measured
    // from them.
    ShowWholeColumns();
    if (s.selected >= 0) table_->selectRow(s.selected);
    SetButtonTexts(buttons_, s.okText, s.cancelText);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(s.okEnabled);
  }

 private:
  // Every column at least the design's 100 pixels and as wide as its heading and its values,
  // and the list as wide as all of them: no heading or network name is cut.
  void ShowWholeColumns() {
    // The width starts with the frame on both sides and room for a vertical scroll bar, so that
    // the bar does not cover the last column. With a frame of 1, a bar of 16 and contents of 60
    // and 130, the columns become 100 and 130 and the minimum width 248.
    int width = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < table_->columnCount(); ++i) {
      table_->resizeColumnToContents(i);
      // The width is read back after the resize, so the larger of the measured width and the
      // minimum is kept and then added to the total.
      table_->setColumnWidth(i, std::max(kNarrowestColumn, table_->columnWidth(i)));
      width += table_->columnWidth(i);
    }
    table_->setMinimumWidth(width);
  }
  static constexpr int kNarrowestColumn = 100;
  QLabel* prompt_;
  QTableWidget* table_;
  QDialogButtonBox* buttons_;
};

}  // namespace

// The view classes are in an unnamed namespace, so other files reach them only through the names
// registered here. Each entry must pair a view with the controller type its constructor takes.
void RegisterNetworkViews() {
  winkit::qt::RegisterViewOf<MailTestView, CSettingDlg_MailTest>("unitconf-mail-test");
  winkit::qt::RegisterViewOf<Wired8021xView, CSettingDlg_Wired_802_1x_General>("unitconf-wired-8021x");
  winkit::qt::RegisterViewOf<WirelessGeneralView, CSettingDlg_WirelessGeneral>("unitconf-wireless-general");
  winkit::qt::RegisterViewOf<WirelessSearchView, CSettingDlg_WirelessSearch>("unitconf-wireless-search");
}

}  // namespace unitconf::views
