// What the console reads from the product key once at start, its product texts, and its own
// profile (window placement, list layout, choices) in the current user's registry.
#pragma once

#include <string>

#include "winkit/app_profile.h"

namespace fleetdesk {

// Read by CfleetdeskApp's constructor, before any window exists.
struct ProductSettings {
  int language_id = 1;             // "Language ID", 1 when it cannot be read
  std::string localization;        // "Localization"
  std::string install_dir;         // "Install Dir", or the program folder
  bool debug = false;              // "Red3_Debug.ini" in the installation folder
  bool remaining_life = false;     // "Columns"\"Toner/Ink Remaining Life" fits 4 bytes
  bool light_refresh_selected = false;  // "UseLightRefleshSelected" exists
  bool auto_firm_inspect = false;  // "AutoFirmLoadInspect" exists
  bool auto_firm_http = false;     // "AutoFirmLoadHTTP" exists
};
ProductSettings ReadProductSettings();

// The version and notice lines of About, the splash and the main frame.
struct ProductTexts {
  std::string version;
  std::string copyright;
  std::string notice[3];           // the SNMP library vendor's lines
  std::string oem;                 // not empty: an OEM edition
};
// The product key's values, each with its default when it cannot be read; without the key
// the first five take their defaults and the OEM line stays `previous_oem`.
ProductTexts ReadProductTexts(const std::string& previous_oem);
// "KDX Enable supported" equals 1.
bool ReadKdxSupported();

// A text value of the product key (or a subkey) as the console reads them: into 260
// characters; a longer value counts as missing. false when missing.
bool ReadProductText(const std::string& subkey, const std::string& name, std::string* out);

// The console's profile: HKCU "Software\Quenmar\Pelorin Professional 3", section "Settings":
// what belongs to the person (window placement, list layout, the view's choices).
// What describes the installation (the print-log format of its logs) is kept in the machine
// hive instead (jobledger/log_format_entry.h).
const winkit::AppProfile& ConsoleProfile();
inline constexpr char kSettingsSection[] = "Settings";

}  // namespace fleetdesk
