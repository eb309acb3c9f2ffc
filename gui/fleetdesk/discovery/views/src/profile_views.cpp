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

// Edits the read and write community names. Both edits write directly into the dialog's strings as
// the user types, so the controller has the current text without a step that collects it.
class CommunityView : public ControlDialogView<CSetCommunityNameDlg> {
 public:
  CommunityView(CSetCommunityNameDlg& dialog, QWidget* parent) : ControlDialogView(dialog, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(Add<QLabel>(kReadCommunityLabel), 0, 0);
    // No limit is passed, so Edit leaves QLineEdit's default maximum length in place.
    grid->addWidget(Edit(kReadCommunity, Guard(dialog.read_community)), 0, 1);
    grid->addWidget(Add<QLabel>(kWriteCommunityLabel), 1, 0);
    grid->addWidget(Edit(kWriteCommunity, Guard(dialog.write_community)), 1, 1);
    layout->addLayout(grid);
    layout->addWidget(Buttons());
  }
  void ShowStateOf(CSetCommunityNameDlg& dialog) override { ShowControls(dialog); }
};

// Shows the profiles as lines of text beside the Add, Edit and Delete buttons. The buttons carry
// no row: the controller knows it from the last OnSelectionChange.
class ProfileListView : public ControlDialogView<CSNMPv3SettingList> {
 public:
  ProfileListView(CSNMPv3SettingList& dialog, QWidget* parent) : ControlDialogView(dialog, parent) {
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
    Click(kProfileAdd, [](CSNMPv3SettingList& d) { d.OnAdd(); });
    Click(kProfileEdit, [](CSNMPv3SettingList& d) { d.OnEdit(); });
    Click(kProfileDelete, [](CSNMPv3SettingList& d) { d.OnDelete(); });
    // currentRowChanged fires for changes made in code as well as for the user's, so rows reported
    // while ShowStateOf refills the list are dropped.
    OnSignal(list_, &QListWidget::currentRowChanged, [this](CSNMPv3SettingList& d, int row) {
      if (!showing_) d.OnSelectionChange(row);
    });
  }

  void ShowStateOf(CSNMPv3SettingList& d) override {
    // Must be set before clear() and stay set until setCurrentRow is done. With row 2 selected,
    // clear() would otherwise report -1 and the controller would lose its selection.
    showing_ = true;
    ShowControls(d);
    list_->clear();
    for (const auto& line : d.lines) list_->addItem(ToQString(line));
    // Restores the selection from the controller after the refill; -1 leaves no row current.
    list_->setCurrentRow(d.selected);
    showing_ = false;
  }

 private:
  QListWidget* list_ = nullptr;
  // True while ShowStateOf writes to the list; the row handler reads it to tell a refill from a
  // choice of the user.
  bool showing_ = false;
};

// Edits one SNMPv3 profile: names, key type, hash, secrets and context. The radios call the
// controller, which decides through its controls what is enabled or shown; the view itself does
// not link the key type to the secret fields.
class ProfileEditorView : public ControlDialogView<CSNMPv3SettingEdit> {
 public:
  ProfileEditorView(CSNMPv3SettingEdit& dialog, QWidget* parent) : ControlDialogView(dialog, parent) {
    using E = CSNMPv3SettingEdit;
    auto* layout = new QVBoxLayout(this);
    auto* names = new QGridLayout;
    names->addWidget(Add<QLabel>(kEditNameLabel), 0, 0);
    names->addWidget(Edit(kEditName, Guard(dialog.name), E::kNameLimit), 0, 1);
    names->addWidget(Add<QLabel>(kEditUserLabel), 1, 0);
    names->addWidget(Edit(kEditUser, Guard(dialog.user_name), E::kNameLimit), 1, 1);
    layout->addLayout(names);

    // Add creates each widget as a child of the view; the layout of the group box then makes the
    // box the parent of the radios, so hiding or disabling the group also covers them.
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
    // The text member is a reference, so Guard(row.text) refers to the dialog's own string and not
    // to a copy. The table itself lives only as long as the constructor, while the guarded handles
    // stay in use.
    struct Row {
      int label, edit;
      std::u16string& text;
      int limit;
      bool key;
    } rows[] = {
        {kEditAuthPasswordLabel, kEditAuthPassword, dialog.auth_password, E::kPasswordLimit, false},
        {kEditAuthConfirmLabel, kEditAuthConfirm, dialog.auth_confirm, E::kPasswordLimit, false},
        {kEditPrivacyPasswordLabel, kEditPrivacyPassword, dialog.privacy_password, E::kPasswordLimit, false},
        {kEditPrivacyConfirmLabel, kEditPrivacyConfirm, dialog.privacy_confirm, E::kPasswordLimit, false},
        {kEditAuthKeyLabel, kEditAuthKey, dialog.auth_key, 40, true},
        {kEditPrivacyKeyLabel, kEditPrivacyKey, dialog.privacy_key, E::kPrivacyKeyLimit, true},
    };
    int line = 0;
    for (const Row& row : rows) {
      secrets->addWidget(Add<QLabel>(row.label), line, 0);
      QLineEdit* edit = Edit(row.edit, Guard(row.text), row.limit);
      // Password hides the text at all times; PasswordEchoOnEdit shows a key while it is typed,
      // which helps with a long string, and hides it afterwards.
      edit->setEchoMode(row.key ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Password);
      secrets->addWidget(edit, line, 1);
      ++line;
    }
    // Rows 4 and 5 are those of the two keys in the table above, counting from 0. A row inserted
    // before them or a new order there must change these numbers too.
    secrets->addWidget(Add<QLabel>(kEditAuthKeyNote), 4, 2);
    secrets->addWidget(Add<QLabel>(kEditPrivacyKeyNote), 5, 2);
    layout->addLayout(secrets);
    auto* context = new QHBoxLayout;
    context->addWidget(Add<QLabel>(kEditContextLabel));
    context->addWidget(Edit(kEditContext, Guard(dialog.context_name), E::kContextLimit));
    layout->addLayout(context);
    layout->addWidget(Buttons());

    Click(kEditPasswordRadio, [](CSNMPv3SettingEdit& d) { d.OnPassword(); });
    Click(kEditKeyRadio, [](CSNMPv3SettingEdit& d) { d.OnKey(); });
    Click(kEditMd5Radio, [](CSNMPv3SettingEdit& d) { d.OnMd5(); });
    Click(kEditSha1Radio, [](CSNMPv3SettingEdit& d) { d.OnSha1(); });
  }

  void ShowStateOf(CSNMPv3SettingEdit& d) override {
    ShowControls(d);
    // Replaces the limit of 40 set in the constructor by the controller's current one, so that the
    // length allowed for the key can change while the dialog is open.
    static_cast<QLineEdit*>(widgets_[kEditAuthKey])->setMaxLength(d.auth_key_limit);
  }
};

}  // namespace

// The names given here identify the three dialogs; each view is bound to the controller type it
// was written for.
void RegisterProfileViews() {
  winkit::qt::RegisterViewOf<CommunityView, CSetCommunityNameDlg>("community-names");
  winkit::qt::RegisterViewOf<ProfileListView, CSNMPv3SettingList>("snmpv3-profile-list");
  winkit::qt::RegisterViewOf<ProfileEditorView, CSNMPv3SettingEdit>("snmpv3-profile-editor");
}

}  // namespace fleetdesk::views
