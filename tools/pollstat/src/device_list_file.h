// DeviceListFile: the text file of devices that the console hands to a "-reflesh" or "-add"
// run, one device per line as "IPv4 address,MAC" (12 hexadecimal digits).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pollstat {

// Reads every line (at most 255 characters each, the line end cut; an empty line counts),
// closes the file and deletes it. false when it cannot be opened.
bool ReadDeviceListFile(const std::string& path, std::vector<std::string>* lines);

struct ListedDevice {
  std::string ip_text;             // the part before the first comma
  std::string mac_text;            // the part after it
  std::array<uint8_t, 6> mac{};    // the MAC as six hexadecimal pairs
};

// Splits one line; false when it has no comma or fewer than 11 characters after it.
bool ParseListedDevice(const std::string& line, ListedDevice* out);

// Six bytes from hexadecimal pairs; a pair that is not hexadecimal gives 0 for its byte,
// missing pairs give 0.
std::array<uint8_t, 6> MacFromText(const std::string& text);
// Twelve upper-case hexadecimal digits.
std::string MacToText(const uint8_t* mac);

}  // namespace pollstat
