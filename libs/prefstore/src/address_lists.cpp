/*
 * Checks and converts address text, and keeps the discovery lists as text lines through the base
 * class's line functions. An edit of the search list hands WithinBound to AddLine or ReplaceLine,
 * so the Expand that later builds the address set also judges whether the edited list fits.
 * ExpandSearchList loads the search list under that file's lock, works on the numbers in memory,
 * and writes them under the output file's lock.
 */
#include "address_lists.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/locks.h"
#include "common/number_text.h"
#include "prefstore/prefstore_api.h"
#include "store_folder.h"

namespace prefstore {

bool IsValidIPv4(const char* text) { return text != nullptr && Check_IPv4Text(text) == 0; }

bool IsValidIPXNumber(const char* text) {
  // Null and length are tested first, so the loop reads exactly eight characters; the cast below
  // keeps isxdigit defined for bytes above 127.
  if (text == nullptr || std::strlen(text) != 8) return false;
  for (int i = 0; i < 8; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

uint32_t IPv4Value(const char* text) {
  uint32_t value = 0;
  const char* part = text;
  for (int i = 0; i < 4; ++i) {
    value = (value << 8) | uint32_t(std::strtoul(part, nullptr, 10) & 0xFF);
    const char* dot = std::strchr(part, '.');
    if (dot == nullptr) {
      value <<= 8 * (3 - i);
      break;
    }
    part = dot + 1;
  }
  return value;
}

std::string IPv4Text(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", value >> 24, (value >> 16) & 0xFF,
                (value >> 8) & 0xFF, value & 0xFF);
  return text;
}

int MakeRangeEntry(const char* first, const char* last, bool check_size, std::string* entry) {
  if (!IsValidIPv4(first) || !IsValidIPv4(last)) return -1;
  uint32_t low = IPv4Value(first), high = IPv4Value(last);
  const char* low_text = first;
  const char* high_text = last;
  if (low > high) {
    // Numbers and texts are swapped together, so the entry keeps the caller's spelling with the
    // lower end first.
    std::swap(low, high);
    std::swap(low_text, high_text);
  }
  if (check_size && uint64_t(high) - low + 1 > kMaxRangeAddresses) return -2;
  *entry = std::string(low_text) + "-" + high_text;
  return 0;
}

}  // namespace prefstore

using namespace prefstore;

CIPBroadcast::CIPBroadcast() {
  if (RemoveLine(kAllNetworksIP, kIPBroadcastFile) == 1) Set_IPBroadcastMode(1);
}
CIPBroadcast::~CIPBroadcast() = default;

CIPXBroadcast::CIPXBroadcast() {
  if (RemoveLine(kAllNetworksIPX, kIPXBroadcastFile) == 1) Set_IPXBroadcastMode(1);
}
CIPXBroadcast::~CIPXBroadcast() = default;

CIPListBroadcast::~CIPListBroadcast() = default;

namespace {

// Adds the addresses of one line; false for a range that covers too many addresses.
bool AddLineAddresses(const std::string& line, std::vector<uint32_t>* values) {
  const size_t dash = line.find('-');
  if (dash == std::string::npos) {
    values->push_back(IPv4Value(line.c_str()));
    return true;
  }
  const std::string low_text = line.substr(0, dash);
  const std::string high_text = line.substr(dash + 1);
  if (low_text.size() > 15 || high_text.size() > 15) return true;   // invalid line, skipped
  const uint32_t low = IPv4Value(low_text.c_str());
  const uint32_t high = IPv4Value(high_text.c_str());
  if (low > high) return true;
  if (uint64_t(high) - low + 1 > kMaxRangeAddresses) return false;
  for (uint64_t v = low; v <= high; ++v) {
    const uint32_t last_octet = uint32_t(v) & 0xFF;
    if (last_octet != 0 && last_octet != 255) values->push_back(uint32_t(v));
  }
  return true;
}

void SortUnique(std::vector<uint32_t>* values) {
  std::sort(values->begin(), values->end());
  values->erase(std::unique(values->begin(), values->end()), values->end());
}

}  // namespace

bool CIPListBroadcast::Expand(const std::vector<std::string>& lines, std::vector<uint32_t>* values) {
  values->clear();
  for (const std::string& line : lines) {
    if (!AddLineAddresses(line, values)) return false;
    // Repeated and overlapping lines fall together here, so the list never holds more than
    // twice the bound and one range, whatever the file repeats.
    if (values->size() > 2 * kMaxSearchAddresses) {
      SortUnique(values);
      // Further lines can only add distinct addresses, so a list still too long here has already
      // failed.
      if (values->size() > kMaxSearchAddresses) return false;
    }
  }
  SortUnique(values);
  return values->size() <= kMaxSearchAddresses;
}

bool CIPListBroadcast::WithinBound(const std::vector<std::string>& lines) {
  std::vector<uint32_t> values;
  return Expand(lines, &values);
}

int CIPListBroadcast::AddSearchEntry(const std::string& entry) {
  return AddLine(entry, kIPListFile, WithinBound);
}

int CIPListBroadcast::ReplaceSearchEntry(const std::string& old_entry, const std::string& new_entry) {
  return ReplaceLine(old_entry, new_entry, kIPListFile, WithinBound);
}

int CIPListBroadcast::ExpandSearchList() {
  std::vector<uint32_t> values;
  {
    GlobalLockGuard lock(kIPListFile);
    if (!lock.held() || LoadLines(kIPListFile) < 0) return -1;
    const bool expanded = Expand(lines_, &values);
    lines_.clear();
    if (!expanded) return -1;
  }
  std::string numbers;
  for (uint32_t v : values) numbers += std::to_string(v) + '\n';
  GlobalLockGuard lock(kExpandedListFile);
  if (!lock.held() || ReplaceUserFile(kExpandedListFile, numbers) != 0) return -1;
  return static_cast<int>(values.size());
}
