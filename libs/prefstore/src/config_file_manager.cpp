#include "config_file_manager.h"

#include <cstdio>
#include <memory>

#include "config_record_defaults.h"
#include "secret_file.h"
#include "store_folder.h"

namespace prefstore {
namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The record, read whole; false when the file is missing or shorter than a record.
bool ReadWhole(ConfigFileRecord* record) {
  File f(OpenSecretFile(kConfigFileName, "rb"));
  return f && std::fread(record, 1, sizeof *record, f.get()) == sizeof *record;
}

// Replaces the file with the record in one step.
bool WriteWhole(const ConfigFileRecord& record) {
  const std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
  return ReplaceUserFile(kConfigFileName, bytes, FileAccess::kSecret) == 0;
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

int ConfigFileManager::WriteDefaults() { return WriteWhole(DefaultConfigRecord()) ? 0 : -1; }

int ConfigFileManager::EnsureSoundFile() {
  RecordLockScope lock(CallerHoldsLock());
  if (!lock.ok()) return -1;
  ConfigFileRecord record;
  if (!ReadWhole(&record)) return WriteDefaults();
  if (UpgradeConfigRecord(&record) && !WriteWhole(record)) return -1;
  return 0;
}

int ConfigFileManager::AccessLocked(const Operation& op) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    ConfigFileRecord record;
    if (!ReadWhole(&record)) {
      // Missing or damaged since the check: start again from the defaults.
      if (WriteDefaults() != 0) return -1;
      continue;
    }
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
