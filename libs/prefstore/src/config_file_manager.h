// ConfigFileManager: owner of the main settings record "ovp.dat". Each object lives for one
// exported call: it makes sure the file is sound, then reads or rewrites the whole record
// under the record's lock (or under a lock the caller already holds). Every write also
// renews the last good copy "ovp_lastgood.dat", which takes the place of a damaged file.
#pragma once
#include <functional>

#include "common/locks.h"
#include "prefstore/config_file_record.h"

namespace prefstore {

inline constexpr char kConfigLastGoodName[] = "ovp_lastgood.dat";

class ConfigFileManager {
 public:
  // How the file was found: sound; replaced (missing, or damaged with a good copy); settings
  // lost (damaged without a good copy, the defaults took its place); or not sound and not
  // replaceable.
  enum Soundness { kSound = 0, kReplaced = 1, kSettingsLost = 2, kNotSound = -1 };

  // held: the record's lock as the caller holds it, or null.
  explicit ConfigFileManager(LockHandle* held = nullptr);

  // Runs op on the record read from the file; when op sets write_back, the record is written
  // back whole. op's result, or -1 when the file cannot be read or written, or was found
  // damaged without a good copy (then op does not run).
  using Operation = std::function<int(ConfigFileRecord& record, bool& write_back)>;
  int Access(const Operation& op);

  int Read(ConfigFileRecord* out);
  int Update(const std::function<void(ConfigFileRecord&)>& change);

 private:
  bool CallerHoldsLock() const { return held_ != nullptr && *held_ != nullptr; }
  int EnsureSoundFile();
  int AccessLocked(const Operation& op);
  // Reads the record; a missing file gets the defaults, a damaged one is replaced (kept
  // aside first). A Soundness value.
  static int MakeSound(ConfigFileRecord* record);
  LockHandle* held_;
  // This call met a damaged file without a good copy: it fails, later calls read the defaults.
  bool settings_lost_ = false;
};

}  // namespace prefstore
