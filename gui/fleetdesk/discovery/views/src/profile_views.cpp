// The SNMP access dialogs: community names (275), the SNMPv3 profile list (105) and the
// profile editor (104). Secret fields never show their text: passwords are hidden, keys
// show only while they are edited.
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "control_view.h"
#include "fleetdesk/discovery/community_dialog.h"
#include "fleetdesk/discovery/profile_editor.h"
#include "preferences_view_factories.h"

namespace fleetdesk::views {

namespace {

using winkit::qt::ToQString;

class CommunityView : public ControlDialogView {
 public:
  CommunityView(CSetCommunityNameDlg& dialog, QWidget* parent)
      : ControlDialogView(dialog, dialog.controls, parent), d_(dialog) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(Add<QLabel>(kReadCommunityLabel), 0, 0);
    grid->addWidget(Edit(kReadCommunity, &d_.read_community), 0, 1);
    grid->addWidget(Add<QLabel>(kWriteCommunityLabel), 1, 0);
    grid->addWidget(Edit(kWriteCommunity, &d_.write_community), 1, 1);
    layout->addLayout(grid);
    layout->addWidget(Buttons());
  }
  void ShowState() override { ShowControls(); }

 private:
  CSetCommunityNameDlg& d_;
};

class ProfileListView : public ControlDialogView {
 public:
  ProfileListView(CSNMPv3SettingList& dialog, QWidget* parent)
      : ControlDialogView(dialog, dialog.controls, parent), d_(dialog) {
    auto* layout = new QHBoxLayout(this);
    list_ = Add<QListWidget>(kProfileList);
    layout->addWidget(list_);
    auto* side = new QVBoxLayout;
    side->addWidget(Add<QPushButton>(kProfileAdd));
    side->addWidget(Add<QPushButton>(kProfileEdit));
    side->addWidget(Add<QPushButton>(kProfileDelete));
    side->addStretch();
    QDialogButtonBox* buttons = Buttons();
    buttons->setOrientation(Qt::Vertical);
    side->addWidget(buttons);
    layout->addLayout(side);
    Click(kProfileAdd, [this] { d_.OnAdd(); });
    Click(kProfileEdit, [this] { d_.OnEdit(); });
    Click(kProfileDelete, [this] { d_.OnDelete(); });
    connect(list_, &QListWidget::currentRowChanged, [this](int row) {
      if (!showing_) d_.OnSelectionChange(row);
    });
  }

  void ShowState() override {
    showing_ = true;
    ShowControls();
    list_->clear();
    for (const auto& line : d_.lines) list_->addItem(ToQString(line));
    list_->setCurrentRow(d_.selected);
    showing_ = false;
  }

 private:
  CSNMPv3SettingList& d_;
  QListWidget* list_ = nullptr;
  bool showing_ = false;
};

class ProfileEditorView : public ControlDialogView {
 public:
  ProfileEditorView(CSNMPv3SettingEdit& dialog, QWidget* parent)
      : ControlDialogView(dialog, dialog.controls, parent), d_(dialog) {
    using E = CSNMPv3SettingEdit;
    auto* layout = new QVBoxLayout(this);
    auto* names = new QGridLayout;
    names->addWidget(Add<QLabel>(kEditNameLabel), 0, 0);
    names->addWidget(Edit(kEditName, &d_.name, E::kNameLimit), 0, 1);
    names->addWidget(Add<QLabel>(kEditUserLabel), 1, 0);
    names->addWidget(Edit(kEditUser, &d_.user_name, E::kNameLimit), 1, 1);
    layout->addLayout(names);

    auto* key_type = Add<QGroupBox>(kEditKeyTypeGroup);
    auto* key_row = new QHBoxLayout(key_type);
    key_row->addWidget(Add<QRadioButton>(kEditPasswordRadio));
    key_row->addWidget(Add<QRadioButton>(kEditKeyRadio));
    layout->addWidget(key_type);
    auto* hash = Add<QGroupBox>(kEditHashGroup);
    auto* hash_row = new QHBoxLayout(hash);
    hash_row->addWidget(Add<QRadioButton>(kEditMd5Radio));
    hash_row->addWidget(Add<QRadioButton>(kEditSha1Radio));
    layout->addWidget(hash);

    auto* secrets = new QGridLayout;
    struct Row {
      int label, edit;
      std::u16string* text;
      int limit;
      bool key;
    } rows[] = {
        {kEditAuthPasswordLabel, kEditAuthPassword, &d_.auth_password, E::kPasswordLimit, false},
        {kEditAuthConfirmLabel, kEditAuthConfirm, &d_.auth_confirm, E::kPasswordLimit, false},
        {kEditPrivacyPasswordLabel, kEditPrivacyPassword, &d_.privacy_password, E::kPasswordLimit, false},
        {kEditPrivacyConfirmLabel, kEditPrivacyConfirm, &d_.privacy_confirm, E::kPasswordLimit, false},
        {kEditAuthKeyLabel, kEditAuthKey, &d_.auth_key, 40, true},
        {kEditPrivacyKeyLabel, kEditPrivacyKey, &d_.privacy_key, E::kPrivacyKeyLimit, true},
    };
    int line = 0;
    for (const Row& row : rows) {
      secrets->addWidget(Add<QLabel>(row.label), line, 0);
      QLineEdit* edit = Edit(row.edit, row.text, row.limit);
      edit->setEchoMode(row.key ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Password);
      secrets->addWidget(edit, line, 1);
      ++line;
    }
    secrets->addWidget(Add<QLabel>(kEditAuthKeyNote), 4, 2);
    secrets->addWidget(Add<QLabel>(kEditPrivacyKeyNote), 5, 2);
    layout->addLayout(secrets);
    auto* context = new QHBoxLayout;
    context->addWidget(Add<QLabel>(kEditContextLabel));
    context->addWidget(Edit(kEditContext, &d_.context_name, E::kContextLimit));
    layout->addLayout(context);
    layout->addWidget(Buttons());

    Click(kEditPasswordRadio, [this] { d_.OnPassword(); });
    Click(kEditKeyRadio, [this] { d_.OnKey(); });
    Click(kEditMd5Radio, [this] { d_.OnMd5(); });
    Click(kEditSha1Radio, [this] { d_.OnSha1(); });
  }

  void ShowState() override {
    ShowControls();
    static_cast<QLineEdit*>(widgets_[kEditAuthKey])->setMaxLength(d_.auth_key_limit);
  }

 private:
  CSNMPv3SettingEdit& d_;
};

}  // namespace

void RegisterProfileViews() {
  winkit::qt::RegisterViewOf<CommunityView, CSetCommunityNameDlg>("community-names");
  winkit::qt::RegisterViewOf<ProfileListView, CSNMPv3SettingList>("snmpv3-profile-list");
  winkit::qt::RegisterViewOf<ProfileEditorView, CSNMPv3SettingEdit>("snmpv3-profile-editor");
}

}  // namespace fleetdesk::views
