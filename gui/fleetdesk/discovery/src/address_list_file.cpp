// Address list files of the unicast page and the size check of its list.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "fleetdesk/console_helpers.h"
#include "fleetdesk/discovery/unicast_page.h"
#include "platform/folders.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr size_t kLinePiece = 2048;     // lines are read in pieces of at most 2047 bytes
constexpr size_t kLongestField = 32;

std::string ResolveFromDocuments(const std::string& path) {
  const std::string native = plat::NativePath(path);
  if (!native.empty() && native[0] == '/') return native;
  return GetMyDocumentsFolder() + "/" + native;
}

// One field of a line: its stored text and the number of addresses it stands for, or false.
bool ReadField(const std::string& field, std::string* text, int64_t* addresses) {
  if (field.empty() || field.size() > kLongestField) return false;
  const size_t dash = field.find('-');
  if (dash != std::string::npos) {
    uint32_t first = 0, last = 0;
    if (!InetAddr(field.substr(0, dash), &first) || !InetAddr(field.substr(dash + 1), &last) ||
        last < first)
      return false;
    *text = DottedText(first) + "-" + DottedText(last);
    *addresses = int64_t(last) - int64_t(first) + 1;
    return true;
  }
  uint32_t address = 0;
  if (field.find('.') == std::string::npos || !InetAddr(field, &address)) return false;
  *text = DottedText(address);
  *addresses = 1;
  return true;
}

}  // namespace

int LoadIPListFile(const std::string& path, std::vector<std::string>* entries, int64_t* count) {
  if (count != nullptr) *count = 0;
  FILE* file = std::fopen(ResolveFromDocuments(path).c_str(), "rb");
  if (file == nullptr) return -1;
  int64_t total = 0;
  std::set<std::string> accepted;
  char piece[kLinePiece];
  while (std::fgets(piece, sizeof piece, file) != nullptr) {
    piece[std::strcspn(piece, "\r\n")] = '\0';
    const std::string line(piece);
    size_t start = 0;
    while (start <= line.size()) {
      size_t comma = line.find(',', start);
      if (comma == std::string::npos) comma = line.size();
      std::string text;
      int64_t addresses = 0;
      // Entries are stored in the dotted form, so that the settings store takes them as
      // they were read here; a repeat of an accepted entry is dropped.
      if (ReadField(line.substr(start, comma - start), &text, &addresses) &&
          accepted.insert(text).second) {
        total += addresses;
        if (entries != nullptr) entries->push_back(text);
      }
      start = comma + 1;
    }
  }
  std::fclose(file);
  if (count != nullptr) *count += total;
  return 0;
}

bool CheckUnicastListSize(const CDiscoverUnicastPage& page) {
  // A private file of our own (exclusive, owner only), never a fixed name others could
  // have prepared.
  const std::string path = MakeTempFileName("UNICAST");
  FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
  bool written = file != nullptr;
  const int reason = written ? 0 : errno;
  if (file != nullptr) {
    for (size_t i = 0; i < page.list.items.size() && written; ++i)
      written = std::fprintf(file, "%s\n", winkit::Narrow(page.list.Text(int(i), 0)).c_str()) >= 0;
    written = (std::fclose(file) == 0) && written;
  }
  if (!written) {
    if (!path.empty()) std::remove(path.c_str());
    const std::u16string format = winkit::GetCatalogString("MES000161115");
    const int cause = reason != 0 ? reason : EIO;
    winkit::ShowTextMessage(winkit::FormatText(format, {winkit::Widen(std::strerror(cause))}),
                            winkit::MB_OK | winkit::MB_ICONWARNING, "MES000161115");
    return false;
  }
  int64_t total = 0;
  LoadIPListFile(path, nullptr, &total);
  std::remove(path.c_str());
  if (total > kUnicastRefuseAbove) {
    winkit::ShowCatalogMessage("MES000030010", winkit::MB_OK);
    return false;
  }
  if (total > kUnicastAskAbove &&
      winkit::ShowCatalogMessage("MES000030009", winkit::MB_OKCANCEL) == winkit::IDCANCEL)
    return false;
  return true;
}

}  // namespace fleetdesk
