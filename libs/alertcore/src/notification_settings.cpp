/*
 * Holds the settings of the notification manager in memory and keeps them in step with the
 * notification folder. Load reads the mail settings, the status-code groups and then one
 * administrator per ".not" file. Changes to the mail settings set a flag that
 * WriteMailSettingsIfChanged acts on, while administrators are written by SaveAdmins or
 * WriteAdminFile. Removing or renaming an administrator deletes its file at once. Credentials that
 * could not be deciphered are remembered from Load on and block a write that would store them
 * empty.
 */
#include "notification_settings.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "admin_file.h"
#include "platform/replace_file.h"
#include "user_folder_paths.h"

namespace alertcore {
namespace {

// A ".not" file of a thousand devices holds some 700 kB; anything far larger is no such file.
constexpr size_t kMaxAdminFileBytes = 64u << 20;

// The length test comes first because the start position would wrap for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The ".not" files of the folder, in name order.
std::vector<std::string> ListAdminFiles(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The length test leaves out a file whose whole name is the extension.
    if (name.size() > 4 && EndsWith(name, kAdminFileExtension)) names.push_back(name);
  }
  closedir(dir);
  // readdir promises no order; sorting gives the same administrator indexes for the same set of
  // files.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// The size is checked before opening and again while reading, since the file may grow in between.
// Requiring a regular file keeps out directories and pipes. On false, the text may hold part of
// the file.
bool ReadWholeFile(const std::string& path, size_t max_bytes, std::string* text) {
  text->clear();
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > max_bytes)
    return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text->size() <= max_bytes)
    text->append(buffer, got);
  const bool ok = std::ferror(file) == 0 && text->size() <= max_bytes;
  std::fclose(file);
  return ok;
}

// The default sender lasts only if there is no settings file: Load then writes it into the new
// one, whereas a successful read replaces all of mail_.
NotificationSettings::NotificationSettings()
    : folder_(NotificationFolder()), registry_(ReadRegistrySettings()) {
  mail_.sender = registry_.defaultSender;
}

int NotificationSettings::Load() {
  const std::string mail_path = folder_ + kMailSettingsFile;
  MailSettingsRead read;
  if (!ReadMailSettingsFile(mail_path, &mail_, &read)) {
    // Only a missing file is made anew: one this account cannot open keeps what it holds.
    struct stat st {};
    // lstat does not follow links, so a link to a missing target counts as present and is not
    // replaced. errno is meaningful here because it is looked at only after lstat failed.
    if (lstat(mail_path.c_str(), &st) == 0 || errno != ENOENT) return -1;
    if (WriteMailSettings() != 0 || !ReadMailSettingsFile(mail_path, &mail_, &read)) return -1;
  }
  // Must be set before the write below, which relies on it to refuse storing an undeciphered
  // credential as empty. The result of that write is ignored: the values are in memory, and the
  // next Load finds the older form again.
  undeciphered_ = read.undeciphered;
  // Credentials read under the key texts alone are kept under the installation's key now.
  if (read.olderForm) WriteMailSettings();
  // The installation's language of the notifications wins over the stored one, which then
  // follows it.
  if (registry_.languageOverride != 0 && mail_.language != registry_.languageOverride) {
    mail_.language = registry_.languageOverride;
    // Nothing is written yet; the file follows at the next write of the mail settings.
    mail_changed_ = true;
  }
  if (!groups_.Read(kStatusCodeFile)) return -1;
  LoadAdmins();
  return 0;
}

void NotificationSettings::LoadAdmins() {
  admins_.clear();
  for (const std::string& name : ListAdminFiles(folder_)) {
    auto admin = std::make_unique<NotificationAdmin>();
    const std::string path = folder_ + name;
    if (!ReadAdminFile(path, admin.get())) continue;   // left out; its file stays
    admin->folder = folder_;
    // The path actually read is kept, so saving goes back to the same file even if the name inside
    // differs from the file name.
    admin->filePath = path;
    CheckMailsStillPossible(admin.get());
    admins_.push_back(std::move(admin));
  }
}

bool NotificationSettings::ReadAdminFile(const std::string& path, NotificationAdmin* admin) const {
  std::string text;
  return ReadWholeFile(path, kMaxAdminFileBytes, &text) &&
         ParseAdminFile(text, registry_.drumOnce, admin);
}

// Switches mails off in memory when the recipient's device filter no longer exists or there is no
// address. A merging SaveAdmins then skips this administrator, so the stored setting survives; a
// plain save writes the switched-off state.
void NotificationSettings::CheckMailsStillPossible(NotificationAdmin* admin) const {
  if (!admin->WatchesWholeList() && !libraries_.FilterExists(admin->filterName.c_str()))
    admin->sendMailMode = false;
  if (admin->mailAddress.empty()) admin->sendMailMode = false;
}

bool NotificationSettings::WriteAdminFile(const NotificationAdmin& admin) const {
  // The path is empty for an administrator that AddAdmin took with too long a name.
  if (admin.filePath.empty()) return false;
  return plat::ReplaceFileContents(admin.filePath, FormatAdminFile(admin, registry_.drumOnce)) == 0;
}

