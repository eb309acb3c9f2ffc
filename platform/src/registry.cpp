// The registry over hive files. Readers load the whole hive without a lock (writers replace
// the file in one step through the shared replacing writer, so a reader sees either the old or the new hive); writers load,
// change and rewrite it under an open-file-description lock on "<hive>.lock".
#include "platform/registry.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "hive_file.h"
#include "internal.h"
#include "platform/folders.h"
#include "platform/files.h"
#include "platform/installation_access.h"
#include "platform/replace_file.h"

namespace plat {

using detail::HiveData;
using detail::HiveKey;
using detail::HiveValue;

namespace {
// Stores named, typed values under key paths in two hives, one for the machine and one for the
// effective user. Key paths are first brought into one form by NormalizeKey. Reads then search a
// private copy from LoadHive, while writes hand ModifyHive a function that edits the hive it has
// just loaded under the lock. No hive is cached between calls, so each call works on the file as
// it is then. Keys sit in an ordered map under their lower-case full path, which makes lookups
// ignore case and keeps everything below a key in one run of neighbours.
constexpr size_t kMaxKeyComponent = 255;
constexpr size_t kMaxKeyPath = 32767;
constexpr size_t kMaxValueName = 16383;

// An environment variable, when not empty, replaces the whole path. The user hive's default name
// holds the effective user id, so accounts sharing one program folder get separate files.
std::string HivePath(Hive hive) {
  if (hive == Hive::LocalMachine) {
    std::string env = detail::EnvOrEmpty("PELORIN_HKLM_HIVE");
    return env.empty() ? ProgramFolder() + "registry/machine.hive" : env;
  }
  std::string env = detail::EnvOrEmpty("PELORIN_HKCU_HIVE");
  return env.empty() ? ProgramFolder() + "registry/user-" + std::to_string(geteuid()) + ".hive" : env;
}

// The machine hive belongs to the installation's accounts (the scheduler service and the
// desktop programs, installation_access.h); a user's hive is that user's own.
FileAccess HiveAccess(Hive hive) {
  return hive == Hive::LocalMachine ? FileAccess::kShared : FileAccess::kOwnerOnly;
}

// Key paths: '\'-separated, leading and trailing '\' ignored, no empty parts.
bool NormalizeKey(const std::string& key, std::string* out) {
  size_t begin = 0, end = key.size();
  while (begin < end && key[begin] == '\\') ++begin;
  while (end > begin && key[end - 1] == '\\') --end;
  *out = key.substr(begin, end - begin);
  if (out->size() > kMaxKeyPath) return false;
  size_t part_start = 0;
  // Runs one step past the last character so that the final part is checked like the others.
  // "\A\B\" is trimmed to "A\B" and passes with two parts of length 1; "A\\B" fails at its second
  // separator, where the part's length is 0.
  for (size_t i = 0; i <= out->size(); ++i) {
    if (i == out->size() || (*out)[i] == '\\') {
      size_t len = i - part_start;
      // An empty path is valid here and means the root; callers that cannot work on the root
      // refuse it themselves.
      if (!out->empty() && (len == 0 || len > kMaxKeyComponent)) return false;
      part_start = i + 1;
    } else if ((*out)[i] == '\0') {
      return false;
    }
  }
  return true;
}

bool ValidValueName(const std::string& name) {
  return name.size() <= kMaxValueName && name.find('\0') == std::string::npos;
}

// Missing counts as an empty hive: lookups find nothing in it and the first write starts from it.
// Bad makes reads report not found and makes ModifyHive refuse, so the file stays as it is.
enum class Load { Ok, Missing, Bad };

// A machine hive that someone outside the installation could have written is not
// understood: its values could name any folder as the installation.
Load LoadHive(Hive which, HiveData* hive) {
  const std::string path = HivePath(which);
  // O_NOFOLLOW makes a symbolic link at the name fail with an error other than ENOENT, hence Bad
  // and not Missing. O_NONBLOCK keeps the open from hanging on a FIFO, which the checks below then
  // refuse.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // The header line alone stands for a hive without entries, so the caller's object is filled
    // even though no file was read.
    detail::ParseHive("PELORIN-HIVE 1\n", hive);
    return errno == ENOENT ? Load::Missing : Load::Bad;
  }
  struct stat st;
  const bool usable = which == Hive::LocalMachine
                          ? SecureInstallationFile(fd)
                          : fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!usable) {
    close(fd);
    detail::ParseHive("PELORIN-HIVE 1\n", hive);
    return Load::Bad;
  }
  std::string text;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fd);
  // The loop ends on end of file and on a read error alike; after an error the text may be cut
  // short, so it must not be parsed as the hive and later written back.
  if (n < 0) return Load::Bad;
  return detail::ParseHive(text, hive) ? Load::Ok : Load::Bad;
}

