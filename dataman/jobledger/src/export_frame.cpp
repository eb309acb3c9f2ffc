/*
 * Converts callers' lists and buffers to strings and back within fixed bounds. Null list items are
 * dropped, and a text that does not fit the output is refused whole.
 */
#include "export_frame.h"

#include <cstring>

#include "safe_names.h"

namespace jobledger {

std::vector<std::string> IdentifiersOf(const LogDeviceIdList* ids) {
  std::vector<std::string> out;
  if (ids == nullptr) return out;
  // Reading one character past the limit keeps an overlong text recognisable as such.
  for (const char* id : *ids)
    if (id != nullptr) out.emplace_back(id, strnlen(id, kMaxDeviceIdLength + 1));
  return out;
}

bool IdentifiersOfEntries(int32_t count, const LogDeviceEntry* entries,
                          std::vector<std::string>* out) {
  out->clear();
  if (count <= 0) return true;
  if (count > LOG_DEVICE_ENTRY_MAX || entries == nullptr) return false;
  for (int32_t i = 0; i < count; ++i)
    out->emplace_back(entries[i].deviceId, strnlen(entries[i].deviceId, LOG_DEVICE_ENTRY_SIZE));
  return true;
}

bool CopyOut(const std::string& text, char* buffer, int32_t size) {
  // The zero needs room too: "1.04" fits 5 bytes, not 4.
  if (buffer == nullptr || size <= 0 || text.size() >= static_cast<size_t>(size)) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace jobledger
