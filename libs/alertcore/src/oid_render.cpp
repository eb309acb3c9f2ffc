/*
 * Renders one device item in two steps: the catalogue's setting text gives the ids of label and
 * suffix, then the device list, opened for this one call, gives the value. The setting text is
 * read first, so an item without one ends the call before a list object is made.
 */
#include "oid_render.h"

#include <cstring>
#include <vector>

#include "catalog_text.h"
#include "notification_admin.h"
#include "common/device_record.h"
#include "oid_manager.h"

namespace alertcore {
namespace {

constexpr uint32_t kHasSettingText4 = 4;
constexpr int kSettingText4 = 4;
constexpr size_t kMaxMessageId = 12;
constexpr size_t kValueSize = 256;

// Setting text 4 of the item: "label id,suffix id" and a line end; false without one.
bool ReadLabelLine(int kind, int32_t item, std::string* line) {
  catalog::OidManager catalogue;
  OidTypeInfo info{};
  if (catalogue.GetOidType(kind, item, &info) < 0 || (info.fifthNumber & kHasSettingText4) == 0)
    return false;
  int32_t size = 0;
  if (catalogue.GetSettingInfoSize(kind, item, kSettingText4, &size) < 0 || size <= 0) return false;
  // One byte more than the reported size, zero-filled, so the text stays terminated even when all
  // size bytes are used.
  std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
  if (catalogue.GetSettingInfo(kind, item, kSettingText4, size, text.data()) < 0) return false;
  line->assign(text.data());
  const size_t end = line->find_first_of("\r\n");
  if (end != std::string::npos) line->resize(end);
  return true;
}

// The device list's text of the item for the device; the list's result.
int ReadValue(const ListLibrary& list, int kind, int32_t item, int32_t language, const char* key,
              std::string* value) {
  // Checked before an object is made, so this exit has nothing to release.
  if (list.createObject == nullptr || list.releaseObject == nullptr ||
      list.getDeviceStatus == nullptr || list.getDataByOid == nullptr)
    return -1;
  DeviceListHandle handle = nullptr;
  if (list.createObject(&handle) == 0 || handle == nullptr) return -1;
  DeviceRecord record{};
  int result = list.getDeviceStatus(key, &record, nullptr, handle);
  // A failed lookup does not return here: the handle must still reach releaseObject below.
  if (result >= 0) {
    uint8_t found = 0;
    char text[kValueSize + 1] = {};
    result = list.getDataByOid(&record, language, static_cast<uint8_t>(kind), item, &found, text, handle);
    if (result >= 0) value->assign(text, strnlen(text, kValueSize));
  }
  list.releaseObject(handle);
  return result;
}

}  // namespace

int RenderOidValue(const ListLibrary& list, int kind, int32_t item, int32_t language,
                   const char* device_key, RenderedItem* out) {
  *out = RenderedItem{};
  if (device_key == nullptr) return -1;
  std::string line;
  if (!ReadLabelLine(kind, item, &line)) return -1;
  // Without a comma the whole line is the label id and the suffix stays empty.
  const size_t comma = line.find(',');
  const std::string label_id = Cut(line.substr(0, comma), kMaxMessageId);
  if (label_id.size() > 1) CatalogText(label_id, language, &out->label);
  const int result = ReadValue(list, kind, item, language, device_key, &out->value);
  // The label may already be filled in here, so the parts in out count only with a result of 0 or
  // more.
  if (result < 0) return -1;
  if (comma != std::string::npos && comma + 1 < line.size())
    CatalogText(Cut(line.substr(comma + 1), kMaxMessageId), language, &out->suffix);
  return result;
}

}  // namespace alertcore
