// The condition rules: for one device of one administrator, which notification mails are due,
// comparing the device's remembered state with what the check just read. The rules do no
// input or output; the check composes and queues each request and saves the records after.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "device_reading.h"
#include "notification_admin.h"

namespace alertcore {

enum MailMode : int32_t { kOccurrence = 1, kResolution = 2 };
enum MailSubkind : int32_t {
  kConsumableLow = 0,     // consumable of kind 3
  kConsumableEmpty = 1,   // consumable of kind 4
  kDrum = 2,
  kStatusKind = 3,
  kLaserUnit = 4,
  kFuserUnit = 5,
};
inline constexpr int kKindConsumableLow = 3;
inline constexpr int kKindConsumableEmpty = 4;
inline constexpr int kKindDrum = 5;
inline constexpr int kKindUnitLife = 6;
inline constexpr int32_t kNoColour = -1;

struct MailRequest {
  int32_t mode = kOccurrence;
  int32_t kind = 0;
  int32_t subkind = kStatusKind;
  int32_t colour = kNoColour;
  const char* colourText = nullptr;   // " (BK)", " (C)", " (M)", " (Y)" or none
  int32_t extra = 0;                  // remaining life of a laser or fuser request
  bool operator==(const MailRequest&) const = default;
};

struct RuleSettings {
  bool restorationMail = true;
  const std::array<KindSetting, kKindCount + 1>* kinds = nullptr;
  bool replaceCountCheck = true;
  bool drumOnce = false;    // the check has set SendForOnce of kind 5 for the run
};

// The colour text of a colour 0..3; none for other values.
const char* ColourText(int colour);

// True when a condition first seen at first_seen has lasted wait_minutes at check_time
// (signed 32-bit arithmetic, as stored).
bool IsRipe(int32_t check_time, int32_t first_seen, int32_t wait_minutes);

// The mail requests of one device in the order of the rules; the record is updated.
std::vector<MailRequest> EvaluateRules(DeviceStatusRecord* record, const DeviceReading& reading,
                                       const RuleSettings& settings, int32_t check_time);

// Updates the record after a requested mail was sent.
void ApplySentMail(DeviceStatusRecord* record, const std::array<KindSetting, kKindCount + 1>& kinds,
                   int32_t mode, int32_t kind, int32_t subkind, int32_t colour, int32_t time);

}  // namespace alertcore
