#include "fleetdesk/product_settings.h"

#include <cstdint>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/registry.h"

namespace fleetdesk {

namespace {

using plat::Hive;

// Text values are read into buffers of 260 characters, terminator included.
constexpr uint32_t kTextBufferSize = 260;
constexpr char kDebugFile[] = "Red3_Debug.ini";

std::string Subkey(const std::string& name) {
  return name.empty() ? std::string(plat::kProductKey) : std::string(plat::kProductKey) + "\\" + name;
}

// Passing null for the data asks only for type and size, so a value counts as present whatever it
// holds, even 0.
bool ValueExists(const std::string& subkey, const std::string& name) {
  uint32_t type = 0, size = 0;
  return plat::RegQueryValue(Hive::LocalMachine, Subkey(subkey), name, &type, nullptr, &size) ==
         plat::kRegOk;
}

// A value of any type that fits into `size` bytes.
bool ValueFits(const std::string& subkey, const std::string& name, uint32_t size) {
  uint32_t type = 0, needed = 0;
  if (plat::RegQueryValue(Hive::LocalMachine, Subkey(subkey), name, &type, nullptr, &needed) !=
      plat::kRegOk) {
    return false;
  }
  return needed <= size;
}

// The program folder without its trailing separator.
std::string ProgramFolderPath() {
  std::string folder = plat::ProgramFolder();
  // The size test keeps a bare "/" whole, which would otherwise become an empty path.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

// Leaves *out untouched on failure; callers rely on this to keep the defaults they put there
// beforehand.
bool ReadProductText(const std::string& subkey, const std::string& name, std::string* out) {
  std::string value;
  if (plat::RegGetString(Hive::LocalMachine, Subkey(subkey), name, &value) != plat::kRegOk) {
    return false;
  }
  // The extra 1 is the terminator: 259 characters make 260 and pass, while 260 characters make 261
  // and are refused rather than cut.
  if (value.size() + 1 > kTextBufferSize) return false;
  *out = value;
  return true;
}

ProductSettings ReadProductSettings() {
  ProductSettings s;
  if (plat::RegKeyExists(Hive::LocalMachine, plat::kProductKey)) {
    uint32_t language = 0;
    if (plat::RegGetDword(Hive::LocalMachine, plat::kProductKey, "Language ID", &language) ==
        plat::kRegOk) {
      s.language_id = static_cast<int>(language);
    }
    ReadProductText("", "Localization", &s.localization);
    ReadProductText("", "Install Dir", &s.install_dir);
    s.light_refresh_selected = ValueExists("", "UseLightRefleshSelected");
    s.auto_firm_inspect = ValueExists("", "AutoFirmLoadInspect");
    s.auto_firm_http = ValueExists("", "AutoFirmLoadHTTP");
  }
  // Only presence and a size of at most four bytes count here; the stored number is not looked at.
  s.remaining_life = ValueFits("Columns", "Toner/Ink Remaining Life", 4);
  // Without an installation folder the file is looked for in the root folder.
  const std::string folder = plat::NativePath(s.install_dir);
  s.debug = plat::FileExists((folder.empty() ? std::string("/") : folder + "/") + kDebugFile);
  // The fallback comes after the debug check, so the program folder is never searched for the
  // debug file.
  if (s.install_dir.empty()) s.install_dir = ProgramFolderPath();
  return s;
}

ProductTexts ReadProductTexts(const std::string& previous_oem) {
  ProductTexts t;
  t.version = "3.00.0000";
  t.copyright = "Copyright (C) Quenmar Corporation. All rights reserved.";
  t.notice[0] = "SNMP engine: Copyright (C) Tessaline Networks.";
  t.notice[1] = "Parts of the SNMP engine are licensed from Tessaline.";
  t.notice[2] = "All other trademarks belong to their owners.";
  // The caller's earlier OEM text survives only when the product key is missing.
  t.oem = previous_oem;
  if (!plat::RegKeyExists(Hive::LocalMachine, plat::kProductKey)) return t;
  ReadProductText("", "Product Version", &t.version);
  ReadProductText("", "Copyright Quenmar", &t.copyright);
  ReadProductText("", "Copyright mg1", &t.notice[0]);
  ReadProductText("", "Copyright mg2", &t.notice[1]);
  ReadProductText("", "Copyright mg3", &t.notice[2]);
  // Once the key exists the earlier text must go, so that a missing OEM value gives an empty text
  // and not a stale one.
  t.oem.clear();
  ReadProductText("", "Copyright OEM", &t.oem);
  return t;
}

bool ReadKdxSupported() {
  uint32_t value = 0;
  return plat::RegGetDword(Hive::LocalMachine, plat::kProductKey, "KDX Enable supported",
                           &value) == plat::kRegOk &&
         value == 1;
}

// The static is built on the first call and shared by all later ones, so callers may keep the
// reference.
const winkit::AppProfile& ConsoleProfile() {
  static const winkit::AppProfile profile(plat::kProductKey);
  return profile;
}

}  // namespace fleetdesk
