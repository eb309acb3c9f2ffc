/*
 * Fetches message texts from the catalogue by id and language.
 */
#include "catalog_text.h"

#include <vector>

#include "common/message_manager.h"

namespace alertcore {

bool CatalogText(const std::string& message_id, int32_t language, std::string* text, size_t size) {
  text->clear();
  // The extra zero byte lies beyond the size passed on, so a text that fills that size still ends.
  std::vector<char> buffer(size + 1, '\0');
  if (MessageManager_GetMessage(message_id.c_str(), language, static_cast<int>(size), buffer.data()) != 0)
    return false;
  text->assign(buffer.data());
  return true;
}

std::string CatalogTextOrEmpty(const std::string& message_id, int32_t language) {
  std::string text;
  CatalogText(message_id, language, &text);
  return text;
}

}  // namespace alertcore
