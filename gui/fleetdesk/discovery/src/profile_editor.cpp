/*
 * Lets an administrator maintain SNMPv3 profiles in two modal dialogs, a list and an editor for
 * one profile. The list works on the map behind profiles_; adding or editing hands the editor a
 * separate SettingData, which goes into the map when the editor closes with OK. In the editor,
 * Prepare copies the profile into the dialog's fields, the radio button handlers switch key type
 * and hash, and OnOk writes the fields back and checks them against ProfileRules. Changes stay in
 * the in-memory map, since nothing here calls Save.
 */
#include "fleetdesk/discovery/profile_editor.h"

#include "fleetdesk/discovery/profile_rules.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kEditorTexts[] = {
    {0, "MES000080069"},
    {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"},
    {kEditNameLabel, "MES000080033"},
    {kEditUserLabel, "MES000080034"},
    {kEditKeyTypeGroup, "MES000080035"},
    {kEditPasswordRadio, "MES000080036"},
    {kEditKeyRadio, "MES000080037"},
    {kEditHashGroup, "MES000080038"},
    {kEditMd5Radio, "MES000080039"},
    {kEditSha1Radio, "MES000080040"},
    {kEditAuthPasswordLabel, "MES000080041"},
    {kEditAuthConfirmLabel, "MES000080042"},
    {kEditPrivacyPasswordLabel, "MES000080043"},
    {kEditPrivacyConfirmLabel, "MES000080042"},
    {kEditAuthKeyLabel, "MES000080044"},
    {kEditPrivacyKeyLabel, "MES000080085"},
    {kEditContextLabel, "MES000080086"},
    {kEditAuthKeyNote, "MES000080087"},
    {kEditPrivacyKeyNote, "MES000080088"},
};

