#include "device_list_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/folders.h"

namespace pollstat {
namespace {

constexpr size_t kMaxLineLength = 255;
constexpr size_t kMinMacPartLength = 11;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void CutLineEnd(std::string* line) {
  while (!line->empty() && (line->back() == '\n' || line->back() == '\r')) line->pop_back();
}

}  // namespace

bool ReadDeviceListFile(const std::string& path, std::vector<std::string>* lines) {
  std::string native = plat::NativePath(path);
  // Only a file is a device list: a folder opens, but reads as no lines, which would turn the
  // run into one over the whole list.
  struct stat info;
  if (::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FILE* f = std::fopen(native.c_str(), "r");
  if (f == nullptr) return false;
  char buffer[kMaxLineLength + 2];
  while (std::fgets(buffer, sizeof(buffer), f) != nullptr) {
    std::string line(buffer);
    bool whole_line = !line.empty() && line.back() == '\n';
    CutLineEnd(&line);
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    lines->push_back(line);
    // A longer line goes on in the next piece; the rest of it is not a device of its own.
    if (!whole_line && !std::feof(f)) {
      int c;
      while ((c = std::fgetc(f)) != EOF && c != '\n') {
      }
    }
  }
  std::fclose(f);
  std::remove(native.c_str());
  return true;
}

bool ParseListedDevice(const std::string& line, ListedDevice* out) {
  size_t comma = line.find(',');
  if (comma == std::string::npos) return false;
  std::string mac = line.substr(comma + 1);
  if (mac.size() < kMinMacPartLength) return false;
  out->ip_text = line.substr(0, comma);
  out->mac_text = mac;
  out->mac = MacFromText(mac);
  return true;
}

std::array<uint8_t, 6> MacFromText(const std::string& text) {
  std::array<uint8_t, 6> mac{};
  for (size_t i = 0; i < mac.size() && 2 * i + 1 < text.size(); ++i) {
    int high = HexValue(text[2 * i]);
    int low = HexValue(text[2 * i + 1]);
    if (high >= 0 && low >= 0) mac[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return mac;
}

std::string MacToText(const uint8_t* mac) {
  char text[13];
  std::snprintf(text, sizeof(text), "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3],
                mac[4], mac[5]);
  return text;
}

}  // namespace pollstat
