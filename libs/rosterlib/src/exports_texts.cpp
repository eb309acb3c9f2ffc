// Exports: status texts, column texts, several items of one device, HTML texts, the
// code-page mapping and the device picture.
#include <cstring>
#include <string>

#include "catalog_link.h"
#include "common/codepage_map.h"
#include "common/message_manager.h"
#include "exports.h"
#include "record_lookup.h"
#include "status_text.h"

namespace {

// This size is also what HtmlEscapeText is told about the caller's buffer, so each output of
// Get_DeviceInfo that is not null needs room for 319 bytes.
constexpr int kHtmlSize = 319;

// The message text followed by ":" when the catalog gives it a size of at most 32.
int LabelText(const char* id, int32_t language, std::string* out) {
  // Starts at 0, so a size call that leaves it alone still leads to the ":".
  int size = 0;
  MessageManager_GetMessageSize(id, language, &size);
  char text[256] = {};
  int result = MessageManager_GetMessage(id, language, sizeof text, text);
  *out = text;
  if (size <= 32) *out += ":";
  return result;
}

// The committed record of a key, with its log mark. 0, or the lookup's failure.
int LookupWithLogMark(const char* key, DeviceRecord* record) {
  // The list is held just for this lookup; the caller goes on with its own record.
  ScopedDeviceList list;
  LookupOptions options;
  options.log_mark = true;
  return LookupRecord(list.get(), key, options, record, nullptr);
}

// The text is cut before it is escaped: at most 318 characters are taken, and the zeroed last byte
// ends the string.
void WriteHtml(const std::string& text, char* out) {
  char assembled[kHtmlSize] = {};
  std::strncpy(assembled, text.c_str(), kHtmlSize - 1);
  HtmlEscapeText(assembled, out, kHtmlSize);
}

}  // namespace

extern "C" {

int32_t Get_DeviceStatusString(const DeviceRecord* record, int32_t table_type, char* out,
                               int32_t size) {
  return common::GuardExport<int32_t>(
      -1, [&] { return BuildStatusText(record, table_type, out, size, 0) ? 0 : -1; });
}

int32_t DeviceList_GetDataByOidInStatus(DeviceRecord* record, int32_t language,
                                        uint8_t item_kind, int32_t item_id, uint8_t* found,
                                        char* text, DeviceListHandle handle) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    (void)handle;
    return RenderItem(record, language, item_kind, item_id, found, text);
  });
}

// Looks the device up once and renders every kind and item id pair of the set from that one
// record. Slot i of values, errors and lengths belongs to pair i, and each of these arrays may be
// null. The return value is that of the last item rendered, or the lookup's failure.
int32_t Get_StatusByDevInfo(const char* key, int32_t language, SnmpValueSet* set) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (set == nullptr) return -1;
    DeviceRecord record;
    int result = LookupWithLogMark(key, &record);
    if (result != 0) return result;
    for (int32_t i = 0; i < set->count; ++i) {
      if (set->kinds == nullptr || set->itemIds == nullptr) break;
      char text[256];
      uint8_t found = 0;
      result = RenderItem(&record, language, set->kinds[i], set->itemIds[i], &found, text);
      // A negative result leaves this slot's value, error and length as the caller passed them.
      if (result < 0) continue;
      if (!found) {
        if (set->errors != nullptr) set->errors[i] = POLL_NO_ANSWER;
        continue;
      }
      // This item comes as six raw bytes, not as text: strlen would stop at the first zero byte,
      // so an address starting with 00 would get length 0.
      bool raw_mac = set->kinds[i] == 1 && set->itemIds[i] == 4;
      size_t length = raw_mac ? 6 : std::strlen(text);
      if (set->values != nullptr && set->values[i] != nullptr && set->bufferSize > 0) {
        size_t room = static_cast<size_t>(set->bufferSize);
        std::memset(set->values[i], 0, room);
        // Keeps the last byte for the zero set by memset: a text of 20 characters in a buffer of
        // 16 is copied as 15.
        size_t n = length < room - 1 ? length : room - 1;
        // With room for exactly 6 the line above gives 5, which would lose the last address byte;
        // raw bytes need no terminator.
        if (raw_mac && room >= 6) n = 6;
        std::memcpy(set->values[i], text, n);
      }
      if (set->errors != nullptr) set->errors[i] = 0;
      // The full length is reported even when the value was cut (20 in a buffer of 16), so the
      // caller can notice the cut.
      if (set->lengths != nullptr) set->lengths[i] = static_cast<int32_t>(length);
    }
    return result;
  });
}

// Each output may be null and is then skipped. The name is written without a label; the other
// three get a catalog label first, and the last label fetched decides the return value. With the
// name alone, the lookup's 0 is returned.
int32_t Get_DeviceInfo(const char* key, int32_t language, char* name, char* address,
                       char* text16, char* text5004) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    DeviceRecord record;
    int result = LookupWithLogMark(key, &record);
    if (result != 0) return result;
    std::string label;
    if (name != nullptr) {
      // strnlen bounds the read, so a field filled to its end without a terminator is not overrun.
      WriteHtml(std::string(record.nodeName, strnlen(record.nodeName, 256)), name);
    }
    if (address != nullptr) {
      result = LabelText("MES000001004", language, &label);
      WriteHtml(" / " + label + std::string(record.ipAddress, strnlen(record.ipAddress, 16)),
                address);
    }
    if (text16 != nullptr) {
      result = LabelText("MES000001009", language, &label);
      WriteHtml(label + std::string(record.itemText16, strnlen(record.itemText16, 256)), text16);
    }
    if (text5004 != nullptr) {
      result = LabelText("MES000001011", language, &label);
      WriteHtml(" / " + label + std::string(record.itemText5004, strnlen(record.itemText5004, 256)),
                text5004);
    }
    return result;
  });
}

// A null output counts as nothing to do and returns 0, not an error.
int32_t Convert_Character(uint8_t character, uint8_t* out) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (out == nullptr) return 0;
    return Convert_CharByCodePage(character, out);
  });
}

int32_t Invert_Character(uint8_t character, uint8_t* out) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    if (out == nullptr) return 0;
    return Invert_CharByCodePage(character, out);
  });
}

int32_t Get_DeviceImageInfo(const char* key, void* argument1, void* argument2) {
  return common::GuardExport<int32_t>(-1, [&]() -> int32_t {
    ScopedDeviceList list;
    LookupOptions options;
    options.log_mark = true;
    DeviceRecord record;
    // Any lookup failure becomes -1 here, whereas Get_StatusByDevInfo and Get_DeviceInfo hand the
    // lookup's own code on.
    if (LookupRecord(list.get(), key, options, &record, nullptr) != 0) return -1;
    return AskDeviceImageInfo(record, argument1, argument2);
  });
}

}  // extern "C"
