// NICInfoManagerBinding: binding of the device data catalog "oidcatalog.dll" for the
// network-card descriptions. The requests both card families share come from
// CardFamilyBinding; the card's display name and its resource lists, which are filtered
// by the card's capability list, are the network card's own.
#pragma once

#include <cstdint>

#include "catalog_binding/card_family_binding.h"

class NICInfoManagerBinding : public CardFamilyBinding {
 public:
  NICInfoManagerBinding();

  int32_t GetNicName(int32_t kind, const char* description, const char* card_text, const char* model_name, int32_t language, char* name);
  int32_t GetNumOfOidResource(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t page, int32_t* count);
  int32_t GetOidResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t page, int32_t max, int32_t* item_ids);
  int32_t GetNumOfMultiResource(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t row, int32_t* count);
  int32_t GetMultiResourceIdList(const char* description, const char* card_text, const char* version_text, int32_t kind, const uint8_t* capabilities, int32_t row, int32_t max, int32_t* item_ids);
};
