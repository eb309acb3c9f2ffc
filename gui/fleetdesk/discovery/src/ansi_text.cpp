#include "fleetdesk/discovery/ansi_text.h"

#include "platform/text.h"

namespace fleetdesk {

std::string AnsiUpTo(const std::u16string& text, size_t max_bytes) {
  std::string ansi = plat::FromUtf16(text);
  if (ansi.size() <= max_bytes) return ansi;
  // Characters convert one by one; the prefix that still fits is the answer.
  std::string fitting;
  for (size_t at = 0; at < text.size();) {
    const bool pair = text[at] >= 0xD800 && text[at] <= 0xDBFF && at + 1 < text.size();
    const size_t width = pair ? 2 : 1;
    const std::string next = plat::FromUtf16(text.substr(at, width));
    if (fitting.size() + next.size() > max_bytes) break;
    fitting += next;
    at += width;
  }
  return fitting;
}

}  // namespace fleetdesk
