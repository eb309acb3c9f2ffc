// The simulated fleet as the fixture "fleet" started it: its fleet.txt lists each device's
// address, personality, serial number, MAC and model, and the silent address. Devices that
// answer SNMPv3 only are kept apart, so that tests of community access pass them by.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fleet {

struct Device {
  std::string address, personality, serial, mac_text, model;
  int kind = 0;
  std::array<uint8_t, 6> mac{};
};

struct Fleet {
  std::string silent_address;
  std::vector<Device> devices;   // answer the communities and SNMPv3
  std::vector<Device> v3_only;   // answer SNMPv3 only
  bool ok() const { return !devices.empty() && !silent_address.empty(); }
};

// $PELORIN_TEST_FLEET_STATE (a fleet started by hand) or the build's fixture fleet.
inline std::string StateFolder() {
  const char* state = std::getenv("PELORIN_TEST_FLEET_STATE");
  return state != nullptr ? state : PELORIN_FLEET_STATE_DIR;
}

inline std::array<uint8_t, 6> ParseMac(const std::string& text) {
  std::array<uint8_t, 6> mac{};
  for (size_t i = 0; i < 6 && 2 * i + 1 < text.size(); ++i)
    mac[i] = static_cast<uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
  return mac;
}

inline Fleet ReadFleet() {
  Fleet fleet;
  std::ifstream in(StateFolder() + "/fleet.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "silent") {
      words >> fleet.silent_address;
    } else if (word == "device" || word == "v3only") {
      Device d;
      std::string number;
      words >> number >> d.address >> d.personality >> d.serial >> d.mac_text >> d.model >> d.kind;
      d.mac = ParseMac(d.mac_text);
      (word == "device" ? fleet.devices : fleet.v3_only).push_back(d);
    }
  }
  return fleet;
}

}  // namespace fleet
