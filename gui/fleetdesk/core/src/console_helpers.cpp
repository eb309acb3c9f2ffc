/*
 * Small helpers shared by the console's dialogs: IPv4 text and list sorting, folders and temporary
 * files, web addresses, SNMP access choices and hex text. They keep no state between calls and
 * report failure through their return value, except OpenWebAddress, which shows a box. Sorting
 * rests on the parser: SortListBoxByAddress compares keys from AddressSortKey, which hands dotted
 * text to ParseIPv4Text.
 */
#include "fleetdesk/console_helpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/hex_text.h"
#include "common/scoped_library.h"
#include "platform/files.h"
#include "platform/process.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"
#include "snmp_binding/current_profile.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"
#include "winkit/open_for_person.h"

namespace fleetdesk {

namespace {

constexpr size_t kLongestAddressText = 15;
constexpr size_t kLongestTempFolder = 259;
constexpr size_t kDeviceIdLength = 39;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

uint32_t ParseIPv4Text(std::u16string* text) {
  if (text == nullptr || text->empty() || text->size() > kLongestAddressText) return kNoAddress;
  for (char16_t c : *text)
    if (!IsDigit(c) && c != u'.') return kNoAddress;
  uint32_t parts[4];
  size_t count = 0, start = 0;
  for (;;) {
    size_t dot = text->find(u'.', start);
    size_t end = dot == std::u16string::npos ? text->size() : dot;
    size_t digits = end - start;
    // Testing count here, before the store below, keeps a fifth part from being written past the
    // end of parts.
    if (count == 4 || digits < 1 || digits > 3) return kNoAddress;
    uint32_t value = 0;
    for (size_t i = start; i < end; ++i) value = value * 10 + ((*text)[i] - u'0');
    if (value > 255) return kNoAddress;
    parts[count++] = value;
    if (dot == std::u16string::npos) break;
    start = dot + 1;
  }
  if (count != 4) return kNoAddress;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
  *text = winkit::Widen(buffer);
  return parts[0] | parts[1] << 8 | parts[2] << 16 | parts[3] << 24;
}

// A range sorts by its start, the text before the dash; the search begins at index 1, so a leading
// dash does not cut the text to nothing. Text without a dot is read as hex up to the first other
// character, and gives 0 when there is none to read.
uint32_t AddressSortKey(std::u16string_view text) {
  size_t dash = text.find(u'-', 1);
  std::u16string part(dash == std::u16string_view::npos || text.empty() ? text : text.substr(0, dash));
  if (part.find(u'.') != std::u16string::npos) {
    uint32_t address = ParseIPv4Text(&part);
    // Reverses the bytes so that the first part weighs most: 0x0A01A8C0 becomes 0xC0A8010A, and
    // numeric order is address order.
    return (address & 0xFF) << 24 | (address & 0xFF00) << 8 | (address >> 8 & 0xFF00) |
           address >> 24;
  }
  unsigned value = 0;
  std::sscanf(winkit::Narrow(part).c_str(), "%x", &value);
  return value;
}

void SortListBoxByAddress(winkit::ListState* list_box) {
  list_box->SortItems([](const winkit::ListItem& a, const winkit::ListItem& b) {
    auto text = [](const winkit::ListItem& item) {
      return item.texts.empty() ? std::u16string() : item.texts[0];
    };
    return AddressSortKey(text(a)) < AddressSortKey(text(b));
  });
}

int GetLocalIPv4Address(uint32_t* address) {
  if (address == nullptr) return -1;
  return plat::GetLocalIPv4(address) ? 0 : -1;
}

std::string GetMyDocumentsFolder() {
  std::string folder = plat::DocumentsFolder();
  return folder.empty() ? "." : folder;
}

void OpenWebAddress(const std::string& address) {
  if (winkit::OpenForPerson(address, winkit::CatalogFailureBox("PRO000000103"))) return;
  plat::ProcessHandle browser;
  if (plat::StartProcess({"IExplore", address}, &browser, true) == 0) {
    plat::ReleaseProcess(&browser);
    return;
  }
  winkit::ShowCatalogMessage("PRO000000103", winkit::MB_OK);
}

// Only the first three characters of the prefix are used. The documents folder serves when the
// temporary folder is missing, too long or refuses the file; the result can still be empty.
std::string MakeTempFileName(const std::string& prefix) {
  const std::string short_prefix = prefix.substr(0, 3);
  std::string folder = plat::TempFolder();
  if (!folder.empty() && folder.size() <= kLongestTempFolder) {
    std::string path = plat::CreateTempFile(folder, short_prefix);
    if (!path.empty()) return path;
  }
  return plat::CreateTempFile(GetMyDocumentsFolder(), short_prefix);
}

int GetCurrentSnmpProfile(SnmpV3Settings* out) { return snmpreq::ReadCurrentSnmpV3Part(out); }

// Appends to modes without clearing it; with null modes only the lookup's success is reported.
int GetSnmpAccessModes(std::u16string_view device_id, const SnmpV3Settings* v3,
                       uint8_t list_flag, std::vector<int>* modes, bool add_both,
                       bool add_retry) {
  std::string id = winkit::Narrow(device_id.substr(0, kDeviceIdLength));
  ScopedLibrary roster("rosterlib.dll");
  auto connect_version = roster.Get<Get_ConnectVersion_fn>("Get_ConnectVersion");
  if (connect_version == nullptr) return -1;
  int32_t first = 0, fallback = 0;
  // The lookup gets a copy, so the caller's block cannot change.
  SnmpV3Settings settings{};
  if (v3 != nullptr) settings = *v3;
  if (connect_version(id.c_str(), &first, &fallback, v3 != nullptr ? &settings : nullptr,
                      nullptr, nullptr, list_flag) < 0) {
    return -1;
  }
  if (modes == nullptr) return 0;
  if (add_both) {
    for (int32_t version : {first, fallback}) {
      // Version 1 becomes mode 0 and version 3 mode 1, so first 1 with fallback 3 appends 0, 1,
      // and then 2 if add_retry is set.
      if (version == 1) modes->push_back(0);
      if (version == 3) modes->push_back(1);
    }
  }
  if (add_retry && first == 1) modes->push_back(2);
  return 0;
}

// The output is replaced only when the whole text is valid; null bytes makes this a pure check.
bool HexToBytes(std::string_view hex, std::vector<uint8_t>* bytes) {
  if (hex.size() % 2 != 0) return false;
  std::vector<uint8_t> out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = common::HexDigitValue(hex[i]), low = common::HexDigitValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    out.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  if (bytes != nullptr) *bytes = std::move(out);
  return true;
}

std::string BytesToHex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

}  // namespace fleetdesk
