#include "config_file_manager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "config_record_defaults.h"
#include "md5.h"
#include "store_events.h"
#include "store_folder.h"

namespace prefstore {
namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

enum class ReadOutcome { kWhole, kMissing, kDamaged, kUnreadable };

// The record, read whole. A file shorter than a record, or one whose values no writer of the
// record could have stored, is damaged; one that exists but cannot be opened (another
// account's, a link planted at its name) is unreadable.
ReadOutcome ReadWhole(const char* name, ConfigFileRecord* record) {
  errno = 0;
  File f(OpenUserFile(name, "rb"));
  if (!f) return errno == ENOENT ? ReadOutcome::kMissing : ReadOutcome::kUnreadable;
  if (std::fread(record, 1, sizeof *record, f.get()) != sizeof *record) {
    return std::ferror(f.get()) ? ReadOutcome::kUnreadable : ReadOutcome::kDamaged;
  }
  return IsSoundConfigRecord(*record) ? ReadOutcome::kWhole : ReadOutcome::kDamaged;
}

// Replaces the file with the record in one step, and then its last good copy.
bool WriteWhole(const ConfigFileRecord& record) {
  const std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
  if (ReplaceUserFile(kConfigFileName, bytes) != 0) return false;
  ReplaceUserFile(kConfigLastGoodName, bytes);
  return true;
}

// What the defaults do to password protection, in words for the record of events.
std::string DefaultPasswordNote(const ConfigFileRecord& defaults) {
  const Md5Digest empty = Md5Text("");
  const bool empty_password =
      std::memcmp(defaults.adminPasswordDigest, empty.data(), empty.size()) == 0;
  return empty_password
             ? "; the administrator password is now the empty password: password protection is "
               "OFF until a new password is set"
             : "; the administrator password is now the installation's default password";
}

// A damaged "ovp.dat" is never overwritten: it is kept aside, and the last good copy (or,
// without one, the defaults) takes its place; the record of events says what happened.
// kReplaced, kSettingsLost (no good copy), or kNotSound when it could not be replaced.
int ReplaceDamagedFile() {
  const std::string aside = KeepDamagedFileAside(kConfigFileName);
  if (aside.empty()) return ConfigFileManager::kNotSound;
  ConfigFileRecord record;
  std::string what;
  int outcome = ConfigFileManager::kReplaced;
  if (ReadWhole(kConfigLastGoodName, &record) == ReadOutcome::kWhole) {
    UpgradeConfigRecord(&record);
    what = "the last good copy took its place";
  } else {
    record = DefaultConfigRecord();
    outcome = ConfigFileManager::kSettingsLost;
    what = "no good copy: the defaults took its place" + DefaultPasswordNote(record);
  }
  RecordStoreEvent(std::string(kConfigFileName) + " was damaged (short, or holding values out of " +
                   "range) and was kept as " + aside + "; " + what);
  return WriteWhole(record) ? outcome : ConfigFileManager::kNotSound;
}

// Takes the record's lock for one scope unless the caller holds it already.
class RecordLockScope {
 public:
  explicit RecordLockScope(bool caller_holds)
      : handle_(caller_holds ? nullptr : Acquire_GlobalLock(kConfigFileLock)),
        ok_(caller_holds || handle_ != nullptr) {}
  ~RecordLockScope() {
    if (handle_ != nullptr) Release_GlobalMutex(&handle_);
  }
  bool ok() const { return ok_; }

 private:
  LockHandle handle_;
  bool ok_;
};

}  // namespace

ConfigFileManager::ConfigFileManager(LockHandle* held) : held_(held) { EnsureSoundFile(); }

int ConfigFileManager::MakeSound(ConfigFileRecord* record) {
  switch (ReadWhole(kConfigFileName, record)) {
    case ReadOutcome::kWhole:
      return kSound;
    case ReadOutcome::kMissing:
      return WriteWhole(DefaultConfigRecord()) ? kReplaced : kNotSound;
    case ReadOutcome::kDamaged:
      return ReplaceDamagedFile();
    case ReadOutcome::kUnreadable:
      break;
  }
  return kNotSound;
}

int ConfigFileManager::EnsureSoundFile() {
  RecordLockScope lock(CallerHoldsLock());
  if (!lock.ok()) return -1;
  ConfigFileRecord record;
  const int sound = MakeSound(&record);
  if (sound == kSettingsLost) settings_lost_ = true;
  if (sound != kSound) return sound == kNotSound ? -1 : 0;
  if (UpgradeConfigRecord(&record)) return WriteWhole(record) ? 0 : -1;
  // A store of an older version has no good copy yet.
  if (!UserFileExists(kConfigLastGoodName)) WriteWhole(record);
  return 0;
}

int ConfigFileManager::AccessLocked(const Operation& op) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    ConfigFileRecord record;
    const int sound = MakeSound(&record);
    if (sound == kSettingsLost) settings_lost_ = true;
    // The caller learns that the settings it asked for are gone (the password protection
    // among them), rather than getting the defaults as if they were its own.
    if (sound == kNotSound || settings_lost_) return -1;
    if (sound != kSound) continue;  // replaced since the check: read what took its place
    bool write_back = false;
    const int result = op(record, write_back);
    if (write_back && !WriteWhole(record)) return -1;
    return result;
  }
  return -1;
}

int ConfigFileManager::Access(const Operation& op) {
  RecordLockScope lock(CallerHoldsLock());
  if (!lock.ok()) return -1;
  return AccessLocked(op);
}

int ConfigFileManager::Read(ConfigFileRecord* out) {
  return Access([out](ConfigFileRecord& record, bool&) {
    *out = record;
    return 0;
  });
}

int ConfigFileManager::Update(const std::function<void(ConfigFileRecord&)>& change) {
  return Access([&change](ConfigFileRecord& record, bool& write_back) {
    change(record);
    write_back = true;
    return 0;
  });
}

}  // namespace prefstore
