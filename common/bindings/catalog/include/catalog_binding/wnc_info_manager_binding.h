// WNCInfoManagerBinding: binding of the device data catalog "oidcatalog.dll" for the
// wireless-settings descriptions. The requests both card families share come from
// CardFamilyBinding; the dialog version and the resource lists, which take no capability
// list, are the wireless settings' own.
#pragma once

#include <cstdint>

#include "catalog_binding/card_family_binding.h"

class WNCInfoManagerBinding : public CardFamilyBinding {
 public:
  WNCInfoManagerBinding();

  int32_t GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, int32_t* count);
  int32_t GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t page, int32_t max, int32_t* item_ids);
  int32_t GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t row, int32_t* count);
  int32_t GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t row, int32_t max, int32_t* item_ids);
  int32_t GetDialogVersion(const char* description, const char* card_text, const char* version_text, int32_t kind, int32_t* version);
};
