// The simulated fleet as the CTest fixture "fleet" started it. Its fleet.txt lists each
// device's number, address, personality, serial number, MAC, model, kind and engine id, and
// the silent address. Tests take every address and identity from here, never as literals,
// so that builds with fleets on other bases (PELORIN_FLEET_BASE at configure time) can run
// their suites side by side on one machine.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testfleet {

struct Device {
  int number = 0;                 // the fleet's own numbering (serials and MACs follow it)
  std::string address;
  std::string personality;        // printer, mfp, printserver, other; field devices:
                                  // loopfirst, nomodel, fullprinter, fullmfp
  std::string serial;
  std::string mac_text;           // 12 lower-case hexadecimal digits
  std::string model;
  int kind = 0;
  std::string engine_id;          // hexadecimal
  bool v3_only = false;
  bool field = false;
  std::array<uint8_t, 6> mac{};
};

struct Fleet {
  std::string silent_address;     // listed nowhere, never answers
  int port = 161;
  std::vector<Device> devices;    // answer the communities and SNMPv3, in address order
  std::vector<Device> v3_only;    // answer SNMPv3 only
  std::vector<Device> field;      // the field devices, after the others (sim/README.md)
  std::vector<Device> log;        // the print log manager's log devices, after those
  Device moved;                   // a multifunction device's identity at a second address
  Device stranger;                // another multifunction device at a third (sim/README.md)
  bool ok() const { return !devices.empty() && !silent_address.empty(); }

  // Device n of the fleet (1-based, address order; personalities repeat every four devices
  // in the order printer, mfp, printserver, other).
  const Device& At(int n) const {
    if (n < 1 || static_cast<size_t>(n) > devices.size()) return Missing();
    return devices[static_cast<size_t>(n) - 1];
  }
  // The nth (0-based) device of a personality.
  const Device& Of(const std::string& personality, int nth = 0) const {
    for (const Device& d : devices)
      if (d.personality == personality && nth-- == 0) return d;
    return Missing();
  }
  // What a test gets when the fleet is not there (a binary asked for its test list before the
  // fixture started, or a fleet smaller than the test needs): an address nobody can reach, so
  // the test fails on it instead of talking to another fleet's devices.
  static const Device& Missing() {
    static const Device missing = [] {
      Device d;
      d.address = "fleet-not-started";
      return d;
    }();
    return missing;
  }
  // The nth (0-based) field device of a personality.
  const Device& Field(const std::string& personality, int nth = 0) const {
    for (const Device& d : field)
      if (d.personality == personality && nth-- == 0) return d;
    return Missing();
  }
  // The nth (0-based) log device of a personality.
  const Device& Log(const std::string& personality, int nth = 0) const {
    for (const Device& d : log)
      if (d.personality == personality && nth-- == 0) return d;
    return Missing();
  }
  // The prefix shared by every fleet address ("127.0.10."), for tests of address patterns.
  std::string AddressPrefix() const {
    const size_t dot = silent_address.rfind('.');
    return dot == std::string::npos ? silent_address : silent_address.substr(0, dot + 1);
  }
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

inline Fleet ReadFleet(const std::string& state_folder = StateFolder()) {
  Fleet fleet;
  std::ifstream in(state_folder + "/fleet.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "silent") {
      words >> fleet.silent_address;
    } else if (word == "port") {
      words >> fleet.port;
    } else if (word == "device" || word == "v3only" || word == "field" || word == "log" || word == "moved" ||
               word == "stranger") {
      Device d;
      words >> d.number >> d.address >> d.personality >> d.serial >> d.mac_text >> d.model >>
          d.kind >> d.engine_id;
      d.mac = ParseMac(d.mac_text);
      d.v3_only = word == "v3only";
      d.field = word == "field";
      if (word == "moved")
        fleet.moved = d;
      else if (word == "stranger")
        fleet.stranger = d;
      else if (word == "log")
        fleet.log.push_back(d);
      else
        (d.v3_only ? fleet.v3_only : d.field ? fleet.field : fleet.devices).push_back(d);
    }
  }
  return fleet;
}

// The fixture's fleet, read once per process (CTest runs each test in a process of its own,
// after the fixture started the fleet). Without a fleet every address is unreachable.
inline const Fleet& TestFleet() {
  static const Fleet fleet = [] {
    Fleet f = ReadFleet();
    if (f.silent_address.empty()) f.silent_address = "fleet-not-started";
    return f;
  }();
  return fleet;
}

// The bytes of a hexadecimal text ("4142" is "AB").
inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The value a fleet device serves for an object, as its record file gives it
// (<state>/records/device<number>.snmprec, lines "oid|tag|value"): the text of a plain record,
// the bytes of a hexadecimal one (a tag ending in "x"), or the start value of a behaviour of
// the fleet's variation module (its settings' "value=" or "hexvalue=", split at commas as the
// module splits them). Empty when the device has no record of the object.
inline std::string RecordValue(const Device& device, const std::string& oid,
                               const std::string& state_folder = StateFolder()) {
  char name[32];
  std::snprintf(name, sizeof name, "/records/device%05d.snmprec", device.number);
  std::ifstream in(state_folder + name);
  for (std::string line; std::getline(in, line);) {
    const size_t first = line.find('|');
    const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    if (second == std::string::npos || line.compare(0, first, oid) != 0 || first != oid.size()) continue;
    const std::string tag = line.substr(first + 1, second - first - 1);
    const std::string value = line.substr(second + 1);
    if (tag.find(':') == std::string::npos) return tag.back() == 'x' ? FromHex(value) : value;
    std::istringstream settings(value);
    for (std::string setting; std::getline(settings, setting, ',');) {
      if (setting.rfind("hexvalue=", 0) == 0) return FromHex(setting.substr(9));
      if (setting.rfind("value=", 0) == 0) return setting.substr(6);
    }
    return "";
  }
  return "";
}

// Addresses as C texts that live as long as the process.
inline const char* AddressOf(int n) { return TestFleet().At(n).address.c_str(); }
inline const char* SilentAddress() { return TestFleet().silent_address.c_str(); }

}  // namespace testfleet
