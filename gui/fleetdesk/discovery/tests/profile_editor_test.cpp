// The profile list and editor over a ProfileMap: the checks of OK with their messages, the
// key and hash display, renaming over another profile, and the default profile that can be
// neither edited nor deleted.
#include "fleetdesk/discovery/profile_editor.h"
#include "preferences_test_support.h"
#include "testsupport/case_names.h"

namespace discovery_test {
namespace {

using namespace fleetdesk;
using testsupport::PrintTo;
using SettingData = CSNMPv3SettingData::SettingData;

// Every field the editor checks gets an acceptable value, with matching passwords, so a test that
// changes one thing knows what caused a refusal.
SettingData Profile(const std::u16string& name, bool is_default = false) {
  SettingData p;
  p.name = name;
  p.user_name = u"user";
  p.auth_password = u"authpass";
  p.privacy_password = u"privpass";
  p.is_default = is_default ? 1 : 0;
  return p;
}

class ProfileEditorTest : public PreferencesTest {
 protected:
  void SetUp() override {
    PreferencesTest::SetUp();
    map_.Put(Profile(DefaultProfileName(), true));
    map_.Put(Profile(u"alpha"));
    map_.Put(Profile(u"beta"));
  }
  // Opens the editor on `profile`, lets `play` type, presses OK once.
  bool EditOk(SettingData* profile, std::function<void(CSNMPv3SettingEdit&)> play) {
    CSNMPv3SettingEdit editor;
    // The editor gets the names already in use, which is how it can ask before one profile takes
    // the name of another.
    editor.Prepare(profile, map_.NameSet());
    editor.OnInitDialog();
    play(editor);
    return editor.OnOk();
  }
  CSNMPv3SettingData::ProfileMap map_;
};

// `type` makes a single thing wrong in an otherwise valid profile, and `message` is the one id
// that OK must then show.
struct FieldCase {
  const char* name;
  std::function<void(CSNMPv3SettingEdit&)> type;
  const char* message;
};

class EditorCheckTest : public ProfileEditorTest, public ::testing::WithParamInterface<FieldCase> {};

// The list of messages must hold exactly one id, so OK stops at the first failed check. For the
// default name that is the overwrite question: no Yes is queued here, so the second message does
// not follow.
TEST_P(EditorCheckTest, KeepsTheEditorOpenWithTheMessage) {
  SettingData profile = Profile(u"gamma");
  // Copied before Prepare, so the comparison after Cancel covers whatever the editor did to the
  // profile.
  const SettingData before = profile;
  CSNMPv3SettingEdit editor;
  editor.Prepare(&profile, map_.NameSet());
  editor.OnInitDialog();
  GetParam().type(editor);
  EXPECT_FALSE(editor.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{GetParam().message});
  editor.OnCancel();
  EXPECT_EQ(profile, before) << "Cancel gives the profile back as it was";
}

// 32 hexadecimal digits, or 16 bytes: the length of an MD5 key and also of the privacy key under
// either hash.
const std::u16string kMd5Key = u"00112233445566778899aabbccddeeff";

INSTANTIATE_TEST_SUITE_P(
    Fields, EditorCheckTest,
    ::testing::Values(
        FieldCase{"AuthConfirmationDiffers", [](CSNMPv3SettingEdit& e) { e.auth_confirm = u"other"; }, "MES000080066"},
        FieldCase{"PrivacyConfirmationDiffers", [](CSNMPv3SettingEdit& e) { e.privacy_confirm = u"x"; }, "MES000080067"},
        FieldCase{"EmptyName", [](CSNMPv3SettingEdit& e) { e.name.clear(); }, "MES000080045"},
        FieldCase{"DefaultProfileName", [](CSNMPv3SettingEdit& e) { e.name = DefaultProfileName(); },
                  "MES000080063"},
        FieldCase{"ContextOf33", [](CSNMPv3SettingEdit& e) { e.context_name.assign(33, u'c'); }, "MES000080062"},
        FieldCase{"Md5PrivacyKeyNotHex",
                  [](CSNMPv3SettingEdit& e) {
                    // OnKey comes first because the profile opens in password mode; the hash is
                    // MD5 unless OnSha1 is called. The bad key keeps its 32 characters, 31 digits
                    // and a "g", so it passes the length check and fails on the digit.
                    e.OnKey();
                    e.auth_key = kMd5Key;
                    e.privacy_key = kMd5Key.substr(0, 31) + u"g";
                  },
                  "MES000080058"},
        FieldCase{"Md5PrivacyKeyOf31",
                  [](CSNMPv3SettingEdit& e) {
                    // The same key without its last digit: 31 valid digits, so this time the
                    // length is at fault and the message differs.
                    e.OnKey();
                    e.auth_key = kMd5Key;
                    e.privacy_key = kMd5Key.substr(0, 31);
                  },
                  "MES000080057"},
        FieldCase{"Sha1AuthKeyOf32",
                  [](CSNMPv3SettingEdit& e) {
                    // With SHA-1 the authentication key needs 40 digits, so the 32 that suit MD5
                    // are too few. The privacy key is right at 32, which leaves the authentication
                    // key as the cause.
                    e.OnKey();
                    e.OnSha1();
                    e.auth_key = kMd5Key;
                    e.privacy_key = kMd5Key;
                  },
                  "MES000080054"}),
    [](const auto& info) { return std::string(info.param.name); });

// Yes to the overwrite question leads to a second message and still no acceptance, so the default
// profile cannot be replaced by answering.
TEST_F(ProfileEditorTest, TheDefaultNameFailsWithCodeOneAfterTheOverwriteQuestion) {
  SettingData profile = Profile(u"gamma");
  ui_.AnswerMessageBox(winkit::IDYES);
  EXPECT_FALSE(EditOk(&profile, [](CSNMPv3SettingEdit& e) { e.name = DefaultProfileName(); }));
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000080063", "MES000080046"}));
}

// Password and key fields take turns being shown, and the key limit follows the hash: 32, then 40
// with SHA-1, then 32 again with MD5. The note beside the field has to name the same number.
TEST_F(ProfileEditorTest, KeyAndHashChoicesShowTheirFieldsAndLimits) {
  SettingData profile = Profile(u"gamma");
  CSNMPv3SettingEdit editor;
  editor.Prepare(&profile, map_.NameSet());
  editor.OnInitDialog();
  EXPECT_TRUE(editor.controls.Shown(kEditAuthPassword));
  EXPECT_FALSE(editor.controls.Shown(kEditAuthKey));
  EXPECT_FALSE(editor.controls.Shown(kEditAuthKeyNote));
  editor.OnKey();
  EXPECT_FALSE(editor.controls.Shown(kEditPrivacyConfirm));
  EXPECT_TRUE(editor.controls.Shown(kEditPrivacyKey));
  EXPECT_EQ(editor.auth_key_limit, 32);
  EXPECT_NE(editor.controls.Text(kEditAuthKeyNote).find(u"32"), std::u16string::npos);
  editor.OnSha1();
  EXPECT_EQ(editor.auth_key_limit, 40);
  EXPECT_NE(editor.controls.Text(kEditAuthKeyNote).find(u"40"), std::u16string::npos);
  editor.OnMd5();
  EXPECT_EQ(editor.auth_key_limit, 32);

  // OK with SHA1 keys: the profile takes the keys and protocol 3.
  editor.OnSha1();
  editor.auth_key = u"00112233445566778899aabbccddeeff00112233";
  // The privacy key stays at 32 digits although the authentication key now has 40.
  editor.privacy_key = kMd5Key;
  ASSERT_TRUE(editor.OnOk());
  EXPECT_EQ(profile.key_type, kKeyTypeKeys);
  EXPECT_EQ(profile.auth_protocol, kAuthSha1);
  // The hash is held in two fields, auth_protocol and md5, and OK has to keep them in step.
  EXPECT_EQ(profile.md5, 0);
  EXPECT_EQ(profile.privacy_key, kMd5Key);
}

// A stored SHA-1 privacy key can have 40 digits, of which the last 8 are zero padding. Prepare
// cuts these off, 40 to 32, because the editor's own rule would otherwise refuse a key that nobody
// touched.
TEST_F(ProfileEditorTest, AStoredSha1PrivacyKeyIsShownAsItsThirtyTwoDigits) {
  SettingData profile = Profile(u"gamma");
  profile.key_type = kKeyTypeKeys;
  profile.auth_protocol = kAuthSha1;
  profile.md5 = 0;
  profile.auth_key = u"00112233445566778899AABBCCDDEEFF00112233";
  profile.privacy_key = u"00112233445566778899AABBCCDDEEFF00000000";
  CSNMPv3SettingEdit editor;
  editor.Prepare(&profile, map_.NameSet());
  EXPECT_EQ(editor.privacy_key, u"00112233445566778899AABBCCDDEEFF");
  editor.OnInitDialog();
  EXPECT_TRUE(editor.OnOk()) << "the key as loaded passes the 32-digit rule";

  // A 20-byte key whose tail is not zero is shown whole and must be entered anew.
  profile.privacy_key = u"00112233445566778899AABBCCDDEEFF01020304";
  // With a tail of 01020304 the cut would lose digits, so the key is left at 40 and OK refuses it.
  // The single message id at the end also shows that the first editor's OK raised none.
  CSNMPv3SettingEdit second;
  second.Prepare(&profile, map_.NameSet());
  second.OnInitDialog();
  EXPECT_EQ(second.privacy_key.size(), 40u);
  EXPECT_FALSE(second.OnOk());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000080059"});
}

// Renaming alpha to beta touches two entries. No must leave both as they were; Yes must remove
// alpha and put the edited profile in beta's place, so three lines become two.
TEST_F(ProfileEditorTest, RenamingOverAnotherProfileAsksAndReplacesIt) {
  CSNMPv3SettingList list(&map_);
  list.OnInitDialog();
  ASSERT_EQ(list.lines, (std::vector<std::u16string>{DefaultProfileName(), u"alpha", u"beta"}));
  list.OnSelectionChange(1);
  // No keeps the editor open; the person then cancels.
  ui_.AnswerModal("snmpv3-profile-editor", [](winkit::DialogController& d) {
    auto& e = static_cast<CSNMPv3SettingEdit&>(d);
    e.OnInitDialog();
    e.name = u"beta";
    e.user_name = u"renamed";
    EXPECT_FALSE(e.OnOk());
    e.OnCancel();
    return winkit::IDCANCEL;
  });
  ui_.AnswerMessageBox(winkit::IDNO);
  list.OnEdit();
  EXPECT_EQ(map_.Find(u"beta")->user_name, u"user");
  ASSERT_NE(map_.Find(u"alpha"), nullptr);

  // The line is chosen again before the second edit, so the test does not depend on what the first
  // one left selected.
  list.OnSelectionChange(1);
  ui_.AnswerModal("snmpv3-profile-editor", PlayThenOk<CSNMPv3SettingEdit>([](CSNMPv3SettingEdit& e) {
    e.name = u"beta";
    e.user_name = u"renamed";
  }));
  ui_.AnswerMessageBox(winkit::IDYES);
  list.OnEdit();
  EXPECT_EQ(map_.Find(u"alpha"), nullptr);
  EXPECT_EQ(map_.Find(u"beta")->user_name, u"renamed");
  EXPECT_EQ(list.lines, (std::vector<std::u16string>{DefaultProfileName(), u"beta"}));
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000080063", "MES000080063"}));
  EXPECT_TRUE(ui_.Unexpected().empty());
}

TEST_F(ProfileEditorTest, TheFirstLineCanNeitherBeEditedNorDeleted) {
  CSNMPv3SettingList list(&map_);
  list.OnInitDialog();
  // No line has been chosen yet, and the button is already off.
  EXPECT_FALSE(list.controls.Enabled(kProfileEdit));
  list.OnSelectionChange(0);
  EXPECT_FALSE(list.controls.Enabled(kProfileEdit));
  EXPECT_FALSE(list.controls.Enabled(kProfileDelete));
  // The handlers are called directly, past the disabled buttons, and must do nothing by
  // themselves: three profiles remain and no question is asked.
  list.OnEdit();
  list.OnDelete();
  EXPECT_EQ(map_.size(), 3u);
  EXPECT_TRUE(ui_.Asked().empty());

  list.OnSelectionChange(2);
  EXPECT_TRUE(list.controls.Enabled(kProfileDelete));
  // The two answers belong to two deletions of beta: No keeps it, Yes removes it.
  ui_.AnswerMessageBox(winkit::IDNO).AnswerMessageBox(winkit::IDYES);
  list.OnDelete();
  EXPECT_NE(map_.Find(u"beta"), nullptr);
  list.OnSelectionChange(2);
  list.OnDelete();
  EXPECT_EQ(map_.Find(u"beta"), nullptr);
  EXPECT_EQ(ui_.MessageIds(), (std::vector<std::string>{"MES000080064", "MES000080064"}));
}

// The added profile must not carry the flag, since the entry that has it can be neither edited nor
// deleted.
TEST_F(ProfileEditorTest, AddStoresTheNewProfileWithoutTheDefaultFlag) {
  CSNMPv3SettingList list(&map_);
  list.OnInitDialog();
  ui_.AnswerModal("snmpv3-profile-editor",
                  PlayThenOk<CSNMPv3SettingEdit>([](CSNMPv3SettingEdit& e) { TypeShaProfile(e, u"pelorin-priv"); }));
  list.OnAdd();
  const SettingData* added = map_.Find(u"pelorin-sha");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->is_default, 0);
  EXPECT_EQ(added->auth_protocol, kAuthSha1);
  // Level 3 is what a profile with both an authentication and a privacy pass phrase gets; the test
  // does not set it itself.
  EXPECT_EQ(added->level, 3);
  EXPECT_EQ(list.lines.size(), 4u);
  EXPECT_TRUE(ui_.Unexpected().empty());
}

}  // namespace
}  // namespace discovery_test
