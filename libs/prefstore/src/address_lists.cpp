#include "address_lists.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

#include "common/locks.h"
#include "common/number_text.h"
#include "prefstore/prefstore_api.h"

namespace prefstore {

bool IsValidIPv4(const char* text) { return text != nullptr && Check_IPv4Text(text) == 0; }

bool IsValidIPXNumber(const char* text) {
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
bool AddLineAddresses(const std::string& line, std::set<uint32_t>* values) {
  const size_t dash = line.find('-');
  if (dash == std::string::npos) {
    values->insert(IPv4Value(line.c_str()));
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
    if (last_octet != 0 && last_octet != 255) values->insert(uint32_t(v));
  }
  return true;
}

}  // namespace

int CIPListBroadcast::ExpandSearchList() {
  std::set<uint32_t> values;
  {
    GlobalLockGuard lock(kIPListFile);
    if (!lock.held() || LoadLines(kIPListFile) < 0) return -1;
    for (const std::string& line : lines_) {
      if (!AddLineAddresses(line, &values)) {
        lines_.clear();
        return -1;
      }
    }
    lines_.clear();
  }
  std::vector<std::string> numbers;
  numbers.reserve(values.size());
  for (uint32_t v : values) numbers.push_back(std::to_string(v));
  GlobalLockGuard lock(kExpandedListFile);
  if (!lock.held() || RewriteLines(kExpandedListFile, numbers) != 0) return -1;
  return static_cast<int>(numbers.size());
}