bool WriteHive(const std::string& path, const HiveData& hive, FileAccess access) {
  return ReplaceFileContents(path, detail::SerializeHive(hive), access) == 0;
}

// Runs change on the current hive under the hive's lock and writes the result when
// change reports a change. A hive that cannot be read or understood is never overwritten.
long ModifyHive(Hive which, const std::function<long(HiveData&, bool*)>& change) {
  std::string path = HivePath(which);
  size_t slash = path.rfind('/');
  // The folder of the machine hive is the installation's; a user's hive may lie in it too.
  if (slash != std::string::npos && slash > 0) {
    const std::string folder = path.substr(0, slash);
    // The machine hive's folder is put through EnsureInstallationFolder on every write; a user
    // hive's folder only when it does not exist yet.
    const bool usable = which == Hive::LocalMachine || !FolderExists(folder)
                            ? EnsureInstallationFolder(folder)
                            : FolderExists(folder);
    if (!usable) return kRegAccessDenied;
  }
  // The lock is on a file of its own because the hive file is replaced on each write: a lock on
  // the old file would not hold back a writer that opens the new one.
  int lock = detail::OpenLockFile(path + ".lock");
  if (lock < 0) return kRegAccessDenied;
  long result = kRegAccessDenied;
  if (detail::WaitLockByte(lock, F_WRLCK, 0)) {
    HiveData hive;
    // Loading must come after the lock is taken. Two writers that both loaded first would each
    // save their own change, and the later save would drop the earlier one.
    if (LoadHive(which, &hive) != Load::Bad) {
      bool changed = false;
      result = change(hive, &changed);
      // An error from change, or a change that altered nothing, leaves the file untouched and
      // change's own code is returned.
      if (result == kRegOk && changed && !WriteHive(path, hive, HiveAccess(which))) {
        result = kRegAccessDenied;
      }
    }
  }
  // Closing the descriptor releases the lock. The lock file itself stays for the next writer.
  close(lock);
  return result;
}

