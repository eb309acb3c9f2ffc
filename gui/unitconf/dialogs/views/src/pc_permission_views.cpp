// The views of the PC user permission list and its entry dialog.
#include "guard_widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "unitconf/dialogs/pc_user_permission_dlg.h"

namespace unitconf::views {

namespace {

using namespace guard_widgets;

// Presents two Qt dialogs over controllers that own the data. Widget signals write the user's
// changes straight into the controller's state, and ShowStateOf copies that state back onto the
// widgets, so neither view keeps values of its own. The list dialog has two on/off switches and a
// table of users, and hands edit requests to its controller's OnEdit; the entry dialog covers one
// user's login name, card number and ID choice. The registration function at the end binds both
// view classes to their controllers by name.
class PcPermissionView : public winkit::qt::ControllerView<CSettingDlg_PcUserPermission> {
 public:
  PcPermissionView(CSettingDlg_PcUserPermission& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* switches = new QGridLayout;
    restrictionTitle_ = new QLabel(this);
    restrictionOff_ = new QRadioButton(this);
    restrictionOn_ = new QRadioButton(this);
    cardTitle_ = new QLabel(this);
    cardOff_ = new QRadioButton(this);
    cardOn_ = new QRadioButton(this);
    // Radio buttons with the same parent exclude one another by default, so the four would act as
    // one set: picking cardOn_ would clear the restriction choice. The two groups keep the
    // switches independent.
    auto* first = new QButtonGroup(this);
    first->addButton(restrictionOff_);
    first->addButton(restrictionOn_);
    auto* second = new QButtonGroup(this);
    second->addButton(cardOff_);
    second->addButton(cardOn_);
    switches->addWidget(restrictionTitle_, 0, 0);
    switches->addWidget(restrictionOff_, 0, 1);
    switches->addWidget(restrictionOn_, 0, 2);
    switches->addWidget(cardTitle_, 1, 0);
    switches->addWidget(cardOff_, 1, 1);
    switches->addWidget(cardOn_, 1, 2);
    // Only the "on" button is connected. Its group is exclusive, so picking "off" unchecks it and
    // toggled delivers false here. When ShowStateOf checks a button, the signal may fire too, but
    // it writes back the value just read from the state.
    OnSignal(restrictionOn_, &QRadioButton::toggled, [](CSettingDlg_PcUserPermission& c, bool on) { c.state.restrictionOn_ = on; });
    OnSignal(cardOn_, &QRadioButton::toggled, [](CSettingDlg_PcUserPermission& c, bool on) { c.state.cardAuthOn = on; });
    list_ = new RowList(this);
    // The picked row is stored as an index into state.rows, the same index ShowStateOf hands back
    // to Show. The second callback and the edit button below share OnEdit.
    list_->OnPick(WhileLive([](CSettingDlg_PcUserPermission& c, int row) { c.state.selected = row; }), WhileLive([](CSettingDlg_PcUserPermission& c) { c.OnEdit(); }));
    edit_ = new QPushButton(this);
    OnSignal(edit_, &QPushButton::clicked, [](CSettingDlg_PcUserPermission& c) { c.OnEdit(); });
    buttons_ = MakeOkCancel();
    layout->addLayout(switches);
    layout->addWidget(list_);
    layout->addWidget(edit_);
    layout->addWidget(buttons_);
    resize(480, 360);
  }
  void ShowStateOf(CSettingDlg_PcUserPermission& c) override {
    const PcPermissionState& s = c.state;
    setWindowTitle(ToQString(s.caption));
    restrictionTitle_->setText(ToQString(s.restrictionTitle));
    restrictionOff_->setText(Label(s.restrictionOff));
    restrictionOn_->setText(Label(s.restrictionOn));
    (s.restrictionOn_ ? restrictionOn_ : restrictionOff_)->setChecked(true);
    cardTitle_->setText(ToQString(s.cardTitle));
    cardOff_->setText(Label(s.cardOff));
    cardOn_->setText(Label(s.cardOn));
    (s.cardAuthOn ? cardOn_ : cardOff_)->setChecked(true);
    // The casts give the braced list one element type, since QLabel and QRadioButton pointers
    // differ. Only the card switch follows this flag; the restriction switch stays usable.
    for (QWidget* w : {static_cast<QWidget*>(cardTitle_), static_cast<QWidget*>(cardOff_), static_cast<QWidget*>(cardOn_)}) {
      w->setEnabled(s.cardSwitchEnabled);
    }
    std::vector<std::vector<std::u16string>> rows;
    // The cells must stay in the order of state.columns. Rows keep the order of state.rows, so the
    // selected index fits both.
    for (const PcPermissionRow& r : s.rows) rows.push_back({r.label, r.loginName, r.cardNumber, r.idText});
    list_->Show(s.columns, rows, s.selected);
    edit_->setText(ToQString(s.editText));
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  QLabel *restrictionTitle_, *cardTitle_;
  QRadioButton *restrictionOff_, *restrictionOn_, *cardOff_, *cardOn_;
  RowList* list_;
  QPushButton* edit_;
  QDialogButtonBox* buttons_;
};

class PcPermissionEntryView : public winkit::qt::ControllerView<CSettingDlg_PcUserPermission2> {
 public:
  PcPermissionEntryView(CSettingDlg_PcUserPermission2& c, QWidget* parent) : ControllerView(c, parent) {
    auto* layout = new QGridLayout(this);
    loginLabel_ = new QLabel(this);
    idLabel_ = new QLabel(this);
    cardLabel_ = new QLabel(this);
    login_ = TextEdit(this, 20, Guard(c.state.loginName));
    card_ = TextEdit(this, 20, Guard(c.state.cardNumber));
    ids_ = new QComboBox(this);
    // activated comes only from a user's choice, not from setCurrentIndex. The index counts
    // idChoices from 0, so picking the third line stores 2.
    OnSignal(ids_, &QComboBox::activated, [](CSettingDlg_PcUserPermission2& c, int i) { c.state.selectedChoice = i; });
    buttons_ = MakeOkCancel();
    layout->addWidget(loginLabel_, 0, 0);
    layout->addWidget(login_, 0, 1);
    layout->addWidget(idLabel_, 1, 0);
    layout->addWidget(ids_, 1, 1);
    layout->addWidget(cardLabel_, 2, 0);
    layout->addWidget(card_, 2, 1);
    layout->addWidget(buttons_, 3, 0, 1, 2);
  }
  void ShowStateOf(CSettingDlg_PcUserPermission2& c) override {
    const PcPermissionEntryState& s = c.state;
    setWindowTitle(ToQString(s.caption));
    loginLabel_->setText(ToQString(s.loginLabel));
    idLabel_->setText(ToQString(s.idLabel));
    cardLabel_->setText(ToQString(s.cardLabel));
    SetEditText(login_, s.loginName);
    SetEditText(card_, s.cardNumber);
    card_->setEnabled(s.cardEnabled);
    cardLabel_->setEnabled(s.cardEnabled);
    // Refilling moves the current index: clear() sets it to -1 and the first addItem to 0. The
    // blocker keeps those steps silent until the method returns, and the state's choice is set
    // once the items exist. An index of -1 leaves nothing selected.
    const QSignalBlocker block(ids_);
    ids_->clear();
    for (const auto& choice : s.idChoices) ids_->addItem(ToQString(choice));
    ids_->setCurrentIndex(s.selectedChoice);
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  QLabel *loginLabel_, *idLabel_, *cardLabel_;
  QLineEdit *login_, *card_;
  QComboBox* ids_;
  QDialogButtonBox* buttons_;
};

}  // namespace

void RegisterPcPermissionViews() {
  winkit::qt::RegisterViewOf<PcPermissionView, CSettingDlg_PcUserPermission>("unitconf-pc-user-permission");
  winkit::qt::RegisterViewOf<PcPermissionEntryView, CSettingDlg_PcUserPermission2>("unitconf-pc-user-permission-entry");
}

}  // namespace unitconf::views
