// Exports of the mail server settings, the recipients' send switches and the backup.
#include "alertcore/alertcore_api.h"
#include "backup.h"
#include "common/mail_auth_info.h"
#include "export_frame.h"

using namespace alertcore;

namespace {

// The getters take no size, so callers must provide this many bytes for an address.
constexpr size_t kAddressBuffer = 1024;

// The member pointer lets the server and sender exports share one path. The field is changed in a
// copy and handed back through SetMail, so the settings object receives the new values as a whole
// and the other mail fields keep theirs.
int32_t SetMailField(const char* text, std::string MailSettings::*field) {
  return WithSettings([&](NotificationSettings& s) {
    MailSettings mail = s.mail();
    mail.*field = FieldText(text, kMaxMailText);
    s.SetMail(mail);
    return 0;
  });
}

// Saves the recipients after a change of send switches and applies the refresh rule.
int32_t ChangeAdmins(int32_t index, void (*change)(NotificationAdmin*, int32_t), int32_t value) {
  // Filled inside the lambda but used after it, so that the refresh rule runs once WithSettings
  // has returned.
  bool mails_on = false;
  const int32_t result = WithSettings([&](NotificationSettings& s) {
    // An unlisted index changes nothing, but the recipients are still saved and the refresh rule
    // is still applied.
    if (NotificationAdmin* admin = s.Admin(index)) change(admin, value);
    const int saved = s.SaveAdmins(false);
    // Must follow the change, as the rule needs to know whether any recipient has mails on now.
    mails_on = s.AnyMailsOn();
    return saved;
  });
  ApplyAutoRefreshRule(mails_on);
  return result;
}

}  // namespace

ALERTCORE_API int32_t Get_ServerAddress(char* address) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      CopyOut(address, kAddressBuffer, s.mail().smtpServer);
      return 0;
    });
  });
}

ALERTCORE_API int32_t Set_ServerAddress(const char* address) {
  return Guarded([&] { return SetMailField(address, &MailSettings::smtpServer); });
}

ALERTCORE_API int32_t Get_FromAddress(char* address) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      CopyOut(address, kAddressBuffer, s.mail().sender);
      return 0;
    });
  });
}

ALERTCORE_API int32_t Set_FromAddress(const char* address) {
  return Guarded([&] { return SetMailField(address, &MailSettings::sender); });
}

ALERTCORE_API int32_t Get_SMTPServerPort(int32_t* port) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      if (port != nullptr) *port = s.mail().smtpPort;
      return 0;
    });
  });
}

ALERTCORE_API int32_t Set_SMTPServerPort(int32_t port) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      // Works on a copy of all mail settings, as SetMailField does, so that only the port differs
      // when SetMail takes it.
      MailSettings mail = s.mail();
      mail.smtpPort = port;
      s.SetMail(mail);
      return 0;
    });
  });
}

// A null info is accepted and returns 0, whereas Set_NotifyAuthInfo fails on null because it would
// have nothing to store.
ALERTCORE_API int32_t Get_NotifyAuthInfo(MailAuthInfo* info) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      if (info != nullptr) s.mail().ToAuthInfo(info);
      return 0;
    });
  });
}

ALERTCORE_API int32_t Set_NotifyAuthInfo(const MailAuthInfo* info) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      if (info == nullptr) return kFailed;
      MailSettings mail = s.mail();
      mail.FromAuthInfo(*info);
      s.SetMail(mail);
      // Writes the mail settings at once, so the caller gets the outcome of the write and not just
      // of the change in memory.
      return static_cast<int32_t>(s.WriteMailSettings());
    });
  });
}

ALERTCORE_API int32_t Set_LanguageID(int32_t language) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      s.SetLanguage(language);
      // The language is stored by saving the recipients, so the result is that of SaveAdmins.
      return static_cast<int32_t>(s.SaveAdmins(false));
    });
  });
}

ALERTCORE_API int32_t Get_NotificationEnable(char* enabled) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      // The switch is the only answer this export gives, so a null pointer is a failure and not
      // skipped as in Get_SMTPServerPort.
      if (enabled == nullptr) return kFailed;
      *enabled = s.AnyMailsOn() ? 1 : 0;
      return 0;
    });
  });
}

// For an unlisted index *mode is left as it was and the result is still 0, so a caller must preset
// *mode to notice that case.
ALERTCORE_API int32_t Get_SendMailMode(int32_t index, char* mode) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      if (NotificationAdmin* admin = s.Admin(index); admin != nullptr && mode != nullptr)
        *mode = admin->sendMailMode ? 1 : 0;
      return 0;
    });
  });
}

ALERTCORE_API int32_t Set_SendMailMode(int32_t index, int32_t mode) {
  return Guarded([&] {
    // Only the low byte of the mode counts: 0x100 switches sending off, 0x101 switches it on. The
    // lambda captures nothing, as ChangeAdmins takes a plain function pointer.
    return ChangeAdmins(index, [](NotificationAdmin* a, int32_t v) { a->sendMailMode = (v & 0xFF) != 0; },
                        mode);
  });
}

ALERTCORE_API int32_t Change_SendMailMode(int32_t index) {
  return Guarded([&] {
    // The value argument is unused, since the new state comes from the recipient's current one.
    return ChangeAdmins(index, [](NotificationAdmin* a, int32_t) { a->sendMailMode = !a->sendMailMode; }, 0);
  });
}

ALERTCORE_API int32_t Delete_Admin(int32_t index) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      // Deleting a recipient that is not listed counts as done, and the files are not rewritten.
      if (s.Admin(index) == nullptr) return 0;
      s.RemoveAdmin(index);
      return static_cast<int32_t>(s.SaveAdmins(false));
    });
  });
}

ALERTCORE_API int32_t Backup_NotificationStatus(int32_t kind) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) {
      // The copying runs inside WithSettings because the settings object knows the folder of the
      // files. Its result is returned unchanged for every kind.
      const int32_t result = BackupNotificationFiles(kind, s.folder());
      // Restored files are kept as restored: the settings loaded before are stale.
      if (kind == kRestoreBackup) s.ForgetChanges();
      return result;
    });
  });
}

// Needs no settings, so it goes without the guard and the load, and a null pointer still returns
// 0.
ALERTCORE_API int32_t Get_VersionInfo(double* version) {
  if (version != nullptr) *version = ALERTCORE_VERSION;
  return 0;
}
