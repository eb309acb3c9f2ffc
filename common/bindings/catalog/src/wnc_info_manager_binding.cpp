/*
 * Turns typed C++ calls into slot-numbered requests. The constructor hands the family name and its
 * request table to CardFamilyBinding, and each method looks up its own slot in that same table by
 * name and passes its arguments to Forward. The integer that Forward returns goes back to the
 * caller unchanged.
 */
#include "catalog_binding/wnc_info_manager_binding.h"

#include "export_slots.h"

namespace {

// The family's own requests in slot order; the shared ones follow them.
constexpr const char* kOwnRequests[] = {
    "GetNumOfOidResource",
    "GetOidResourceIdList",
    "GetNumOfMultiResource",
    "GetMultiResourceIdList",
    "GetDialogVersion",
};

}  // namespace

// The base gets the same array that SlotOf searches later, so the numbering of the requests comes
// from one place.
WNCInfoManagerBinding::WNCInfoManagerBinding() : CardFamilyBinding("WNCInfoManager", kOwnRequests) {}

int32_t WNCInfoManagerBinding::GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, int32_t* count) {
  return Forward(SlotOf(kOwnRequests, "GetNumOfOidResource"), description, card_text, version_text, kind, page, count);
}

int32_t WNCInfoManagerBinding::GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, int32_t max, int32_t* item_ids) {
  return Forward(SlotOf(kOwnRequests, "GetOidResourceIdList"), description, card_text, version_text, kind, page, max, item_ids);
}

// Passes row in the position where the OID requests pass page; both are int32_t, so the compiler
// would not notice a mix-up.
int32_t WNCInfoManagerBinding::GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t row, int32_t* count) {
  return Forward(SlotOf(kOwnRequests, "GetNumOfMultiResource"), description, card_text, version_text, kind, row, count);
}

int32_t WNCInfoManagerBinding::GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t row, int32_t max, int32_t* item_ids) {
  return Forward(SlotOf(kOwnRequests, "GetMultiResourceIdList"), description, card_text, version_text, kind, row, max, item_ids);
}

int32_t WNCInfoManagerBinding::GetDialogVersion(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* version) {
  return Forward(SlotOf(kOwnRequests, "GetDialogVersion"), description, card_text, version_text, kind, version);
}
