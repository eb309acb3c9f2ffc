#include "config_file_manager.h"

#include <cstdio>
#include <memory>

#include "config_record_defaults.h"
#include "secret_file.h"

namespace prefstore {
namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool ReadWhole(FILE* f, ConfigFileRecord* record) {
  return std::fseek(f, 0, SEEK_SET) == 0 && std::fread(record, 1, sizeof *record, f) == sizeof *record;
}

bool WriteWhole(FILE* f, const ConfigFileRecord& record) {
  return std::fseek(f, 0, SEEK_SET) == 0 &&
         std::fwrite(&record, 1, sizeof record, f) == sizeof record && std::fflush(f) == 0;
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

int ConfigFileManager::WriteDefaults() {
  File f(OpenSecretFile(kConfigFileName, "wb"));
  if (!f) return -1;
  const ConfigFileRecord defaults = DefaultConfigRecord();
  return WriteWhole(f.get(), defaults) ? 0 : -1;
}

int ConfigFileManager::EnsureSoundFile() {
  RecordLockScope lock(CallerHoldsLock());
  if (!lock.ok()) return -1;
  File f(OpenSecretFile(kConfigFileName, "r+b"));
  if (!f) return WriteDefaults();
  ConfigFileRecord record;
  if (!ReadWhole(f.get(), &record)) {
    f.reset();
    return WriteDefaults();
  }
  if (UpgradeConfigRecord(&record) && !WriteWhole(f.get(), record)) return -1;
  return 0;
}

int ConfigFileManager::AccessLocked(const Operation& op) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    File f(OpenSecretFile(kConfigFileName, "r+b"));
    ConfigFileRecord record;
    if (!f || !ReadWhole(f.get(), &record)) {
      // Missing or damaged since the check: start again from the defaults.
      f.reset();
      if (WriteDefaults() != 0) return -1;
      continue;
    }
    bool write_back = false;
    const int result = op(record, write_back);
    if (write_back && !WriteWhole(f.get(), record)) return -1;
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
