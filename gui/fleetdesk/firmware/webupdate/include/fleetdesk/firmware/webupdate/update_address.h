// Where the version list of program updates comes from and where it goes locally.
//
// The base address is the installation's setting "Update_URL" of the product key (at most
// 1500 bytes; the built-in https address without it), unless the outside library
// "updateprobe" is present and its InputUpdateURL answers 0 with another one.
#pragma once

#include <string>

namespace fleetdesk::webupdate {

inline constexpr char kBuiltInUpdateBase[] = "https://update.quenmar.example/pelorin3";
inline constexpr char kUpdateBaseValue[] = "Update_URL";
inline constexpr char kUpdateProbeLibrary[] = "updateprobe.dll";
inline constexpr size_t kMaxBaseAddressBytes = 1500;

// InputUpdateURL(size, buffer): 0 when the buffer holds an address.
using InputUpdateURL_fn = int (*)(int size, char* buffer);

std::string UpdateBaseAddress();

// "verlistj.dat" for exactly "jpn", else "verlist.dat".
std::string VersionListName(const std::string& localization);
// base + "/" (unless it ends with one) + the list's name.
std::string VersionListAddress(const std::string& base, const std::string& localization);

// The local file of one download: a new empty file with the prefix "qmt" in the temporary
// folder, readable by its owner only. The download goes to that folder under that name.
struct ListDownloadFile {
  std::string folder;      // with its trailing "/"
  std::string name;
  std::string Path() const { return folder + name; }
};
// false when no temporary file could be made.
bool MakeListDownloadFile(ListDownloadFile* out);

// "Localization" and "Product Version" of the product key (each at most 259 characters;
// empty when missing); false when the key cannot be opened.
bool ReadInstalledProduct(std::u16string* localization, std::u16string* version);

}  // namespace fleetdesk::webupdate
