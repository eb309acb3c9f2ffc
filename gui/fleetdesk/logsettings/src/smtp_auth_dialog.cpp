/*
 * Lets the user edit mail server sign-in settings, tries them against the server and stores them
 * only if that check succeeds. The target selects one of three stores, two behind libraries and
 * one in an ini file, for both loading and saving. The record as loaded stays in record_ as the
 * baseline, while the edits live in form. On OK the form is merged into a copy of the baseline,
 * compared with it, validated, checked and stored, and a failure at any step keeps the dialog
 * open.
 */
#include "fleetdesk/logsettings/smtp_auth_dialog.h"

#include <cstring>
#include <functional>

#include "alertcore/alertcore_api.h"
#include "common/mail_password_placeholder.h"
#include "jobledger/jobledger_api.h"
#include "mailkit/mailkit.h"
#include "serverini/server_ini.h"
#include "serverini/tally_mail_auth.h"
#include "winkit/field_checks.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace fleetdesk {

namespace {

constexpr char kLedgerFile[] = "./jobledger.dll";
constexpr char kAlertFile[] = "./alertcore.dll";
constexpr char kMailFile[] = "mailkit.dll";
constexpr int kPopPortDefault = 110;

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000220000"},    {1, "MES000161110"},    {2, "MES000161111"},    {2252, "NIC002150000"},
    {2253, "NIC003930000"}, {2258, "MES000170070"}, {2259, "NIC003700001"}, {2260, "NIC003700002"},
    {2281, "MES000220005"}, {2262, "MES000220004"}, {2263, "NIC005340000"}, {2266, "NIC004540000"},
    {2265, "NIC004540001"}, {2287, "MES000220006"}, {2282, "MES000220007"}, {2291, "MES000220008"},
    {2292, "MES000220009"}, {2293, "MES000220010"}, {2286, "MES000220011"},
};

// The placeholder in a password edit means "keep the stored password", so it must not be taken for
// typed text.
bool IsPlaceholder(const std::u16string& text) { return winkit::Narrow(text) == kMailPasswordPlaceholder; }

void CopyText(char (&field)[kMailAuthTextSize], const std::string& text) {
  // Clearing the whole field and copying at most size - 1 bytes keeps it NUL-terminated. Longer
  // text is cut.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

// The length is bounded by the field, so a record filled by a library without a terminator is not
// read past its end.
std::string TextOf(const char (&field)[kMailAuthTextSize]) { return std::string(field, strnlen(field, sizeof field)); }

std::u16string Trimmed(const std::u16string& text) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  // Text made only of blanks leaves begin equal to end and gives an empty string, which Validate
  // relies on for the domain.
  return text.substr(begin, end - begin);
}

}  // namespace

// Maps a result of the server check to a catalog message. Codes not listed share the default
// message, and 0 has no text because it means success.
std::string MailCheckMessage(int result) {
  switch (result) {
    case 0: return "";
    case 80: return "PRO000220017";
    case 81: return "PRO000220018";
    case 256: return "PRO000220011";
    case 257: return "PRO000220013";
    case 258: return "PRO000220012";
    case 512: case 513: case 514: case 515: return "PRO000220015";
    default: return "PRO000100026";
  }
}

CSmtpAuthSettingDlg::CSmtpAuthSettingDlg() = default;

bool CSmtpAuthSettingDlg::SetControlText(int control_id, const std::u16string& text) {
  texts_[control_id] = text;
  return true;
}

// An id that was never set gives an empty string and adds no entry to the map.
std::u16string CSmtpAuthSettingDlg::Text(int control_id) const {
  auto it = texts_.find(control_id);
  return it == texts_.end() ? std::u16string() : it->second;
}

void CSmtpAuthSettingDlg::LoadRecord() {
  // The record starts as zeros, so when the library or its function is unavailable the dialog
  // opens with empty fields.
  std::memset(&record_, 0, sizeof record_);
  if (target == kNotificationMail) {
    ScopedLibrary alert(kAlertFile);
    if (auto get = alert.Get<PFN_Get_NotifyAuthInfo>("Get_NotifyAuthInfo")) get(&record_);
  } else if (target == kLogMail) {
    ScopedLibrary ledger(kLedgerFile);
    if (auto get = ledger.Get<Get_LogAuthInfo_fn>("Get_LogAuthInfo")) get(&record_);
  } else {
    LoadTallyMailAuth(TallyServerIniPath(), &record_);
  }
}

// Writes to the store LoadRecord read from. A missing library function counts as a failure, so the
// user is not left believing the settings were saved.
bool CSmtpAuthSettingDlg::StoreRecord(const MailAuthInfo& record) {
  if (target == kNotificationMail) {
    ScopedLibrary alert(kAlertFile);
    auto set = alert.Get<PFN_Set_NotifyAuthInfo>("Set_NotifyAuthInfo");
    // A store that refuses (a credential it cannot encipher, or one it could not decipher and
    // was not given anew) keeps what it held: the dialog says so and stays open.
    return set != nullptr && set(&record) == 0;
  } else if (target == kLogMail) {
    ScopedLibrary ledger(kLedgerFile);
    auto set = ledger.Get<Set_LogAuthInfo_fn>("Set_LogAuthInfo");
    return set != nullptr && set(&record) == 0;
  }
  return StoreTallyMailAuth(TallyServerIniPath(), record);
}

