/*
 * Merges a decoded poll into the record already held for a device and stores the outcome in one of
 * three places: the caller's list copy, a single record, or the working list on disk. A merge
 * first updates presence, kind and check state, then judges the address. An unconfigured device is
 * cut down to its identity, a silent one keeps its old data, and an answering one takes the fresh
 * numbers and those texts whose positions were answered. After a merge without a reset into either
 * list, the print log manager is told when the device no longer has the serial number or address
 * the caller knew.
 */
#include "record_merge.h"

#include <cstring>
#include <ctime>

#include "catalog_link.h"
#include "common/codepage_map.h"
#include "common/flag_array.h"
#include "jobledger_link.h"
#include "list_copy_index.h"
#include "list_lock.h"
#include "list_reader.h"
#include "list_share_state.h"
#include "status_text.h"
#include "working_list_session.h"

namespace {

constexpr int kPosSerial = 0;
constexpr int kPosMac = 1;
constexpr int kPosAddress = 2;
constexpr int kPosSupplies = 127;

bool IsZeroMac(const uint8_t* mac) {
  static const uint8_t kZero[6] = {};
  return std::memcmp(mac, kZero, 6) == 0;
}

// Only this one error code protects a stored value; a position that failed with another code still
// lets the fresh field through.
bool NoAnswer(const PollView& poll, int p) { return poll.Error(p) == POLL_NO_ANSWER; }

// Field is deduced as the whole array type, so both sides must have the same size and the full
// slot is copied, including the bytes after the text.
template <class Field>
void TakeUnlessNoAnswer(const PollView& poll, int p, const Field& fresh, Field* stored) {
  if (!NoAnswer(poll, p)) std::memcpy(stored, &fresh, sizeof fresh);
}

// The unconfigured test over an address and the stored reference. -1 for an address with
// fewer than four parts.
int JudgeUnconfigured(const char* ip, const char* ipx, uint8_t kind, const DeviceRecord& stored,
                      bool* unconfigured) {
  // One byte longer than the 16 copied, so the text stays terminated even when the slot is full.
  char ip_text[17] = {};
  std::strncpy(ip_text, ip, 16);
  bool default_address = false;
  bool link_local = false;
  int result = CheckUnconfigured(ip_text, ipx, kind, stored.useLocalAddress,
                                 stored.referenceAddress, &default_address, &link_local);
  *unconfigured = default_address || link_local;
  return result < 0 ? -1 : 0;
}

// Whatever is not copied back ends as zero, the serial number and the texts included. MergeRecord
// has already updated present, answered, checked and deviceKind, so the kept copy carries their
// new values.
void ResetToIdentity(const DeviceRecord& fresh, const PollView& poll, DeviceRecord* stored) {
  DeviceRecord kept = *stored;
  std::memset(stored, 0, sizeof *stored);
  stored->recordNumber = kept.recordNumber;
  stored->present = kept.present;
  stored->answered = kept.answered;
  stored->deviceKind = kept.deviceKind;
  stored->referenceAddress = kept.referenceAddress;
  stored->useLocalAddress = kept.useLocalAddress;
  stored->checked = kept.checked;
  const uint8_t* mac = NoAnswer(poll, kPosMac) ? kept.macAddress : fresh.macAddress;
  // An all-zero MAC would make the device unfindable; it keeps the one it had.
  std::memcpy(stored->macAddress, IsZeroMac(mac) ? kept.macAddress : mac, 6);
  // Byte 15 stays zero from the clearing above and terminates the address.
  std::memcpy(stored->ipAddress, fresh.ipAddress, 15);
  stored->secondAccess = fresh.secondAccess != kAccessNone ? fresh.secondAccess : kept.secondAccess;
  stored->readAccess = fresh.readAccess;
  stored->itemValue533 = fresh.itemValue533;
  // The clearing left zeros here, which would read as levels instead of as levels not reported.
  for (int32_t& level : stored->supplyLevels) level = kSupplyNotReported;
}

// The supply states of the maker's devices from the supply entries of position 127.
// Returns the number of second-set entries (the level of the status text).
int FillSupplyStates(const PollView& poll, DeviceRecord* stored) {
  // Cleared before the answer is looked at, so a poll without position 127 leaves no old states
  // behind.
  std::memset(stored->supplyStates, 0, sizeof stored->supplyStates);
  if (NoAnswer(poll, kPosSupplies)) return 0;
  std::string_view data = poll.Value(kPosSupplies);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data.data());
  int second_set = 0;
  size_t at = 0;
  // An entry is type, flag, byte count and then a value with the high byte first; 0xFF in the type
  // place ends the list. The bytes 50, 1, 2, 0x01, 0x2C store 300 at kSupplyFirstBlack + 1.
  while (at + 3 <= data.size() && bytes[at] != 0xFF) {
    uint8_t type = bytes[at];
    uint8_t flag = bytes[at + 1];
    uint8_t count = bytes[at + 2];
    at += 3;
    // An entry whose value would run past the data is dropped, together with the rest; this also
    // keeps the loop below within the answer.
    if (at + count > data.size()) break;
    if (flag == 1) {
      int32_t value = 0;
      for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + i];
      if (type >= 49 && type <= 52) {
        stored->supplyStates[kSupplyFirstBlack + (type - 49)] = value;
      } else if (type == 99 || type == 127) {
        stored->supplyStates[kSupplySecondBlack] = value;
        ++second_set;
      } else if (type >= 118 && type <= 120) {
        // Types 118 to 120 follow the second black at offsets 1 to 3, as 117 is subtracted and not
        // 118.
        stored->supplyStates[kSupplySecondBlack + (type - 117)] = value;
        ++second_set;
      }
    }
    // Entries with another flag or an unlisted type are stepped over by their length, so the next
    // one is still found.
    at += count;
  }
  return second_set;
}

