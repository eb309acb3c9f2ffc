// The published version list of program updates ("verlist.dat", or "verlistj.dat" for a
// Japanese installation): which line counts for this installation, its version and its
// update file, and how the update's address is made from the base address.
//
// A line counts when it holds the installation's "Localization" text anywhere (an empty text
// matches every line) and at least three commas. The version is the fourth field; the file
// name is what follows the last comma once one trailing comma is dropped. Versions compare
// field by field as numbers, so 3.10 is newer than 3.9 and 3.9a newer than 3.9.
#pragma once

#include <string>
#include <string_view>

namespace fleetdesk::webupdate {

inline constexpr size_t kMaxUpdateAddressBytes = 1500;
inline constexpr size_t kMaxListLineBytes = 4096;
inline constexpr size_t kMaxListBytes = 1 << 20;

// < 0 when listed is older than installed, 0 when equal, > 0 when newer. Fields are split at
// "."; each compares by its leading number (any length), then by the rest as text (UTF-16
// code units). A missing field counts as 0. An empty installed version is older than any
// listed one.
int CompareVersions(std::u16string_view listed, std::u16string_view installed);

struct VersionLine {
  std::string version;
  std::string file_name;
};
// false when the line does not count (fewer than three commas, or without the language text).
bool ParseVersionLine(std::string_view line, std::string_view localization, VersionLine* out);

// Letters, digits, ".", "-" and "_", not empty and not starting with ".": a name that cannot
// point at another host or folder.
bool IsPlainUpdateFileName(std::string_view name);

// base + exactly one "/" + name; empty when the result is longer than 1500 bytes.
std::string JoinUpdateAddress(std::string_view base, std::string_view name);

// Reads the list at path (at most 1 MiB, lines of at most 4096 bytes, longer ones skipped)
// and finds the first counting line whose version is newer than installed and whose file
// name is plain. 0 and the update's address, or -1 when none is found or the file cannot
// be read.
int FindUpdateInList(const std::string& path, std::string_view localization,
                     std::u16string_view installed, std::string_view base, std::string* address);

}  // namespace fleetdesk::webupdate