void CSmtpAuthSettingDlg::OnInitDialog() {
  winkit::SetDialogTexts(*this, kTexts);
  LoadRecord();
  // The caller's server and port replace the stored ones in the baseline too, so OnOk counts only
  // edits made in this dialog as changes to them.
  CopyText(record_.smtpServer, server_name);
  record_.smtpPort = port;
  // A stored password never reaches the window: the edits show the placeholder for it.
  const std::string stored = TextOf(record_.smtpPassword);
  // A stored value equal to the placeholder is no real password; the flag stays false and OK then
  // needs both edits retyped.
  stored_password_ = !stored.empty() && stored != kMailPasswordPlaceholder;
  form.password = form.password_again = winkit::Widen(stored_password_ ? kMailPasswordPlaceholder : stored);
  form.server = winkit::Widen(server_name);
  form.port = winkit::Widen(std::to_string(port));
  form.user = winkit::Widen(TextOf(record_.smtpUser));
  form.domain = winkit::Widen(TextOf(record_.ntlmDomain));
  // Values other than 1 and 2 show as 0. A stored 3 therefore differs from the form and counts as
  // a change on OK.
  form.encryption = record_.smtpEncryption == 1 || record_.smtpEncryption == 2 ? record_.smtpEncryption : 0;
  form.check_certificate = record_.smtpCertificateCheck != 0;
  enabled.certificate = form.encryption != 0;
  form.ntlm = record_.useNtlm != 0;
  // Must come last: it works out the enabled controls from form.ntlm, form.password and
  // stored_password_, all set above.
  OnAuthMethod(record_.authenticationType == 1 ? 1 : 0);
}

// OK is allowed when neither edit holds the placeholder, or when a real stored password is being
// kept. Replacing only the first edit is not enough. Whether the two match is tested later, in
// TakeForm.
bool CSmtpAuthSettingDlg::PasswordsAllowOk() const {
  const bool typed = !IsPlaceholder(form.password) && !IsPlaceholder(form.password_again);
  const bool kept = stored_password_ && IsPlaceholder(form.password);
  return typed || kept;
}

void CSmtpAuthSettingDlg::OnAuthMethod(int method) {
  form.auth_method = method == 1 ? 1 : 0;
  const bool smtp_auth = form.auth_method == 1;
  enabled.smtp_auth = smtp_auth;
  enabled.domain = smtp_auth && form.ntlm;
  enabled.ok = !smtp_auth || PasswordsAllowOk();
  StateChanged();
}

void CSmtpAuthSettingDlg::OnPasswordChanged() {
  enabled.ok = form.auth_method != 1 || PasswordsAllowOk();
  StateChanged();
}

void CSmtpAuthSettingDlg::OnNtlm(bool checked) {
  form.ntlm = checked;
  // The domain needs both SMTP sign-in and NTLM; OnAuthMethod applies the same rule when the
  // method changes.
  enabled.domain = enabled.smtp_auth && checked;
  StateChanged();
}

void CSmtpAuthSettingDlg::OnEncryption(int encryption) {
  form.encryption = encryption == 1 || encryption == 2 ? encryption : 0;
  enabled.certificate = form.encryption != 0;
  StateChanged();
}

// The form into the working copy; false (the dialog stays open) when a field is refused.
bool CSmtpAuthSettingDlg::TakeForm(MailAuthInfo* copy) {
  long long port_value = 0;
  // All four field checks run before anything is assigned, so a refused field leaves server_name
  // and port untouched.
  if (!winkit::CheckTextLength(form.server, kSmtpServerMaxChars)) return false;
  if (!winkit::CheckIntField(form.port, 1, 65535, &port_value)) return false;
  if (!winkit::CheckTextLength(form.domain, kNtlmDomainMaxChars)) return false;
  if (!winkit::CheckTextLength(form.user, kSmtpUserMaxChars)) return false;
  // Set whatever the sign-in method is, because CheckServer takes the server and port from these
  // members and not from the copy.
  server_name = winkit::Narrow(form.server);
  port = static_cast<int32_t>(port_value);
  *copy = record_;
  copy->authenticationType = form.auth_method;
  // Without sign-in the copy keeps the baseline's server, user, password and domain, so switching
  // sign-in off does not erase them.
  if (form.auth_method == 1) {
    CopyText(copy->smtpServer, server_name);
    CopyText(copy->smtpUser, winkit::Narrow(form.user));
    // With the placeholder still in the first edit, the copy keeps the password from record_ and
    // the second edit is not compared.
    if (!IsPlaceholder(form.password)) {
      if (form.password != form.password_again) {
        winkit::ShowCatalogMessage("PRO000220002", winkit::MB_OK | winkit::MB_ICONWARNING);
        return false;
      }
      CopyText(copy->smtpPassword, winkit::Narrow(form.password));
    }
    CopyText(copy->ntlmDomain, winkit::Narrow(form.domain));
    copy->smtpPort = port;
    copy->useNtlm = form.ntlm ? 1 : 0;
  }
  copy->smtpEncryption = form.encryption;
  copy->smtpCertificateCheck = form.check_certificate ? 1 : 0;
  return true;
}

