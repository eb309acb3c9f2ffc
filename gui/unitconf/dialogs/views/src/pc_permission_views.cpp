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

class PcPermissionView : public winkit::qt::DialogView {
 public:
  PcPermissionView(CSettingDlg_PcUserPermission& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QVBoxLayout(this);
    auto* switches = new QGridLayout;
    restrictionTitle_ = new QLabel(this);
    restrictionOff_ = new QRadioButton(this);
    restrictionOn_ = new QRadioButton(this);
    cardTitle_ = new QLabel(this);
    cardOff_ = new QRadioButton(this);
    cardOn_ = new QRadioButton(this);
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
    QObject::connect(restrictionOn_, &QRadioButton::toggled, [this](bool on) { c_.state.restrictionOn_ = on; });
    QObject::connect(cardOn_, &QRadioButton::toggled, [this](bool on) { c_.state.cardAuthOn = on; });
    list_ = new RowList(this);
    list_->OnPick([this](int row) { c_.state.selected = row; }, [this] { c_.OnEdit(); });
    edit_ = new QPushButton(this);
    QObject::connect(edit_, &QPushButton::clicked, [this] { c_.OnEdit(); });
    buttons_ = MakeOkCancel();
    layout->addLayout(switches);
    layout->addWidget(list_);
    layout->addWidget(edit_);
    layout->addWidget(buttons_);
    resize(480, 360);
  }
  void ShowState() override {
    const PcPermissionState& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    restrictionTitle_->setText(ToQString(s.restrictionTitle));
    restrictionOff_->setText(Label(s.restrictionOff));
    restrictionOn_->setText(Label(s.restrictionOn));
    (s.restrictionOn_ ? restrictionOn_ : restrictionOff_)->setChecked(true);
    cardTitle_->setText(ToQString(s.cardTitle));
    cardOff_->setText(Label(s.cardOff));
    cardOn_->setText(Label(s.cardOn));
    (s.cardAuthOn ? cardOn_ : cardOff_)->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(cardTitle_), static_cast<QWidget*>(cardOff_), static_cast<QWidget*>(cardOn_)}) {
      w->setEnabled(s.cardSwitchEnabled);
    }
    std::vector<std::vector<std::u16string>> rows;
    for (const PcPermissionRow& r : s.rows) rows.push_back({r.label, r.loginName, r.cardNumber, r.idText});
    list_->Show(s.columns, rows, s.selected);
    edit_->setText(ToQString(s.editText));
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  CSettingDlg_PcUserPermission& c_;
  QLabel *restrictionTitle_, *cardTitle_;
  QRadioButton *restrictionOff_, *restrictionOn_, *cardOff_, *cardOn_;
  RowList* list_;
  QPushButton* edit_;
  QDialogButtonBox* buttons_;
};

class PcPermissionEntryView : public winkit::qt::DialogView {
 public:
  PcPermissionEntryView(CSettingDlg_PcUserPermission2& c, QWidget* parent) : DialogView(c, parent), c_(c) {
    auto* layout = new QGridLayout(this);
    loginLabel_ = new QLabel(this);
    idLabel_ = new QLabel(this);
    cardLabel_ = new QLabel(this);
    login_ = TextEdit(this, 20, &c_.state.loginName);
    card_ = TextEdit(this, 20, &c_.state.cardNumber);
    ids_ = new QComboBox(this);
    QObject::connect(ids_, &QComboBox::activated, [this](int i) { c_.state.selectedChoice = i; });
    buttons_ = MakeOkCancel();
    layout->addWidget(loginLabel_, 0, 0);
    layout->addWidget(login_, 0, 1);
    layout->addWidget(idLabel_, 1, 0);
    layout->addWidget(ids_, 1, 1);
    layout->addWidget(cardLabel_, 2, 0);
    layout->addWidget(card_, 2, 1);
    layout->addWidget(buttons_, 3, 0, 1, 2);
  }
  void ShowState() override {
    const PcPermissionEntryState& s = c_.state;
    setWindowTitle(ToQString(s.caption));
    loginLabel_->setText(ToQString(s.loginLabel));
    idLabel_->setText(ToQString(s.idLabel));
    cardLabel_->setText(ToQString(s.cardLabel));
    SetEditText(login_, s.loginName);
    SetEditText(card_, s.cardNumber);
    card_->setEnabled(s.cardEnabled);
    cardLabel_->setEnabled(s.cardEnabled);
    const QSignalBlocker block(ids_);
    ids_->clear();
    for (const auto& choice : s.idChoices) ids_->addItem(ToQString(choice));
    ids_->setCurrentIndex(s.selectedChoice);
    SetButtonTexts(buttons_, s.okText, s.cancelText);
  }

 private:
  CSettingDlg_PcUserPermission2& c_;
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