bool TextsAreUtf8(DeviceRecord* record) {
  FlagArray flags(record->utf8Flags, 30);
  int32_t slot = record->charsetSlot;
  // Slots count from 1 and flags from 0: slot 1 reads flag 0 and slot 30 reads flag 29. The range
  // test comes first, so a slot outside it means not UTF-8.
  return slot >= 1 && slot <= 30 && flags.Get(slot - 1);
}

template <size_t N>
void MapThroughCodePage(char (&slot)[N]) {
  for (size_t i = 0; i < N && slot[i] != '\0'; ++i) {
    // Starts as the character itself, so it stays unchanged if the conversion writes nothing.
    uint8_t mapped = static_cast<uint8_t>(slot[i]);
    Convert_CharByCodePage(static_cast<uint8_t>(slot[i]), &mapped);
    slot[i] = static_cast<char>(mapped);
  }
}

// No position is checked here: whatever fresh holds replaces the stored number, even where the
// poll got no answer.
void TakeNumbers(const DeviceRecord& fresh, DeviceRecord* stored) {
  stored->statusCode = fresh.statusCode;
  stored->itemValue20017 = fresh.itemValue20017;
  stored->itemValue5002 = fresh.itemValue5002;
  stored->itemValue5003 = fresh.itemValue5003;
  stored->itemValue5163 = fresh.itemValue5163;
  stored->itemValue5164 = fresh.itemValue5164;
  stored->itemValue414 = fresh.itemValue414;
  stored->itemValue5131 = fresh.itemValue5131;
  std::memcpy(stored->settingBytes, fresh.settingBytes, sizeof stored->settingBytes);
  stored->itemValue5019 = fresh.itemValue5019;
  stored->memorySize = fresh.memorySize;
  stored->itemValue5130 = fresh.itemValue5130;
  std::memcpy(stored->itemShorts, fresh.itemShorts, sizeof stored->itemShorts);
  std::memcpy(stored->utf8Flags, fresh.utf8Flags, sizeof stored->utf8Flags);
  stored->charsetSlot = fresh.charsetSlot;
  stored->itemValue533 = fresh.itemValue533;
}