bool CSmtpAuthSettingDlg::Validate(const MailAuthInfo& copy) {
  // The sign-in fields matter only for method 1; anything else passes without a message.
  if (copy.authenticationType != 1) return true;
  // The tests form a chain, so only the first problem found is reported.
  const char* refusal = nullptr;
  if (copy.smtpServer[0] == '\0') refusal = "NIC004730020";
  else if (copy.smtpUser[0] == '\0') refusal = "MES000080049";
  else if (TextOf(copy.smtpPassword) == kMailPasswordPlaceholder) refusal = "NIC004723200";
  else if (copy.useNtlm != 0 && Trimmed(winkit::Widen(TextOf(copy.ntlmDomain))).empty()) refusal = "PRO000220019";
  if (refusal == nullptr) return true;
  winkit::ShowCatalogMessage(refusal, winkit::MB_OK | winkit::MB_ICONWARNING);
  return false;
}

int CSmtpAuthSettingDlg::CheckServer(const MailAuthInfo& copy) {
  ScopedLibrary mail(kMailFile);
  auto check = mail.Get<MailkitCheckMailServerExFn>("CheckMailServerEx");
  // OnOk reads -1 as "no check could be made" and stores nothing.
  if (check == nullptr) return -1;
  const bool smtp_auth = copy.authenticationType == 1;
  // These local strings own the text behind the pointers given to the library, so they must
  // outlive the wait below.
  const std::string user = smtp_auth ? TextOf(copy.smtpUser) : "";
  const std::string password = smtp_auth ? TextOf(copy.smtpPassword) : "";
  const std::string domain = TextOf(copy.ntlmDomain);
  const std::string server = server_name.substr(0, 1023);
  const int checked_port = port;
  int result = -1;
  // The windows keep painting while the server answers; input waits.
  winkit::RunThreadsModal({[&] {
    result = check(server.c_str(), checked_port, kMailCheckTimeoutSeconds, copy.authenticationType, copy.useNtlm,
                   copy.useNtlm != 0 ? domain.c_str() : nullptr, user.c_str(), password.c_str(), "", kPopPortDefault,
                   0, copy.smtpEncryption, copy.smtpCertificateCheck, 0, 0);
  }});
  return result;
}

bool CSmtpAuthSettingDlg::OnOk() {
  MailAuthInfo copy{};
  if (!TakeForm(&copy)) return false;
  // Method and encryption are compared in every case, the sign-in fields only when method 1 is
  // chosen, since TakeForm leaves them as they were otherwise.
  bool changed = copy.authenticationType != record_.authenticationType ||
                 copy.smtpEncryption != record_.smtpEncryption;
  if (copy.authenticationType == 1) {
    changed = changed || TextOf(copy.smtpServer) != TextOf(record_.smtpServer) ||
              copy.smtpPort != record_.smtpPort || TextOf(copy.smtpUser) != TextOf(record_.smtpUser) ||
              TextOf(copy.smtpPassword) != TextOf(record_.smtpPassword) ||
              TextOf(copy.ntlmDomain) != TextOf(record_.ntlmDomain) || copy.useNtlm != record_.useNtlm;
  }
  // Nothing to save: the dialog ends as cancelled, with no server check and no write. The false
  // result goes with EndDialog having already closed it.
  if (!changed && copy.smtpCertificateCheck == record_.smtpCertificateCheck) {
    EndDialog(winkit::IDCANCEL);
    return false;
  }
  if (!Validate(copy)) return false;
  // The buttons are off during the wait so that a second OK cannot start another check, and come
  // back before any message is shown.
  enabled.buttons = false;
  StateChanged();
  int result = -1;
  {
    // The inner block ends the busy cursor's lifetime before a message box can appear.
    winkit::BusyCursor busy;
    result = CheckServer(copy);
  }
  enabled.buttons = true;
  StateChanged();
  if (result == -1) {
    // The mail library is missing: nothing can be checked, so nothing is stored.
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK | winkit::MB_ICONERROR);
    return false;
  }
  if (result != 0) {
    winkit::ShowCatalogMessage(MailCheckMessage(result).c_str(), winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  if (!StoreRecord(copy)) {
    winkit::ShowCatalogMessage("PRO000000101", winkit::MB_OK | winkit::MB_ICONERROR);
    return false;
  }
  // The baseline moves only after a successful store. After a failed one the same edits still
  // count as changed, so pressing OK again retries.
  record_ = copy;
  return true;
}

}  // namespace fleetdesk
