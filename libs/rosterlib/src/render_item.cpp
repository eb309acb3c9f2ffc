// One field of a record as the text of a list column.
#include <cstdio>
#include <cstring>

#include "catalog_link.h"
#include "common/message_manager.h"
#include "common/tlv_list.h"
#include "list_reader.h"
#include "message_text_memo.h"
#include "status_text.h"

namespace {

// Size of every text buffer here, the caller's included: RenderItem clears all 256 bytes, so a
// smaller buffer would be overrun. The longest text is 255 characters and a NUL.
constexpr size_t kTextSize = 256;

// N comes from the array type, so a field filled to its last byte without a NUL is still read
// within bounds.
template <size_t N>
void Put(const char (&slot)[N], char* text) {
  size_t n = strnlen(slot, N < kTextSize - 1 ? N : kTextSize - 1);
  std::memcpy(text, slot, n);
  text[n] = '\0';
}

int PutMessage(const char* id, int32_t language, char* text) {
  return MessageTextMemo::GetMessage(id, language, kTextSize, text);
}

// The record is writable because an unconfigured device has its stored status text and detail
// erased here. Its column stays empty, since RenderItem has already cleared text. A device that
// did not answer shows a message instead of its stored status.
int RenderStatus(DeviceRecord* r, int32_t language, char* text) {
  if (IsUnconfiguredDevice(*r)) {
    std::memset(r->statusText, 0, sizeof r->statusText);
    std::memset(r->statusDetail, 0, sizeof r->statusDetail);
    return 0;
  }
  if (!r->answered) return PutMessage("MES000010101", language, text);
  Put(r->statusText, text);
  if (r->statusDetail[0] != '\0') {
    std::string line = std::string(text) + " ";
    line.append(r->statusDetail, strnlen(r->statusDetail, sizeof r->statusDetail));
    if (line.size() > kTextSize - 1) line.resize(kTextSize - 1);
    std::memcpy(text, line.c_str(), line.size() + 1);
  }
  return 0;
}

// Joins at most two messages, one chosen by itemValue5130 and one by itemValue5131: values 1 and 4
// give the text of DEV051300001, a blank and the text of DEV051310001. A failed lookup does not
// stop the rest; the last nonzero result is returned along with the text.
int RenderConnectionKinds(const DeviceRecord& r, int32_t language, char* text) {
  std::string line;
  int result = 0;
  auto append = [&](const char* id, bool blank) {
    char message[kTextSize] = {};
    int got = PutMessage(id, language, message);
    if (got != 0) result = got;
    if (blank && !line.empty()) line += ' ';
    line += message;
  };
  if (r.itemValue5130 == 1) append("DEV051300001", false);
  if (r.itemValue5130 == 4) append("DEV051300002", false);
  if (r.itemValue5131 == 4) append("DEV051310001", true);
  if (r.itemValue5131 == 12) append("DEV051310002", true);
  if (r.itemValue5131 == 3) append("DEV051310003", true);
  if (r.itemValue5131 == 2 && r.deviceKind == kKindMaker) append("DEV051310004", false);
  if (line.size() > kTextSize - 1) line.resize(kTextSize - 1);
  std::memcpy(text, line.c_str(), line.size() + 1);
  return result;
}

// The first entry of type 61 decides, by the last byte of its value within the first four: length
// 2 tests value[1], length 6 tests value[3]. Without such an entry the text is a single blank.
void RenderSnmpV3Support(const DeviceRecord& r, char* text) {
  TlvList list(r.capabilities, sizeof r.capabilities);
  for (int i = 0; i < list.Count(); ++i) {
    const TlvList::Entry& entry = list.At(i);
    if (entry.type != 61) continue;
    int last = entry.length == 0 ? 0 : (entry.length <= 4 ? entry.length : 4) - 1;
    std::strcpy(text, entry.value[last] != 0 ? "Supported" : "Not Supported");
    return;
  }
  std::strcpy(text, " ");
}

void RenderUpdateTime(const DeviceRecord& r, char* text) {
  const int32_t* t = r.updateTime;
  std::snprintf(text, kTextSize, "%d,%d,%d,%d,%d,%d,%d,%d,%d", t[0], t[1], t[2], t[3], t[4],
                t[5], t[6], t[7], t[8]);
}

// Only an unknown id resets found to 0, so a known item without a value gives found 1 and an empty
// text.
int RenderDeviceItem(DeviceRecord* r, int32_t language, int32_t id, uint8_t* found, char* text) {
  *found = 1;
  switch (id) {
    case 16: Put(r->itemText16, text); return 0;
    case 5000: Put(r->nodeName, text); return 0;
    case 5001:
      if (r->modelName[0] == '\0') return PutMessage("MES000010100", language, text);
      Put(r->modelName, text);
      return 0;
    case 5004: Put(r->itemText5004, text); return 0;
    case 5007: return RenderStatus(r, language, text);
    case 5008: case 10026: Put(r->serialNumber, text); return 0;
    case 5010:
      // Whole units of 1048576 bytes, rounded down: 268435456 gives "256" and 1572864 gives "1". A
      // missing or smaller size leaves the text empty instead of showing 0.
      if (r->memorySize != kNoValue32 && r->memorySize >= 1048576) {
        std::snprintf(text, kTextSize, "%u", r->memorySize / 1048576);
      }
      return 0;
    case 5014: Put(r->descriptionText, text); return 0;
    case 5018: Put(r->itemText5018, text); return 0;
    case 5019:
      if (r->itemValue5019 != kNoValue32) std::snprintf(text, kTextSize, "%u", r->itemValue5019);
      return 0;
    case 5021: Put(r->supportPage, text); return 0;
    case 5022: std::snprintf(text, kTextSize, "%u", static_cast<uint32_t>(r->statusCode)); return 0;
    case 20017:
      std::snprintf(text, kTextSize, "%u", static_cast<uint32_t>(r->itemValue20017));
      return 0;
  }
  *found = 0;
  return 0;
}

int RenderNicItem(DeviceRecord* r, int32_t id, uint8_t* found, char* text) {
  *found = 1;
  switch (id) {
    case 3: Put(r->firmwareVersion, text); return 0;
    // A MAC may contain zero bytes, so callers must take exactly six bytes and avoid string
    // functions; item kind 3, id 1 gives the printable form.
    case 4: std::memcpy(text, r->macAddress, 6); return 0;  // raw bytes, not a text
    case 12: Put(r->ipAddress, text); return 0;
    case 81: Put(r->nicText, text); return 0;
    case 82: Put(r->itemText82, text); return 0;
  }
  *found = 0;
  return 0;
}

int RenderListItem(DeviceRecord* r, int32_t language, int32_t id, uint8_t* found, char* text) {
  *found = 1;
  switch (id) {
    case 1: {
      const uint8_t* m = r->macAddress;
      std::snprintf(text, kTextSize, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3],
                    m[4], m[5]);
      return 0;
    }
    case 2: text[0] = r->logMark[0]; text[1] = '\0'; return 0;
    case 3: Put(r->ipxAddress, text); return 0;
    case 4: {
      bool catalog_missing = false;
      int answer = AskNicName(*r, language, text, &catalog_missing);
      // A missing catalog is reported as an error, whereas a negative answer merely counts as item
      // not found, and anything already written to text is erased.
      if (catalog_missing) {
        *found = 0;
        return -1;
      }
      if (answer < 0) {
        *found = 0;
        std::memset(text, 0, kTextSize);
      }
      return 0;
    }
    case 5: return RenderConnectionKinds(*r, language, text);
    case 6: RenderSnmpV3Support(*r, text); return 0;
    case 9: case 10: case 11: case 12: {
      // Ids 9 to 12 select supplyLevels[0] to supplyLevels[3]; the asterisk keeps an unreported
      // level apart from a number.
      int32_t level = r->supplyLevels[id - 9];
      if (level == kSupplyNotReported) {
        std::strcpy(text, "*");
      } else {
        std::snprintf(text, kTextSize, "%d", level);
      }
      return 0;
    }
    case 13: RenderUpdateTime(*r, text); return 0;
  }
  *found = 0;
  return 0;
}

}  // namespace

// The outputs are reset before null arguments are rejected, so they are defined even on -1.
// item_kind selects the meaning of the id: id 4 is the raw MAC for kind 1 but the NIC name for
// kind 3. An unknown kind or id returns 0, so callers must look at found as well as the result.
int RenderItem(DeviceRecord* record, int32_t language, uint8_t item_kind, int32_t item_id,
               uint8_t* found, char* text) {
  if (text != nullptr) std::memset(text, 0, kTextSize);
  uint8_t dummy = 0;
  if (found == nullptr) found = &dummy;
  *found = 0;
  if (record == nullptr || text == nullptr) return -1;
  switch (item_kind) {
    case 0: return RenderDeviceItem(record, language, item_id, found, text);
    case 1: return RenderNicItem(record, item_id, found, text);
    case 3: return RenderListItem(record, language, item_id, found, text);
    default: return 0;
  }
}
