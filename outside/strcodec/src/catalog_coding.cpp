/*
 * Walks the text line by line with one flag that tells whether the current line belongs to a coded
 * section; only such lines pass through EncodeText or DecodeText.
 */
#include "catalog_coding.h"

#include "text_coding.h"

namespace strcodec {
namespace {

bool StartsCodedSection(std::string_view line) {
  return line == "<Model>" || line == "<Image>" || line == "<FirmKey>";
}

std::string TransformLine(std::string_view line, CatalogDirection direction) {
  if (line.empty()) return std::string();
  if (direction == CatalogDirection::Encode) return EncodeText(line);
  auto plain = DecodeText(line);
  return plain ? *plain : std::string(line);
}

}  // namespace

std::string TransformCatalogText(std::string_view content, CatalogDirection direction) {
  std::string result;
  bool inCodedSection = false;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // A last line without a line feed is still handled and gains CR LF; a final line feed adds no
    // extra empty line.
    content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Tag lines are recognized before any coding, so they stay readable in both directions.
    if (!line.empty() && line.front() == '<') {
      inCodedSection = StartsCodedSection(line);
      result.append(line);
    } else if (inCodedSection) {
      result += TransformLine(line, direction);
    } else {
      result.append(line);
    }
    result += "\r\n";
  }
  return result;
}

}  // namespace strcodec
