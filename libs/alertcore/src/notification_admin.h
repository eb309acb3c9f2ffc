// NotificationAdmin: one notification recipient (an administrator) with its settings and the
// remembered state of every device it watches (DeviceStatusRecord). Its ".not" file is the
// only place where device state survives from one check to the next (admin_file.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace alertcore {

inline constexpr int kKindCount = 15;       // status kinds 1..15
inline constexpr int kColourCount = 4;      // black, cyan, magenta, yellow
inline constexpr int kNoGroup = -1;
inline constexpr int kNoLevel = -1;
inline constexpr size_t kMaxNameLength = 255;
inline constexpr size_t kMaxFieldLength = 255;    // filter name, mail address
inline constexpr char kAllDevices[] = "All Devices";

// One watched condition: clear (not notified, first seen 0), seen, notified.
struct ConditionEntry {
  bool notified = false;
  int32_t firstSeen = 0;   // seconds of the device list's time stamp; 0 = not seen
  void Clear() {
    notified = false;
    firstSeen = 0;
  }
};

struct DrumEntry : ConditionEntry {
  int32_t pending = 0;     // drum-once option: mails still to be resolved
};

struct DeviceStatusRecord {
  std::string key;                                   // the device's DeviceKey (or DeviceId)
  std::array<ConditionEntry, kKindCount + 1> kinds;  // [k] for status kind k; [0] unused
  int32_t currentGroup = kNoGroup;                   // set by each check, not stored
  std::string currentMessageId;
  std::array<int32_t, kColourCount> storedLevels{kNoLevel, kNoLevel, kNoLevel, kNoLevel};
  // [0]: conditions of consumable states 2, 5, 7 (kind 3); [1]: states 3, 6 (kind 4).
  std::array<std::array<ConditionEntry, kColourCount>, 2> consumables;
  std::array<DrumEntry, kColourCount> drums;
  bool laserNotified = false;
  bool fuserNotified = false;
};

// The settings of one status kind.
struct KindSetting {
  bool notify = true;        // NotificationType
  int32_t waitMinutes = 0;   // WaitTime
  bool sendOnce = true;      // SendForOnce
};

struct NotificationAdmin {
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
  std::string name;
  std::string filePath;      // where the file was read from, or folder + name + ".not"
  std::string folder;        // the notification folder, with a trailing '/'
  std::string filterName;    // "All Devices" or empty: the whole device list
  std::string mailAddress;
  int32_t language = 1;
  bool sendMailMode = true;
  bool notificationUrl = true;
  bool restorationMail = true;
  bool noSleepRestoration = true;
  bool deleteDeviceNotification = false;
  bool ignoreErrors = false;
  std::vector<std::string> ignoredErrors;
  std::array<KindSetting, kKindCount + 1> kinds;     // [k] for status kind k; [0] unused
  std::vector<DeviceStatusRecord> devices;

  bool WatchesWholeList() const { return filterName.empty() || filterName == kAllDevices; }
  bool MailsOn() const { return sendMailMode && !mailAddress.empty(); }
};

// A text cut to at most n characters.
inline std::string Cut(const std::string& text, size_t n) { return text.substr(0, n); }

// The ignored-error patterns of a text: separated by commas or line ends, empty ones left out.
std::vector<std::string> SplitPatterns(const std::string& text);

// The patterns joined with "," within size bytes (terminator included): a pattern is added
// only while the text so far, the pattern and its comma fit; the last comma is removed.
std::string JoinPatterns(const std::vector<std::string>& patterns, size_t size);

}  // namespace alertcore
