/*
 * Builds a fresh record from one poll and passes it to WriteBack, whose result is returned. The
 * fresh record starts as the caller's current one, run through ClearRequestedFields, or as zeroes
 * when there is none. Answers are decoded into it only when the device answered and its MAC
 * matches what the caller expects; otherwise the identity supplied by the caller is filled in.
 * Storing is left entirely to WriteBack, so nothing is written on an early return.
 */
#include "record_update.h"

#include <cstring>

#include "debug_overrides.h"
#include "poll_view.h"
#include "record_decode.h"
#include "record_merge.h"

namespace {

constexpr uint8_t kAnyMac[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Zeroes control bytes and bytes above 0x80 in the first 15 bytes of the serial answer.
void ScrubSerialAnswer(SnmpValueSet* set) {
  if (set == nullptr || set->count < 1 || set->values == nullptr || set->values[0] == nullptr) {
    return;
  }
  int limit = set->bufferSize > 0 && set->bufferSize < 15 ? set->bufferSize : 15;
  unsigned char* value = reinterpret_cast<unsigned char*>(set->values[0]);
  for (int i = 0; i < limit; ++i) {
    if (value[i] < 0x20 || value[i] > 0x80) value[i] = 0;
  }
}

// The answers belong to the expected device: the caller asked for any device, or one of
// the MAC positions answered with the caller's MAC.
bool AnswersBelongToDevice(const PollView& poll, const uint8_t* mac) {
  // Without a MAC there is nothing to compare, so UpdateRecord falls back to the caller's
  // identity.
  if (mac == nullptr) return false;
  if (std::memcmp(mac, kAnyMac, 6) == 0) return true;
  for (int p : {1, 16, 17}) {
    std::string_view value = poll.Value(p);
    // The size test keeps memcmp within the value; of a longer value only the first six bytes
    // count.
    if (value.size() >= 6 && std::memcmp(value.data(), mac, 6) == 0) return true;
  }
  return false;
}

template <size_t N>
void TakeCallerText(char (&slot)[N], const char* text, size_t limit) {
  // A null text keeps what the slot holds, while an empty one clears it. limit must not exceed N,
  // because the copy is not checked against the slot.
  if (text == nullptr) return;
  std::memset(slot, 0, N);
  std::memcpy(slot, text, strnlen(text, limit));
}

void TakeCallerIdentity(const UpdateRequest& request, DeviceRecord* fresh) {
  TakeCallerText(fresh->serialNumber, request.serial, 15);
  if (request.mac != nullptr) std::memcpy(fresh->macAddress, request.mac, 6);
  if (request.ip != nullptr) {
    TakeCallerText(fresh->ipAddress, request.ip, 15);
    fresh->readAccess = request.access_kind;
  }
  TakeCallerText(fresh->ipxAddress, request.ipx, 21);
}

}  // namespace

int UpdateRecord(const UpdateRequest& request) {
  if (request.debug) ApplyDebugOverrides(request.set);
  PollView poll(request.set);
  DeviceRecord fresh;
  if (request.current != nullptr) {
    fresh = *request.current;
    ClearRequestedFields(poll, &fresh);
  } else {
    // A light poll can only refresh a record that exists.
    if (request.mode == kPollModeLight) return -1;
    std::memset(&fresh, 0, sizeof fresh);
  }
  fresh.deviceKind = request.kind;
  fresh.answered = request.answered ? 1 : 0;
  fresh.checked = 1;
  ScrubSerialAnswer(request.set);

  bool decoded = false;
  if (request.answered) {
    if (request.mode == kPollModeFull || request.mode == kPollModeAll) {
      fresh.deviceKind = DetectDeviceKind(poll, fresh.deviceKind);
    }
    if (AnswersBelongToDevice(poll, request.mac)) {
      // A light update of a listed record passes the flags of the caller's own record, since
      // ClearRequestedFields has already worked on fresh.
      bool flags_of_current = request.mode == kPollModeLight && request.current != nullptr &&
                              request.list != nullptr && request.list_count != nullptr;
      bool utf8 = flags_of_current
                      ? UpdateCharsetChoice(poll, &fresh, request.current->utf8Flags, 64)
                      : UpdateCharsetChoice(poll, &fresh, fresh.utf8Flags, 30);
      DecodeAnswers(poll, utf8, request.access_kind, &fresh);
      decoded = true;
    } else {
      fresh.answered = 0;  // another device answered at that address
    }
  }
  // Covers silence as well as a MAC mismatch; answered is 0 in both cases by now.
  if (!decoded) TakeCallerIdentity(request, &fresh);

  WriteBackTarget target;
  target.current = request.current;
  target.list = request.list;
  target.list_count = request.list_count;
  target.caller_serial = request.serial;
  target.caller_ip = request.ip;
  return WriteBack(fresh, poll, target);
}
