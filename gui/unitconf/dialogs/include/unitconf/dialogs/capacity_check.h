// The user capacity check of several devices: before a guard dialog closes with OK, every
// open device is asked over SNMP how many users (and, in the third generation, restricted-
// function entries) it holds; each device too small for what is being sent gives a warning
// line. A device that answers no access mode fails the check, and the configurator closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"

namespace unitconf {

class UserCapacityCheck {
 public:
  // The open devices: their records and identifiers (parallel lists, the document's).
  UserCapacityCheck(const std::vector<DeviceRecord>& records, const std::vector<std::u16string>& device_ids);

  // Second generation (and the first, with its own count item): one line per device whose
  // capacity v is at most `highest_used_row` (0-based). False when a device answered nothing.
  bool CheckUsers(uint32_t user_count_item, int32_t highest_used_row, std::u16string* text);
  // Third generation: first the user capacity of every device, then the entry capacity of
  // every device with the lines of the users whose entry lies beyond it.
  bool CheckUsersAndEntries(uint32_t user_count_item, uint32_t entry_count_item, int32_t entries,
                            int32_t highest_used_user_row, const std::vector<int32_t>& user_entries,
                            std::u16string* text);

  // The user capacity of each device as the last check asked it (0 for one not asked).
  const std::vector<int32_t>& UserCapacities() const { return userCapacities_; }

 private:
  enum class Asked { kAnswered, kNoAnswer, kNoOid };
  Asked AskCapacity(size_t device, const std::string& oid, int32_t* capacity);
  std::u16string DeviceName(size_t device) const;

  const std::vector<DeviceRecord>& records_;
  const std::vector<std::u16string>& ids_;
  int32_t networkSetting_;
  std::vector<int32_t> userCapacities_;
};

// How a guard dialog ends after its check (both generations): on failure "MES000010101",
// then, while the main window exists, "PRO000100037" and its close request; false (the
// dialog ends cancelled). On success a non-empty text shows in dialog 184 in `warn_mode`;
// true.
bool FinishCapacityCheck(bool ok, const std::u16string& text, int32_t warn_mode);

}  // namespace unitconf
