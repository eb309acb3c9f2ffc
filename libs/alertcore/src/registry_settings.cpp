/*
 * Reads the notification values from two local machine keys, the product key and its subkey, and
 * falls back to a default where a value is missing or out of range, so callers see no error.
 * Flags, thresholds and the language each have their own rule for what is usable. Nothing is
 * cached here: each call asks the registry again.
 */
#include "registry_settings.h"

#include "common/message_manager.h"
#include "platform/registry.h"

namespace alertcore {
namespace {

constexpr char kNotificationSubkey[] = "Notification";
constexpr uint32_t kMaxFlagValueBytes = 4;
constexpr uint32_t kMaxLifeThreshold = 10000;

std::string NotificationKey() { return std::string(plat::kProductKey) + "\\" + kNotificationSubkey; }

// A flag value counts by its mere presence (any type), when it holds at most 4 bytes.
bool FlagPresent(const char* name) {
  uint32_t type = 0, size = 0;
  // The null data pointer asks for type and size only, so a DWORD 0 switches the flag on just as 1
  // does; only deleting the value switches it off.
  return plat::RegQueryValue(plat::Hive::LocalMachine, NotificationKey(), name, &type, nullptr,
                             &size) == plat::kRegOk &&
         size <= kMaxFlagValueBytes;
}

// A value above the limit is not clamped: 10000 is kept, 10001 gives kThresholdOff. 0 is a real
// threshold and differs from off.
int32_t ReadThreshold(const char* name) {
  uint32_t value = 0;
  if (plat::RegGetDword(plat::Hive::LocalMachine, NotificationKey(), name, &value) != plat::kRegOk ||
      value > kMaxLifeThreshold)
    return kThresholdOff;
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t ReadLanguageOverride() {
  uint32_t language = 0;
  if (plat::RegGetDword(plat::Hive::LocalMachine, NotificationKey(), "LanguageId", &language) !=
          plat::kRegOk ||
      language < 1 || language > 12)
    return 0;
  int size = 0;
  if (MessageManager_GetLanguageInfoSize(static_cast<int>(language), &size) != 0 || size <= 0)
    return 1;
  return static_cast<int32_t>(language);
}

bool ReadAddTitleSerial() { return FlagPresent("AddTitleSerial"); }

bool ReadDrumOnce() { return FlagPresent("SendReplaceDrumOnceForAllColor"); }

RegistrySettings ReadRegistrySettings() {
  RegistrySettings settings;
  std::string check;
  // Only the exact text "FALSE" switches the check off; "false", "0" or a missing value leaves it
  // on.
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, "Replace_Count_Check",
                         &check) == plat::kRegOk &&
      check == "FALSE")
    settings.replaceCountCheck = false;
  settings.languageOverride = ReadLanguageOverride();
  settings.laserThreshold = ReadThreshold("SendLaserRemainingLife");
  settings.fuserThreshold = ReadThreshold("SendFuserRemainingLife");
  settings.drumOnce = ReadDrumOnce();
  settings.addTitleSerial = ReadAddTitleSerial();
  plat::RegGetString(plat::Hive::LocalMachine, NotificationKey(), "Default Sender Address",
                     &settings.defaultSender);
  return settings;
}

std::string MailerText() {
  std::string version;
  if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, "Product Version",
                         &version) != plat::kRegOk)
    version = "3.00.0000";
  // The text becomes a mail header: nothing but printable characters.
  std::string printable;
  // The cast keeps bytes from 0x80 up, which would compare as negative where char is signed. CR
  // and LF are dropped, so the text stays on one header line.
  for (char c : version)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) printable += c;
  return "Pelorin Ver." + printable;
}

}  // namespace alertcore