// Keeps the device states in memory and takes the settings from the file, so a check saves its
// results without undoing settings changed meanwhile. If the file cannot be read, nothing is taken
// over.
void NotificationSettings::TakeOverStoredSettings(NotificationAdmin* admin) const {
  NotificationAdmin stored;
  if (!ReadAdminFile(admin->filePath, &stored)) return;
  admin->sendMailMode = stored.sendMailMode;
  admin->notificationUrl = stored.notificationUrl;
  admin->restorationMail = stored.restorationMail;
  admin->language = stored.language;
  admin->noSleepRestoration = stored.noSleepRestoration;
  admin->deleteDeviceNotification = stored.deleteDeviceNotification;
  admin->ignoreErrors = stored.ignoreErrors;
  admin->ignoredErrors = stored.ignoredErrors;
  admin->kinds = stored.kinds;
  // The recipient's filter and address as stored too: another process may have changed them
  // while the check ran.
  admin->filterName = stored.filterName;
  admin->mailAddress = stored.mailAddress;
}

// With merge, administrators with mails off or without an existing file are passed over, so a file
// deleted during a check is not created again. A failed write does not stop the others but makes
// the result -1.
int NotificationSettings::SaveAdmins(bool merge) {
  int result = 0;
  for (const auto& admin : admins_) {
    if (merge) {
      struct stat st {};
      if (!admin->sendMailMode || admin->filePath.empty() || stat(admin->filePath.c_str(), &st) != 0)
        continue;
      TakeOverStoredSettings(admin.get());
    }
    if (!WriteAdminFile(*admin)) result = -1;
  }
  return result;
}

// If the SMTP password could not be deciphered, undeciphered_ is 2, and while the password is
// empty the masks share that bit and the write is refused. A new password clears the bit from the
// second mask and the write goes ahead.
int NotificationSettings::WriteMailSettings() {
  // Written back empty, a credential that could not be deciphered would be lost for every
  // account: it stays as stored until a caller gives it a new value.
  if ((undeciphered_ & EmptyCredentials(mail_)) != 0) return -1;
  if (!WriteMailSettingsFile(folder_ + kMailSettingsFile, mail_)) return -1;
  // Both are reset only after a successful write, so after a failure the change stays pending and
  // the protection stays on.
  undeciphered_ = 0;
  mail_changed_ = false;
  return 0;
}

int NotificationSettings::WriteMailSettingsIfChanged() {
  return mail_changed_ ? WriteMailSettings() : 0;
}

void NotificationSettings::SetMail(const MailSettings& mail) {
  // Equal settings do not set the flag, which spares a needless rewrite of the file.
  if (mail == mail_) return;
  mail_ = mail;
  mail_changed_ = true;
}

// Works on a copy so that SetMail can see the difference and set the flag. The administrators
// change in memory only and need a save of their own.
void NotificationSettings::SetLanguage(int32_t language) {
  MailSettings mail = mail_;
  mail.language = language;
  SetMail(mail);
  for (const auto& admin : admins_) admin->language = language;
}

// The list holds pointers, so the returned one stays valid while others are added or removed,
// until this administrator is removed or Load runs again.
NotificationAdmin* NotificationSettings::Admin(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= admins_.size()) return nullptr;
  return admins_[static_cast<size_t>(index)].get();
}

// Writes no file. A name over the limit still adds an entry, but without name and path, so it
// cannot be saved until it is renamed.
NotificationAdmin* NotificationSettings::AddAdmin(const std::string& name) {
  auto admin = std::make_unique<NotificationAdmin>();
  admin->folder = folder_;
  admin->language = mail_.language;
  if (name.size() <= kMaxNameLength) {
    admin->name = name;
    admin->filePath = folder_ + AdminFileName(name);
  }
  admins_.push_back(std::move(admin));
  return admins_.back().get();
}

// Later administrators move down by one, so indexes held by a caller are out of date afterwards.
void NotificationSettings::RemoveAdmin(int32_t index) {
  NotificationAdmin* admin = Admin(index);
  if (admin == nullptr) return;
  if (!admin->filePath.empty()) std::remove(admin->filePath.c_str());
  admins_.erase(admins_.begin() + index);
}

bool NotificationSettings::RemoveAdminsByName(const std::string& name, bool* send_mail_mode) {
  bool removed = false;
  // Walking backwards keeps the indexes still to be visited unchanged by a removal. Without a
  // match, send_mail_mode is left as it was.
  for (size_t i = admins_.size(); i-- > 0;) {
    if (admins_[i]->name != name) continue;
    // The list is walked backwards: the first administrator of the name is removed last.
    *send_mail_mode = admins_[i]->sendMailMode;
    RemoveAdmin(static_cast<int32_t>(i));
    removed = true;
  }
  return removed;
}

// Other administrators of the new name are removed with their files, so the name ends up unique.
// The old file is deleted but the new one is not written here; the caller has to save without
// merge, because a merging save skips an administrator whose file does not exist.
bool NotificationSettings::RenameAdmin(NotificationAdmin* admin, const std::string& name) {
  if (name.size() > kMaxNameLength) return false;
  for (size_t i = admins_.size(); i-- > 0;) {
    if (admins_[i].get() != admin && admins_[i]->name == name) RemoveAdmin(static_cast<int32_t>(i));
  }
  if (!admin->filePath.empty()) std::remove(admin->filePath.c_str());
  admin->name = name;
  admin->filePath = folder_ + AdminFileName(name);
  return true;
}

bool NotificationSettings::AnyMailsOn() const {
  return std::any_of(admins_.begin(), admins_.end(), [](const auto& a) { return a->MailsOn(); });
}

}  // namespace alertcore