// A text is kept when none of the positions that feed it was answered: a device that
// gives its firmware only through position 142, say, must not lose it because position 10
// went unanswered.
bool NoAnswerAt(const PollView& poll, std::initializer_list<int> positions) {
  for (int p : positions) {
    if (!NoAnswer(poll, p)) return false;
  }
  return true;
}

template <class Field>
void TakeUnlessNoAnswerAt(const PollView& poll, std::initializer_list<int> positions,
                          const Field& fresh, Field* stored) {
  if (!NoAnswerAt(poll, positions)) std::memcpy(stored, &fresh, sizeof fresh);
}

// One answered position of a group is enough to take the fresh text, even an empty one. An answer
// at position 8 alone, for example, refreshes nicText, descriptionText and firmwareVersion.
void TakeTexts(const DeviceRecord& fresh, const PollView& poll, DeviceRecord* stored) {
  TakeUnlessNoAnswerAt(poll, {3, 26}, fresh.nodeName, &stored->nodeName);
  TakeUnlessNoAnswerAt(poll, {4, 27, 8}, fresh.nicText, &stored->nicText);
  TakeUnlessNoAnswerAt(poll, {5, 21, 20, 18, 19}, fresh.statusText, &stored->statusText);
  TakeUnlessNoAnswerAt(poll, {6, 22}, fresh.statusDetail, &stored->statusDetail);
  TakeUnlessNoAnswerAt(poll, {7, 23, 24, 25}, fresh.modelName, &stored->modelName);
  TakeUnlessNoAnswer(poll, 8, fresh.descriptionText, &stored->descriptionText);
  TakeUnlessNoAnswer(poll, 9, fresh.itemText16, &stored->itemText16);
  TakeUnlessNoAnswerAt(poll, {10, 28, 142, 8}, fresh.firmwareVersion, &stored->firmwareVersion);
  TakeUnlessNoAnswer(poll, 11, fresh.itemText5018, &stored->itemText5018);
  TakeUnlessNoAnswerAt(poll, {12, 13}, fresh.itemText82, &stored->itemText82);
  TakeUnlessNoAnswer(poll, 14, fresh.itemText5004, &stored->itemText5004);
  TakeUnlessNoAnswer(poll, 34, fresh.supportPage, &stored->supportPage);
  TakeUnlessNoAnswer(poll, 38, fresh.itemOctets5026, &stored->itemOctets5026);
  TakeUnlessNoAnswer(poll, 42, fresh.capabilities, &stored->capabilities);
  TakeUnlessNoAnswer(poll, 127, fresh.supplyLevels, &stored->supplyLevels);
}

void StampUpdateTime(DeviceRecord* stored) {
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // The values stay as the C library counts them: March is month 2, and the year counts from 1900.
  int32_t* t = stored->updateTime;
  t[0] = local.tm_sec;
  t[1] = local.tm_min;
  t[2] = local.tm_hour;
  t[3] = local.tm_mday;
  t[4] = local.tm_mon;
  t[5] = local.tm_year;
  t[6] = local.tm_wday;
  t[7] = local.tm_yday;
  t[8] = local.tm_isdst;
}

