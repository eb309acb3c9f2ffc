// The installation's settings of the notification manager in the registry (product key and
// its subkey "Notification"), read once per settings object.
#pragma once

#include <cstdint>
#include <string>

namespace alertcore {

inline constexpr int32_t kThresholdOff = -1;

struct RegistrySettings {
  bool replaceCountCheck = true;    // product key "Replace_Count_Check" is not "FALSE"
  int32_t languageOverride = 0;     // "LanguageId" 1..12 (catalog-checked), else 0
  int32_t laserThreshold = kThresholdOff;   // hundredths of a percent, 0..10000
  int32_t fuserThreshold = kThresholdOff;
  bool drumOnce = false;            // "SendReplaceDrumOnceForAllColor" exists
  bool addTitleSerial = false;      // "AddTitleSerial" exists
  std::string defaultSender;        // "Default Sender Address"; empty without it
};

RegistrySettings ReadRegistrySettings();

// Only the two values composition needs on its own.
bool ReadAddTitleSerial();
bool ReadDrumOnce();

// "Pelorin Ver." + the product key's "Product Version" ("3.00.0000" without it).
std::string MailerText();

// The registry's "LanguageId" when it is a DWORD 1..12: that language, or 1 when the message
// catalog has no texts for it. 0 without a usable value.
int32_t ReadLanguageOverride();

}  // namespace alertcore
