// NotificationSettings: everything the notification manager keeps, for the length of one
// exported call: the mail server settings ("ntfmail.dat"), the status-code groups
// ("ntfcode.dat") and one NotificationAdmin per recipient with its ".not" file. Load reads
// them, the call acts, SaveAdmins and WriteMailSettings write back what it changed. The files
// are guarded by the caller's FilesLock (files_lock.h) from load to save.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library_bindings.h"
#include "mail_settings.h"
#include "notification_admin.h"
#include "registry_settings.h"
#include "status_code_groups.h"

namespace alertcore {

class NotificationSettings {
 public:
  // Makes the notification folder, reads the registry and binds the libraries.
  NotificationSettings();
  NotificationSettings(const NotificationSettings&) = delete;
  NotificationSettings& operator=(const NotificationSettings&) = delete;

  // Reads "ntfmail.dat" (written with the defaults first when it is missing; one that is
  // there but cannot be read is never replaced), "ntfcode.dat" and every ".not" file. 0, or
  // -1 when the mail settings cannot be read, or the status-code groups are missing or
  // malformed.
  int Load();

  // Writes every administrator's file; with merge (after a check), an administrator whose
  // mails are off or whose file is gone is not written, and the settings found in its file
  // are taken over first. 0, or -1 when a file could not be written (the others still are).
  int SaveAdmins(bool merge);
  // Writes "ntfmail.dat". 0 or -1; -1, nothing written, while a credential that could not be
  // deciphered at the load has no new value (it stays as stored) or one cannot be enciphered.
  int WriteMailSettings();
  // Writes "ntfmail.dat" when a call changed the mail settings. 0 or -1.
  int WriteMailSettingsIfChanged();

  // The administrators in the order their files were found, new ones appended.
  std::vector<std::unique_ptr<NotificationAdmin>>& admins() { return admins_; }
  NotificationAdmin* Admin(int32_t index);
  // An administrator with the defaults and the name (none when it has 256 characters or
  // more), appended at the end.
  NotificationAdmin* AddAdmin(const std::string& name);
  // Removes the administrator and its file; an index out of range does nothing.
  void RemoveAdmin(int32_t index);
  // Removes every administrator of that name with its file; true with the SendMailMode of
  // the last one removed when there was one.
  bool RemoveAdminsByName(const std::string& name, bool* send_mail_mode);
  // Gives a listed administrator another name and the file of that name (its old file goes,
  // with every other administrator of the new name). false, nothing changed, for a name too
  // long for a file.
  bool RenameAdmin(NotificationAdmin* admin, const std::string& name);
  // Switches SendMailMode off when the filter no longer exists or the address is empty.
  void CheckMailsStillPossible(NotificationAdmin* admin) const;

  const MailSettings& mail() const { return mail_; }
  // Changes the mail settings; the change is written by WriteMailSettingsIfChanged.
  void SetMail(const MailSettings& mail);
  // The language of the settings and of every administrator.
  void SetLanguage(int32_t language);

  const StatusCodeGroups& groups() const { return groups_; }
  const RegistrySettings& registry() const { return registry_; }
  const LibraryBindings& libraries() const { return libraries_; }
  const std::string& folder() const { return folder_; }
  bool AnyMailsOn() const;

  // After a restore the loaded settings are stale: nothing is written any more.
  void ForgetChanges() { mail_changed_ = false; }

 private:
  bool ReadAdminFile(const std::string& path, NotificationAdmin* admin) const;
  void LoadAdmins();
  bool WriteAdminFile(const NotificationAdmin& admin) const;
  void TakeOverStoredSettings(NotificationAdmin* admin) const;

  std::string folder_;
  RegistrySettings registry_;
  LibraryBindings libraries_;
  MailSettings mail_;
  bool mail_changed_ = false;
  unsigned undeciphered_ = 0;  // MailCredential bits read as empty for want of a key
  StatusCodeGroups groups_;
  std::vector<std::unique_ptr<NotificationAdmin>> admins_;
};

// Reads a whole file of at most max_bytes; false when it cannot be read or is larger.
bool ReadWholeFile(const std::string& path, size_t max_bytes, std::string* text);

}  // namespace alertcore
