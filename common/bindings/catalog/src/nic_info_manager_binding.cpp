/*
 * Binds the network card's own requests and leaves the shared ones to CardFamilyBinding. The own
 * names take slots 0 to 4 of the joined table, so the forwarders here use SlotOf without an
 * offset. Adding a name to this table moves the shared slots along automatically, since the base
 * class takes their offset from the table's size.
 */
#include "catalog_binding/nic_info_manager_binding.h"

#include "export_slots.h"

namespace {

// The family's own requests in slot order; the shared ones follow them.
constexpr const char* kOwnRequests[] = {
    "GetNicName",
    "GetNumOfOidResource",
    "GetOidResourceIdList",
    "GetNumOfMultiResource",
    "GetMultiResourceIdList",
};

}  // namespace

// The family text must match the export prefix exactly, without the underscore.
NICInfoManagerBinding::NICInfoManagerBinding() : CardFamilyBinding("NICInfoManager", kOwnRequests) {}

// kind comes first here, while the resource requests put it after the three texts; the third text
// is also model_name, not version_text.
int32_t NICInfoManagerBinding::GetNicName(int32_t kind, const char* description, const char* card_text, const char* model_name, int32_t language, char* name) {
  return Forward(SlotOf(kOwnRequests, "GetNicName"), kind, description, card_text, model_name, language, name);
}

// capabilities is passed as a bare pointer with no length.
int32_t NICInfoManagerBinding::GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t page, int32_t* count) {
  return Forward(SlotOf(kOwnRequests, "GetNumOfOidResource"), description, card_text, version_text, kind, capabilities, page, count);
}

int32_t NICInfoManagerBinding::GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t page, int32_t max, int32_t* item_ids) {
  return Forward(SlotOf(kOwnRequests, "GetOidResourceIdList"), description, card_text, version_text, kind, capabilities, page, max, item_ids);
}

// Same types as GetNumOfOidResource, with row in place of page, so the slot name makes the
// difference.
int32_t NICInfoManagerBinding::GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t row, int32_t* count) {
  return Forward(SlotOf(kOwnRequests, "GetNumOfMultiResource"), description, card_text, version_text, kind, capabilities, row, count);
}

int32_t NICInfoManagerBinding::GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t row, int32_t max, int32_t* item_ids) {
  return Forward(SlotOf(kOwnRequests, "GetMultiResourceIdList"), description, card_text, version_text, kind, capabilities, row, max, item_ids);
}