constexpr winkit::DialogText kListTexts[] = {
    {0, "MES000080068"},
    {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"},
    {kProfileAdd, "MES000000105"},
    {kProfileEdit, "MES000000107"},
    {kProfileDelete, "MES000000106"},
};

// ShowKeyType shows one of these two groups and hides the other. A control that belongs to one key
// type has to be in the matching list, or it stays visible for both.
constexpr int kPasswordControls[] = {kEditAuthPasswordLabel, kEditAuthPassword, kEditAuthConfirmLabel,
                                     kEditAuthConfirm, kEditPrivacyPasswordLabel, kEditPrivacyPassword,
                                     kEditPrivacyConfirmLabel, kEditPrivacyConfirm};
constexpr int kKeyControls[] = {kEditAuthKeyLabel, kEditAuthKey, kEditPrivacyKeyLabel,
                                kEditPrivacyKey, kEditAuthKeyNote, kEditPrivacyKeyNote};

constexpr size_t kSha1KeyDigits = 40;
constexpr size_t kPrivacyKeyDigits = 32;

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again. The searched text must not be empty, because an empty string is
// found at every position.
void ReplaceAll(std::u16string* text, std::u16string_view from, std::u16string_view to) {
  for (size_t at = text->find(from); at != std::u16string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

// The store keeps an SHA1 profile's privacy key in a 20-byte field, zero-filled after its 16
// bytes; the editor shows the 32 digits of the key itself. A key whose last four bytes are
// not zero is shown whole, so that the rule for 32 digits asks for a key that fits.
std::u16string ShownPrivacyKey(const CSNMPv3SettingData::SettingData& profile) {
  const std::u16string& key = profile.privacy_key;
  // A 40-digit key is cut when digits 33 to 40 are all 0, for example 32 digits followed by
  // 00000000. MD5 profiles and keys of another length pass through unchanged.
  if (profile.key_type == kKeyTypeKeys && profile.auth_protocol == kAuthSha1 && key.size() == kSha1KeyDigits &&
      key.find_first_not_of(u'0', kPrivacyKeyDigits) == std::u16string::npos)
    return key.substr(0, kPrivacyKeyDigits);
  return key;
}

}  // namespace

// ---- the editor ----

void CSNMPv3SettingEdit::Prepare(SettingData* profile, const ProfileNameSet& names) {
  // The caller's object is edited in place through this pointer, so it must outlive the dialog.
  // kept_ is the copy that OnCancel puts back.
  profile_ = profile;
  kept_ = *profile;
  names_ = names;
  opening_name_ = profile->name;
  name = profile->name;
  user_name = profile->user_name;
  // The confirmation fields start equal to the passwords, so a profile whose passwords are left
  // alone passes the comparison in OnOk.
  auth_password = auth_confirm = profile->auth_password;
  privacy_password = privacy_confirm = profile->privacy_password;
  auth_key = profile->auth_key;
  privacy_key = ShownPrivacyKey(*profile);
  context_name = profile->context_name;
  key_type = profile->key_type;
  md5 = profile->md5;
}

int CSNMPv3SettingEdit::EditProfile(SettingData* profile, const ProfileNameSet& names) {
  Prepare(profile, names);
  return winkit::RunModal(*this);
}

void CSNMPv3SettingEdit::OnInitDialog() {
  winkit::SetDialogTexts(controls, kEditorTexts);
  // Keeps the catalog wording of the note before any number in it is exchanged. It has to be read
  // after SetDialogTexts has filled the control and before ShowHashChoice uses it.
  auth_note_ = controls.Text(kEditAuthKeyNote);
  controls.Check(kEditPasswordRadio, key_type == kKeyTypePasswords);
  controls.Check(kEditKeyRadio, key_type == kKeyTypeKeys);
  controls.Check(kEditMd5Radio, md5 != 0);
  controls.Check(kEditSha1Radio, md5 == 0);
  ShowKeyType();
  ShowHashChoice();
  StateChanged();
}

void CSNMPv3SettingEdit::ShowKeyType() {
  const bool passwords = key_type == kKeyTypePasswords;
  for (int id : kPasswordControls) controls.Show(id, passwords);
  for (int id : kKeyControls) controls.Show(id, !passwords);
}

// Fits the note and the length limit of the authentication key to the hash: 32 digits for MD5, 40
// for SHA1. It starts from auth_note_ each time, and exchanging the numbers works whichever of the
// two the catalog text mentions. The privacy key is 32 digits for both hashes, so its note stays
// as it is.
void CSNMPv3SettingEdit::ShowHashChoice() {
  std::u16string note = auth_note_;
  if (md5 != 0) {
    ReplaceAll(&note, u"40", u"32");
    auth_key_limit = 32;
  } else {
    ReplaceAll(&note, u"32", u"40");
    auth_key_limit = 40;
  }
  controls[kEditAuthKeyNote].text = note;
}

// Switching the key type hides the other group but does not clear its fields, so what was typed
// there is back when the user switches again.
void CSNMPv3SettingEdit::OnPassword() {
  key_type = kKeyTypePasswords;
  controls.Check(kEditPasswordRadio, true);
  controls.Check(kEditKeyRadio, false);
  ShowKeyType();
  StateChanged();
}

void CSNMPv3SettingEdit::OnKey() {
  key_type = kKeyTypeKeys;
  controls.Check(kEditPasswordRadio, false);
  controls.Check(kEditKeyRadio, true);
  ShowKeyType();
  // OnMd5 and OnSha1 leave the note alone while passwords are chosen, so a hash changed in the
  // meantime is caught up with here.
  ShowHashChoice();
  StateChanged();
}

void CSNMPv3SettingEdit::OnMd5() {
  md5 = 1;
  controls.Check(kEditMd5Radio, true);
  controls.Check(kEditSha1Radio, false);
  if (key_type == kKeyTypeKeys) ShowHashChoice();
  StateChanged();
}

void CSNMPv3SettingEdit::OnSha1() {
  md5 = 0;
  controls.Check(kEditMd5Radio, false);
  controls.Check(kEditSha1Radio, true);
  if (key_type == kKeyTypeKeys) ShowHashChoice();
  StateChanged();
}

// Copies the secrets of the chosen key type alone; those of the other type keep the values the
// profile already had.
void CSNMPv3SettingEdit::TakeFields() {
  profile_->name = name;
  profile_->user_name = user_name;
  profile_->key_type = key_type;
  profile_->md5 = md5;
  profile_->context_name = context_name;
  if (key_type == kKeyTypePasswords) {
    profile_->auth_password = auth_password;
    profile_->privacy_password = privacy_password;
  } else {
    profile_->auth_key = auth_key;
    profile_->privacy_key = privacy_key;
  }
}

// Returns the code of the first rule that fails, in the order name, user name, the two secrets,
// context name. Which secrets are checked, and against which rule lists, follows from the key type
// and the hash.
int CSNMPv3SettingEdit::CheckFields() const {
  const ProfileValidation& rules = ProfileRules();
  using L = ProfileValidation;
  struct Field {
    L::List list;
    const std::u16string* text;
  };
  std::vector<Field> fields = {{L::kProfileName, &name}, {L::kUserName, &user_name}};
  if (key_type == kKeyTypePasswords) {
    fields.push_back({L::kAuthPassword, &auth_password});
    fields.push_back({L::kPrivacyPassword, &privacy_password});
  } else if (md5 != 0) {
    fields.push_back({L::kAuthKeyMd5, &auth_key});
    fields.push_back({L::kPrivacyKeyMd5, &privacy_key});
  } else {
    fields.push_back({L::kAuthKeySha1, &auth_key});
    fields.push_back({L::kPrivacyKeySha1, &privacy_key});
  }
  fields.push_back({L::kContextName, &context_name});
  for (const Field& field : fields) {
    const int code = rules.Run(field.list, *field.text);
    if (code != kRulePass) return code;
    // The store names its first profile in the installation's language, which need not be
    // the catalog's: that name is taken as well.
    if (field.text == &name && name == names_.key_comp().default_name) return kRuleNameTaken;
  }
  return kRulePass;
}

// Code 0 is the question whether an existing name may be used, and its answer is the return value.
// The other codes are warnings with an OK button, and a code without a message shows nothing.
int CSNMPv3SettingEdit::ShowRuleMessage(int code) {
  const char* id = RuleMessageId(code);
  if (id == nullptr) return winkit::IDOK;
  return winkit::ShowCatalogMessage(id, code == 0 ? winkit::MB_YESNO | winkit::MB_ICONQUESTION
                                                  : winkit::MB_OK | winkit::MB_ICONWARNING);
}

bool CSNMPv3SettingEdit::OnOk() {
  if (profile_ == nullptr) return true;   // shown without a profile (pictures)
  // The fields are taken before they are checked, so the profile can hold rejected values while
  // the dialog stays open. The next OK overwrites them, and OnCancel restores kept_.
  TakeFields();
  if (key_type == kKeyTypePasswords) {
    if (auth_confirm != auth_password) {
      winkit::ShowCatalogMessage("MES000080066", winkit::MB_OK | winkit::MB_ICONWARNING);
      return false;
    }
    if (privacy_confirm != privacy_password) {
      winkit::ShowCatalogMessage("MES000080067", winkit::MB_OK | winkit::MB_ICONWARNING);
      return false;
    }
  }
  // Asks before another profile's name is taken over. Editing "A" and leaving the name raises no
  // question; renaming it to "B" while "B" exists does, and so does adding a second "B".
  if (names_.count(name) != 0 && (opening_name_.empty() || opening_name_ != name) &&
      ShowRuleMessage(0) != winkit::IDYES)
    return false;
  const int code = CheckFields();
  if (code != kRulePass) {
    ShowRuleMessage(code);
    return false;
  }
  // Set once the input is accepted. ProfileToRecord derives the key length from auth_protocol, not
  // from md5, so the two have to agree.
  profile_->auth_protocol = md5 != 0 ? kAuthMd5 : kAuthSha1;
  return true;
}

void CSNMPv3SettingEdit::OnCancel() {
  if (profile_ != nullptr) *profile_ = kept_;
}

// ---- the list ----

void CSNMPv3SettingList::OnInitDialog() {
  winkit::SetDialogTexts(controls, kListTexts);
  FillList();
  OnSelectionChange(selected);
}

void CSNMPv3SettingList::FillList() {
  lines.clear();
  for (const std::u16string& name : profiles_->NameSet()) lines.push_back(name);
  selected = -1;
  StateChanged();
}

void CSNMPv3SettingList::OnSelectionChange(int line) {
  // A line outside the list counts as no selection, so callers may pass -1 to clear it.
  selected = line >= 0 && line < static_cast<int>(lines.size()) ? line : -1;
  // The first line (the default profile) can be neither edited nor deleted.
  controls.Enable(kProfileEdit, selected > 0);
  controls.Enable(kProfileDelete, selected > 0);
  StateChanged();
}

void CSNMPv3SettingList::OnAdd() {
  CSNMPv3SettingData::SettingData profile;
  CSNMPv3SettingEdit editor;
  if (editor.EditProfile(&profile, profiles_->NameSet()) == winkit::IDOK) {
    // An added profile is never the default one. Put overwrites an entry of the same name, which
    // the editor has asked about, but refuses to overwrite the default profile.
    profile.is_default = 0;
    profiles_->Put(profile);
  }
  FillList();
  OnSelectionChange(-1);
}

void CSNMPv3SettingList::OnEdit() {
  if (selected <= 0) return;
  const std::u16string old_name = lines[static_cast<size_t>(selected)];
  const CSNMPv3SettingData::SettingData* stored = profiles_->Find(old_name);
  if (stored == nullptr || stored->is_default != 0) return;
  // The editor writes into this copy, so the stored profile stays untouched until OK.
  CSNMPv3SettingData::SettingData profile = *stored;
  CSNMPv3SettingEdit editor;
  if (editor.EditProfile(&profile, profiles_->NameSet()) == winkit::IDOK) {
    // A new name needs Replace, which also removes the entry under the old name; Put alone would
    // leave both in the map.
    if (profile.name != old_name)
      profiles_->Replace(old_name, profile);
    else
      profiles_->Put(profile);
  }
  FillList();
  OnSelectionChange(-1);
}

void CSNMPv3SettingList::OnDelete() {
  if (selected <= 0) return;
  if (winkit::ShowCatalogMessage("MES000080064", winkit::MB_YESNO | winkit::MB_ICONQUESTION) != winkit::IDYES)
    return;
  profiles_->Remove(lines[static_cast<size_t>(selected)]);
  FillList();
  OnSelectionChange(-1);
}

}  // namespace fleetdesk