// fresh is taken by value because the status texts in it may be rewritten before they are copied
// on. An empty serial number or address, or an all-zero MAC, never replaces the stored one, even
// when its position was answered.
void MergeAnswering(DeviceRecord fresh, const PollView& poll, DeviceRecord* stored) {
  if (!NoAnswer(poll, kPosSerial) && fresh.serialNumber[0] != '\0') {
    std::memcpy(stored->serialNumber, fresh.serialNumber, 15);
    stored->serialNumber[15] = '\0';
  }
  if (!NoAnswer(poll, kPosMac) && !IsZeroMac(fresh.macAddress)) {
    std::memcpy(stored->macAddress, fresh.macAddress, 6);
  }
  if (!NoAnswer(poll, kPosAddress) && fresh.ipAddress[0] != '\0') {
    std::memcpy(stored->ipAddress, fresh.ipAddress, 15);
    stored->ipAddress[15] = '\0';
    // A poll never learns the second access kind (the configurator sets it); a fresh
    // record built without the caller's copy must not wipe it.
    if (fresh.secondAccess != kAccessNone) stored->secondAccess = fresh.secondAccess;
    stored->readAccess = fresh.readAccess;
  }
  TakeNumbers(fresh, stored);
  if (stored->deviceKind == kKindMaker) {
    // Runs before the copy below, so that the status text is built from a record that already has
    // the new supply states.
    int level = FillSupplyStates(poll, stored);
    // The status text is built from the record as this merge leaves it: on the first check
    // of a device its model is only in the fresh record, and the catalog that names the
    // device's error table must see it then as at every later check, so that the Status
    // column shows one text whichever check wrote it.
    DeviceRecord merged = *stored;
    TakeTexts(fresh, poll, &merged);
    char built[256] = {};
    if (BuildStatusText(&merged, -1, built, sizeof built, level)) {
      // The built text goes into fresh, not into stored, so it passes through TakeTexts below and
      // is kept only if one of the status text positions was answered.
      std::memcpy(fresh.statusText, built, sizeof fresh.statusText);
      std::memset(fresh.statusDetail, 0, sizeof fresh.statusDetail);
    } else if (!TextsAreUtf8(&fresh)) {
      MapThroughCodePage(fresh.statusText);
      MapThroughCodePage(fresh.statusDetail);
    }
  }
  // Must follow the status text step, which changes the fields copied here.
  TakeTexts(fresh, poll, stored);
  StampUpdateTime(stored);
}

// The print log manager follows a device whose serial number or address changed.
void NotifyIdentityChange(const DeviceRecord& fresh, const PollView& poll,
                          const DeviceRecord& merged, const WriteBackTarget& target) {
  // All three identity positions must have been answered with usable values, or a gap in one poll
  // could pass for a changed device.
  if (NoAnswer(poll, kPosSerial) || NoAnswer(poll, kPosMac) || NoAnswer(poll, kPosAddress)) return;
  if (fresh.serialNumber[0] == '\0' || IsZeroMac(fresh.macAddress) || fresh.ipAddress[0] == '\0') {
    return;
  }
  if (target.caller_serial == nullptr || target.caller_ip == nullptr) return;
  // The comparison is with the identity the caller had, not with the record before the merge, and
  // covers the 15 characters a merge copies.
  bool same = strncmp(merged.serialNumber, target.caller_serial, 15) == 0 &&
              strncmp(merged.ipAddress, target.caller_ip, 15) == 0;
  if (same) return;
  char device_id[kDeviceIdLength + 1];
  RecordDeviceId(merged, device_id);
  char ip[sizeof merged.ipAddress + 1];
  char ipx[sizeof merged.ipxAddress + 1];
  CopySlotText(merged.ipAddress, ip);
  CopySlotText(merged.ipxAddress, ipx);
  NotifyLogDeviceChange(merged, device_id, ip, ipx);
}

int WriteBackToListCopy(const DeviceRecord& fresh, const PollView& poll,
                        const WriteBackTarget& target) {
  int result = 0;
  // Goes through the records of this MAC until one merges with result 0. If the first gives -1 and
  // the second 0, both entries have been changed and the call returns 0; no match at all also
  // gives 0.
  for (int32_t i : FindInListCopy(target.list, *target.list_count, fresh.macAddress)) {
    DeviceRecord* entry = &target.list[i];
    MergeOutcome outcome = MergeRecord(fresh, poll, entry);
    MarkWorkingListChanged();
    if (outcome.result == -1) {
      result = -1;
      continue;  // another record of the same MAC may merge cleanly
    }
    result = outcome.result;
    if (!outcome.reset) NotifyIdentityChange(fresh, poll, *entry, target);
    break;
  }
  return result;
}

