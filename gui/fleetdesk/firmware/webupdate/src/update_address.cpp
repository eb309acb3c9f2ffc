/*
 * Works out where the version list is fetched from and which local file receives it. An empty
 * string means "no answer" between the steps: the probe library is asked first, then the registry
 * setting, then the built-in address applies.
 */
#include "fleetdesk/firmware/webupdate/update_address.h"

#include <cstring>
#include <vector>

#include "common/scoped_library.h"
#include "fleetdesk/console_helpers.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace fleetdesk::webupdate {

namespace {

constexpr size_t kMaxProductTextChars = 259;

// A missing value and an empty one look the same to the caller.
std::u16string ProductText(const char* name) {
  std::string value;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, name, &value) != 0) return {};
  std::u16string text = plat::ToUtf16(value);
  if (text.size() > kMaxProductTextChars) text.resize(kMaxProductTextChars);
  return text;
}

std::string ProbedBase() {
  ScopedLibrary probe(kUpdateProbeLibrary);
  auto input = probe.Get<InputUpdateURL_fn>("InputUpdateURL");
  if (input == nullptr) return {};
  // The zeroed buffer and strnlen bound the result to 1500 bytes even when the library writes no
  // terminator.
  std::vector<char> buffer(kMaxBaseAddressBytes, '\0');
  if (input(static_cast<int>(buffer.size()), buffer.data()) != 0) return {};
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

}  // namespace

std::string UpdateBaseAddress() {
  std::string base = ProbedBase();
  if (base.empty() &&
      (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, kUpdateBaseValue, &base) != 0 ||
       base.empty())) {
    base = kBuiltInUpdateBase;
  }
  // A longer setting would be cut mid-address; the built-in one is used instead.
  return base.size() > kMaxBaseAddressBytes ? std::string(kBuiltInUpdateBase) : base;
}

std::string VersionListName(const std::string& localization) {
  // The comparison is exact, so "JPN" gets verlist.dat.
  return localization == "jpn" ? "verlistj.dat" : "verlist.dat";
}

std::string VersionListAddress(const std::string& base, const std::string& localization) {
  std::string address = base;
  if (address.empty() || address.back() != '/') address += '/';
  return address + VersionListName(localization);
}

bool MakeListDownloadFile(ListDownloadFile* out) {
  const std::string path = MakeTempFileName("qmt");
  // For example, "/tmp/qmtA1" becomes folder "/tmp/" and name "qmtA1", because the download
  // functions take the two separately.
  const size_t slash = path.rfind('/');
  if (path.empty() || slash == std::string::npos) return false;
  out->folder = path.substr(0, slash + 1);
  out->name = path.substr(slash + 1);
  return true;
}

bool ReadInstalledProduct(std::u16string* localization, std::u16string* version) {
  // Only a missing key gives false; missing values give true with empty texts, and an empty
  // version then counts as older than any listed one.
  if (!plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey)) return false;
  *localization = ProductText("Localization");
  *version = ProductText("Product Version");
  return true;
}

}  // namespace fleetdesk::webupdate
