// The four values that select a device's network-card or wireless catalog file, and the
// per-process caches of the last choice of each.
#pragma once

#include <cstdint>
#include <string>

namespace catalog {

// Card type codes and the ROM code of the maker's cards that have a file of their own.
inline constexpr int kCardParallel1027 = 1027;
inline constexpr int kCardCode2183 = 2183;
inline constexpr char kSpecialRomCode[] = "61KQ35";

struct NicIdentity {
  std::string description;   // description text
  std::string cardText;      // leading number: the card type code
  std::string versionText;   // leading number with fraction: the MIB version; empty when absent
  uint8_t kind = 0;

  // Null texts count as empty; texts are cut to 255 characters.
  static NicIdentity FromArgs(const char* description, const char* card_text,
                              const char* version_text, int kind);
  int CardTypeCode() const;        // Parse_Number6 of the card text
  double MibVersion() const;       // 0 when the version text does not begin with a digit
  bool HasSpecialRom() const { return description.find(kSpecialRomCode) != std::string::npos; }

  bool operator==(const NicIdentity& other) const = default;
};

// The last file choice of a process (network card or wireless); read and written only under
// the catalog critical section, because every thread of the process shares it.
struct NicLookupCache {
  NicIdentity identity;
  std::string path;  // empty: nothing cached
};
NicLookupCache& ProcessNicCache();
NicLookupCache& ProcessWncCache();

}  // namespace catalog