int WriteBackToWorkingList(const DeviceRecord& fresh, const PollView& poll,
                           const WriteBackTarget& target) {
  DeviceRecord merged;
  bool notify = false;
  int result = 0;
  {
    // Declared before the session, so it is released after the session has been closed.
    ListWriterLock lock;
    if (!lock.held()) return -1;
    WorkingListSession list;
    if (!list.ok()) return -1;
    DeviceRecord record;
    uint32_t position = 0;
    if (list.FindFirstByMac(fresh.macAddress, &position, &record)) {
      MergeOutcome outcome = MergeRecord(fresh, poll, &record);
      result = outcome.result;
      // The record is written even when the merge gave -1, since its presence and check state have
      // changed by then.
      if (!list.Write(position, record)) result = -1;
      MarkWorkingListChanged();
      merged = record;
      notify = !outcome.reset;
    }
  }
  // Called once the block above has released the writer lock, from a copy of the record, so other
  // writers do not wait for the log manager.
  if (notify) NotifyIdentityChange(fresh, poll, merged, target);
  return result;
}

}  // namespace

MergeOutcome MergeRecord(const DeviceRecord& fresh, const PollView& poll, DeviceRecord* stored) {
  MergeOutcome outcome;
  stored->present = 1;
  // An unknown kind keeps the one already stored.
  if (fresh.deviceKind != kKindUnknown) stored->deviceKind = fresh.deviceKind;
  stored->answered = fresh.answered;
  stored->checked = fresh.checked;

  bool unconfigured = false;
  if (fresh.answered && !NoAnswer(poll, kPosAddress) && fresh.ipAddress[0] != '\0') {
    // A device with an IPX address is never judged unconfigured.
    const char* ipx = (fresh.ipxAddress[0] == '\0' && stored->ipxAddress[0] == '\0') ? "" : "x";
    // A result of -1 does not stop the merge: unless the address is judged unconfigured, the
    // fields below are still taken.
    if (JudgeUnconfigured(fresh.ipAddress, ipx, fresh.deviceKind, *stored, &unconfigured) != 0) {
      outcome.result = -1;
    }
  } else if (!fresh.answered && stored->ipAddress[0] != '\0') {
    char ipx[sizeof stored->ipxAddress + 1];
    CopySlotText(stored->ipxAddress, ipx);
    if (JudgeUnconfigured(stored->ipAddress, ipx, stored->deviceKind, *stored, &unconfigured) != 0) {
      outcome.result = -1;
    }
  }
  if (unconfigured) {
    ResetToIdentity(fresh, poll, stored);
    outcome.reset = true;
    return outcome;
  }
  // Without an answer the texts and numbers stay as they were. A record that has no address either
  // is reported as reset, though nothing was cleared.
  if (!fresh.answered) {
    if (stored->ipAddress[0] == '\0') outcome.reset = true;
    return outcome;
  }
  MergeAnswering(fresh, poll, stored);
  return outcome;
}

int WriteBack(const DeviceRecord& fresh, const PollView& poll, const WriteBackTarget& target) {
  // With a list given, only the matching entries in it are merged; current itself is not touched.
  if (target.current != nullptr && target.list != nullptr && target.list_count != nullptr) {
    return WriteBackToListCopy(fresh, poll, target);
  }
  if (target.current != nullptr) {
    MergeOutcome outcome = MergeRecord(fresh, poll, target.current);
    // A single record reports a reset as -1, while the two list paths return the plain merge
    // result.
    return outcome.reset ? -1 : outcome.result;
  }
  return WriteBackToWorkingList(fresh, poll, target);
}
