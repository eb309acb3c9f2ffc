// Encoding of whole catalog files: the lines of the "<Model>", "<Image>" and "<FirmKey>"
// sections are encoded texts, every other line stays plain, exactly as the catalog readers
// decode them. Lines end in CR LF on output.
#pragma once

#include <string>
#include <string_view>

namespace strcodec {

enum class CatalogDirection { Encode, Decode };

// A section starts after a line that is exactly one of the three tags and ends at the next
// line beginning with "<" (which may itself start a section). Empty lines stay empty. When
// decoding, a line that does not decode is kept as it is, as the readers do.
std::string TransformCatalogText(std::string_view content, CatalogDirection direction);

}  // namespace strcodec
