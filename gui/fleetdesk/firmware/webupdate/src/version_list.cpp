/*
 * Finds the update to offer in a downloaded version list. FindUpdateInList cuts the text into
 * lines and passes each through the same chain: parse, compare with the installed version, check
 * the file name, join the address. A line that fails a step is skipped, and the first one to pass
 * them all wins, so the order of the list decides and not the highest version.
 */
#include "fleetdesk/firmware/webupdate/version_list.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "winkit/catalog_text.h"

namespace fleetdesk::webupdate {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The result has at least one field, since an empty text gives one empty field. The views point
// into the caller's text, which must outlive them.
std::vector<std::u16string_view> Fields(std::u16string_view version) {
  std::vector<std::u16string_view> fields;
  size_t start = 0;
  while (true) {
    const size_t dot = version.find(u'.', start);
    fields.push_back(version.substr(start, dot == std::u16string_view::npos ? dot : dot - start));
    if (dot == std::u16string_view::npos) return fields;
    start = dot + 1;
  }
}

// Numbers of any length: without leading zeros the longer one is larger.
int CompareNumbers(std::u16string_view a, std::u16string_view b) {
  while (!a.empty() && a.front() == u'0') a.remove_prefix(1);
  while (!b.empty() && b.front() == u'0') b.remove_prefix(1);
  // With leading zeros gone, "10" beats "9" by length alone, and no conversion can overflow. Equal
  // lengths compare correctly as text.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int order = a.compare(b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareField(std::u16string_view a, std::u16string_view b) {
  const size_t a_digits = std::find_if_not(a.begin(), a.end(), IsDigit) - a.begin();
  const size_t b_digits = std::find_if_not(b.begin(), b.end(), IsDigit) - b.begin();
  // For "9a" against "9" the numbers are equal, so the rest decides: "a" is greater than nothing,
  // and 9a is newer.
  const int numbers = CompareNumbers(a.substr(0, a_digits), b.substr(0, b_digits));
  if (numbers != 0) return numbers;
  const int rest = a.substr(a_digits).compare(b.substr(b_digits));
  return rest < 0 ? -1 : (rest > 0 ? 1 : 0);
}

bool IsPlainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

}  // namespace

int CompareVersions(std::u16string_view listed, std::u16string_view installed) {
  if (installed.empty()) return listed.empty() ? 0 : 1;
  const std::vector<std::u16string_view> a = Fields(listed), b = Fields(installed);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // A missing field is passed as empty text, which CompareNumbers treats like "0"; 3.9 and 3.9.0
    // are therefore equal.
    const int order = CompareField(i < a.size() ? a[i] : u"", i < b.size() ? b[i] : u"");
    if (order != 0) return order;
  }
  return 0;
}

bool ParseVersionLine(std::string_view line, std::string_view localization, VersionLine* out) {
  if (std::count(line.begin(), line.end(), ',') < 3) return false;
  if (line.find(localization) == std::string_view::npos) return false;
  size_t start = 0;
  // The comma count above guarantees three hits; otherwise npos + 1 would wrap to 0 and restart at
  // the beginning of the line.
  for (int i = 0; i < 3; ++i) start = line.find(',', start) + 1;
  const size_t end = line.find(',', start);
  out->version = std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
  // Without its last comma, the line's last field is the file name.
  std::string shortened(line);
  // A line ending in a comma, such as "p,enu,x,3.10,setup.exe,", loses that comma here, and what
  // follows the last remaining one is "setup.exe". Its version, "3.10", was already taken from the
  // untouched line.
  shortened.erase(shortened.rfind(','), 1);
  const size_t last = shortened.rfind(',');
  out->file_name = last == std::string::npos ? std::string() : shortened.substr(last + 1);
  return true;
}

bool IsPlainUpdateFileName(std::string_view name) {
  // Slash, colon and percent sign fail the character test, so the name stays a single path
  // segment; the test of the first character excludes "..".
  return !name.empty() && name.front() != '.' && std::all_of(name.begin(), name.end(), IsPlainCharacter);
}

std::string JoinUpdateAddress(std::string_view base, std::string_view name) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  std::string address = std::string(base) + "/" + std::string(name);
  return address.size() > kMaxUpdateAddressBytes ? std::string() : address;
}

int FindUpdateInList(const std::string& path, std::string_view localization,
                     std::u16string_view installed, std::string_view base, std::string* address) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  // Only the first MiB counts; a longer file cannot size anything here.
  std::string text(kMaxListBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Shrinks the buffer to the bytes really read, so its zero padding is not parsed as a line.
  text.resize(static_cast<size_t>(in.gcount()));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Moved on before any of the checks, so that each continue below goes to the next line.
    start = end + 1;
    if (line.size() > kMaxListLineBytes) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    VersionLine entry;
    if (!ParseVersionLine(line, localization, &entry)) continue;
    if (CompareVersions(winkit::Widen(entry.version), installed) <= 0) continue;
    if (!IsPlainUpdateFileName(entry.file_name)) continue;
    std::string joined = JoinUpdateAddress(base, entry.file_name);
    if (joined.empty()) continue;
    *address = std::move(joined);
    return 0;
  }
  return -1;
}

}  // namespace fleetdesk::webupdate
