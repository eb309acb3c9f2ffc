// Message-catalog texts in a mail's language.
#pragma once

#include <cstdint>
#include <string>

namespace alertcore {

inline constexpr size_t kCatalogTextSize = 255;   // at most 254 characters of a text

// The text of the message id; false when the catalog has none (the text is then empty).
bool CatalogText(const std::string& message_id, int32_t language, std::string* text,
                 size_t size = kCatalogTextSize);
// The text, or an empty one.
std::string CatalogTextOrEmpty(const std::string& message_id, int32_t language);

}  // namespace alertcore