// The pointer leads into key.values, so it is valid only until a value is added to or erased from
// that key.
HiveValue* FindValue(HiveKey& key, const std::string& name) {
  for (HiveValue& v : key.values) {
    if (detail::EqualsNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

// Expects a path from NormalizeKey. The map is keyed in lower case, while the spelling used at
// creation is kept in the key's path member.
HiveKey* FindKey(HiveData& hive, const std::string& normalized) {
  auto it = hive.keys.find(detail::ToLowerAscii(normalized));
  return it == hive.keys.end() ? nullptr : &it->second;
}

// Creates the key and its parents; true when the key itself was new.
bool AddKey(HiveData& hive, const std::string& normalized) {
  bool created = false;
  // Each separator, and the end, closes one prefix: "A\B" adds "A" at i = 1 and "A\B" at i = 3.
  // Prefixes that already exist keep their values and spelling, and created ends up describing the
  // last one, the key itself.
  for (size_t i = 0; i <= normalized.size(); ++i) {
    if (i == normalized.size() || normalized[i] == '\\') {
      std::string part = normalized.substr(0, i);
      auto [it, inserted] = hive.keys.try_emplace(detail::ToLowerAscii(part));
      if (inserted) it->second.path = part;
      created = inserted;
    }
  }
  return created;
}

// Reads a value; kRegOk with *out set, or the failure code.
long ReadValue(Hive which, const std::string& key, const std::string& name, HiveValue* out) {
  std::string k;
  if (!NormalizeKey(key, &k) || !ValidValueName(name)) return kRegInvalidParameter;
  HiveData hive;
  // A bad hive is reported as not found, so callers cannot tell it from an absent value.
  if (LoadHive(which, &hive) == Load::Bad) return kRegNotFound;
  HiveKey* hk = FindKey(hive, k);
  if (hk == nullptr) return kRegNotFound;
  HiveValue* v = FindValue(*hk, name);
  if (v == nullptr) return kRegNotFound;
  *out = *v;
  return kRegOk;
}
}  // namespace

bool RegKeyExists(Hive hive, const std::string& key) {
  std::string k;
  if (!NormalizeKey(key, &k)) return false;
  HiveData data;
  if (LoadHive(hive, &data) == Load::Bad) return false;
  return FindKey(data, k) != nullptr;
}

long RegCreateKey(Hive hive, const std::string& key, bool* created) {
  if (created) *created = false;
  std::string k;
  if (!NormalizeKey(key, &k)) return kRegInvalidParameter;
  // Creating a key that already exists succeeds without rewriting the hive.
  return ModifyHive(hive, [&](HiveData& data, bool* changed) {
    *changed = AddKey(data, k);
    if (created) *created = *changed;
    return kRegOk;
  });
}

long RegDeleteKey(Hive hive, const std::string& key) {
  std::string k;
  // The empty path is refused, so the root and with it the whole hive cannot be deleted through
  // this call.
  if (!NormalizeKey(key, &k) || k.empty()) return kRegInvalidParameter;
  std::string lower = detail::ToLowerAscii(k);
  return ModifyHive(hive, [&](HiveData& data, bool* changed) {
    if (data.keys.erase(lower) == 0) return kRegNotFound;
    // The separator belongs to the prefix: deleting "A\B" must take "a\b\c" along but leave "a\bc"
    // alone. The key itself is erased separately, as other keys, such as "a\b c", can sort between
    // it and its subkeys.
    std::string prefix = lower + "\\";
    for (auto it = data.keys.lower_bound(prefix);
         it != data.keys.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
      it = data.keys.erase(it);
    }
    *changed = true;
    return kRegOk;
  });
}

long RegDeleteValue(Hive hive, const std::string& key, const std::string& name) {
  std::string k;
  if (!NormalizeKey(key, &k) || !ValidValueName(name)) return kRegInvalidParameter;
  return ModifyHive(hive, [&](HiveData& data, bool* changed) {
    HiveKey* hk = FindKey(data, k);
    if (hk == nullptr) return kRegNotFound;
    for (auto it = hk->values.begin(); it != hk->values.end(); ++it) {
      if (detail::EqualsNoCase(it->name, name)) {
        // The erase invalidates the iterator, so the function has to return here and not continue
        // the loop.
        hk->values.erase(it);
        *changed = true;
        return kRegOk;
      }
    }
    return kRegNotFound;
  });
}

long RegQueryValue(Hive hive, const std::string& key, const std::string& name, uint32_t* type,
                   void* data, uint32_t* size) {
  // With data null the call only reports type and size. A buffer that is too small gets no bytes:
  // for a 12-byte value and *size of 8, *size becomes 12 and kRegMoreData is returned, with the
  // type already set.
  if (data != nullptr && size == nullptr) return kRegInvalidParameter;
  HiveValue v;
  long r = ReadValue(hive, key, name, &v);
  if (r != kRegOk) return r;
  if (type) *type = v.type;
  uint32_t needed = static_cast<uint32_t>(v.data.size());
  if (data != nullptr) {
    if (*size < needed) {
      *size = needed;
      return kRegMoreData;
    }
    if (needed) memcpy(data, v.data.data(), needed);
  }
  if (size) *size = needed;
  return kRegOk;
}

long RegSetValue(Hive hive, const std::string& key, const std::string& name, uint32_t type,
                 const void* data, uint32_t size) {
  std::string k;
  if (!NormalizeKey(key, &k) || !ValidValueName(name)) return kRegInvalidParameter;
  // A null pointer with size 0 is allowed and stores an empty value.
  if (data == nullptr && size != 0) return kRegInvalidParameter;
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> value(bytes, bytes + size);
  return ModifyHive(hive, [&](HiveData& hd, bool* changed) {
    // Creates the key and its parents when needed, which is why the FindKey result below is used
    // without a null check.
    AddKey(hd, k);
    HiveKey* hk = FindKey(hd, k);
    HiveValue* v = FindValue(*hk, name);
    if (v == nullptr) {
      hk->values.push_back(HiveValue{name, type, value});
    } else {
      // Type and data are both replaced, whatever the old type was; the value keeps the spelling
      // of its name from when it was first set.
      v->type = type;
      v->data = value;
    }
    *changed = true;
    return kRegOk;
  });
}

long RegGetString(Hive hive, const std::string& key, const std::string& name, std::string* out) {
  if (out == nullptr) return kRegInvalidParameter;
  HiveValue v;
  long r = ReadValue(hive, key, name, &v);
  if (r != kRegOk) return r;
  // Strings of this type are returned as stored, with no variables expanded.
  constexpr uint32_t kRegExpandSz = 2;
  if (v.type != kRegSz && v.type != kRegExpandSz) return kRegWrongType;
  std::string text(v.data.begin(), v.data.end());
  // Stored strings normally carry an ending zero, as RegSetString writes it; the text is cut at
  // the first one, and data without a zero is returned whole.
  size_t nul = text.find('\0');
  *out = nul == std::string::npos ? text : text.substr(0, nul);
  return kRegOk;
}

long RegGetDword(Hive hive, const std::string& key, const std::string& name, uint32_t* out) {
  if (out == nullptr) return kRegInvalidParameter;
  HiveValue v;
  long r = ReadValue(hive, key, name, &v);
  if (r != kRegOk) return r;
  // Both the type and the exact length are checked, since the next line reads four bytes. They are
  // stored lowest first: 01 02 00 00 gives 1 + 2 * 256 = 513.
  if (v.type != kRegDword || v.data.size() != 4) return kRegWrongType;
  *out = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (uint32_t{v.data[3]} << 24);
  return kRegOk;
}

long RegGetBinary(Hive hive, const std::string& key, const std::string& name,
                  std::vector<uint8_t>* out) {
  if (out == nullptr) return kRegInvalidParameter;
  HiveValue v;
  long r = ReadValue(hive, key, name, &v);
  if (r != kRegOk) return r;
  if (v.type != kRegBinary) return kRegWrongType;
  *out = v.data;
  return kRegOk;
}

long RegSetString(Hive hive, const std::string& key, const std::string& name,
                  const std::string& value) {
  // RegGetString stops at the first zero, so text after an inner one would be lost on reading.
  if (value.find('\0') != std::string::npos) return kRegInvalidParameter;
  // The ending zero is stored and counted: "abc" takes 4 bytes.
  return RegSetValue(hive, key, name, kRegSz, value.c_str(), static_cast<uint32_t>(value.size() + 1));
}

long RegSetDword(Hive hive, const std::string& key, const std::string& name, uint32_t value) {
  // Lowest byte first whatever the machine's own byte order, matching RegGetDword.
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return RegSetValue(hive, key, name, kRegDword, bytes, 4);
}

long RegSetBinary(Hive hive, const std::string& key, const std::string& name, const void* data,
                  uint32_t size) {
  return RegSetValue(hive, key, name, kRegBinary, data, size);
}

long RegEnumSubkeys(Hive hive, const std::string& key, std::vector<std::string>* names) {
  std::string k;
  if (names == nullptr || !NormalizeKey(key, &k)) return kRegInvalidParameter;
  names->clear();
  HiveData data;
  if (LoadHive(hive, &data) == Load::Bad || FindKey(data, k) == nullptr) return kRegNotFound;
  // For "Soft" the prefix is "soft\", so "soft\app" is listed and "soft\app\x" is skipped as
  // deeper. The root has an empty prefix, which every key matches.
  std::string prefix = k.empty() ? std::string() : detail::ToLowerAscii(k) + "\\";
  for (auto it = data.keys.lower_bound(prefix);
       it != data.keys.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
    if (it->first.size() == prefix.size()) continue;  // the key itself (root)
    if (it->first.find('\\', prefix.size()) != std::string::npos) continue;  // deeper
    // The name is cut from the path in its original spelling; the lower-case prefix gives the
    // right offset because lowering ASCII letters keeps the length. Names come out in the order of
    // their lower-case paths.
    names->push_back(it->second.path.substr(prefix.size()));
  }
  return kRegOk;
}

long RegEnumValues(Hive hive, const std::string& key, std::vector<std::string>* names) {
  std::string k;
  if (names == nullptr || !NormalizeKey(key, &k)) return kRegInvalidParameter;
  names->clear();
  HiveData data;
  if (LoadHive(hive, &data) == Load::Bad) return kRegNotFound;
  HiveKey* hk = FindKey(data, k);
  // A missing key is an error, while a key without values gives kRegOk and an empty list.
  if (hk == nullptr) return kRegNotFound;
  for (const HiveValue& v : hk->values) names->push_back(v.name);
  return kRegOk;
}

}  // namespace plat
