// net-snmp's own snmpget and snmpset against a fleet device: a client of the devices that
// shares no code with the program, for tests that read what a device holds (or set what it
// starts from) beside the program's own reads and writes. Community access with the fleet's
// write community, or SNMPv3 with its SHA user for a device that answers SNMPv3 only
// (sim/README.md).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/device_lock.h"
#include "testsupport/fleet.h"

namespace testsupport {

inline constexpr char kFleetWriteCommunity[] = "galvoset";

// Runs the tool ("snmpget", "snmpset") with the tail (objects, or objects with types and
// values) for the device; its exit code, and what it printed with the output options (-Oqv:
// one value a line, in the order asked).
inline int NetSnmp(const char* tool, const testfleet::Device& device, const std::vector<std::string>& tail,
                   std::string* output = nullptr, const char* output_options = "-Oqv") {
  std::vector<std::string> args = {tool, "-t", "2", "-r", "2", output_options};
  if (device.v3_only) {
    args.insert(args.end(), {"-v3", "-l", "authPriv", "-u", "pelorin-sha", "-a", "SHA", "-A", "pelorin-auth", "-x",
                             "AES", "-X", "pelorin-priv"});
  } else {
    args.insert(args.end(), {"-v2c", "-c", kFleetWriteCommunity});
  }
  const int port = testfleet::TestFleet().port;
  args.push_back(port == 161 ? device.address : device.address + ":" + std::to_string(port));
  args.insert(args.end(), tail.begin(), tail.end());
  std::string command;
  for (const std::string& a : args) command += "'" + a + "' ";
  FILE* pipe = popen((command + "2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  const int status = pclose(pipe);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (output != nullptr) *output = text;
  return status;
}

// The INTEGER (or other unquoted value) of one object as the device holds it; empty when the
// device gave none.
inline std::string SnmpGetNumber(const testfleet::Device& device, const std::string& oid) {
  std::string value;
  if (NetSnmp("snmpget", device, {oid}, &value) != 0) return std::string();
  return value;
}

// Sets one INTEGER object of the device; true when the device took it.
inline bool SnmpSetNumber(const testfleet::Device& device, const std::string& oid, const std::string& value) {
  return NetSnmp("snmpset", device, {oid, "i", value}) == 0;
}

// The fleet's state control object (sim/README.md): "name=value,..." changes what the device
// reports (toner, drums, levels, the KDX status...), "reset" takes every change back.
inline constexpr char kFleetStateControl[] = "1.3.6.1.4.1.6947.2.4.3.6947.5.250.1.0";

inline int SetFleetDeviceState(const testfleet::Device& device, const std::string& change) {
  return NetSnmp("snmpset", device, {kFleetStateControl, "s", change});
}

// A change of a device's state for the life of the object. Its "reset" at the end takes back
// every change of the device's state, so the device is held meanwhile: a test of another
// program that changes the same device (its KDX status) never loses its change to it.
class DeviceState {
 public:
  DeviceState(const testfleet::Device& device, const std::string& change) : lock_(device.address), device_(device) {
    ok_ = SetFleetDeviceState(device_, change) == 0;
  }
  ~DeviceState() { SetFleetDeviceState(device_, "reset"); }
  DeviceState(const DeviceState&) = delete;
  DeviceState& operator=(const DeviceState&) = delete;
  bool ok() const { return ok_; }
  void Change(const std::string& change) { ok_ = SetFleetDeviceState(device_, change) == 0 && ok_; }

 private:
  DeviceLock lock_;
  const testfleet::Device& device_;
  bool ok_ = false;
};

// The serial number objects of the fleet's stranger (sim/README.md, "Moved device"), the
// Printer MIB's and the maker's, given another text for the life of the object, under the
// device's lock, and then the device's own again.
class GivenSerialNumber {
 public:
  GivenSerialNumber(const testfleet::Device& device, const std::string& serial)
      : lock_(device.address), device_(device) {
    ok_ = Set(serial);
  }
  ~GivenSerialNumber() { Set(device_.serial); }
  GivenSerialNumber(const GivenSerialNumber&) = delete;
  GivenSerialNumber& operator=(const GivenSerialNumber&) = delete;
  bool ok() const { return ok_; }

 private:
  bool Set(const std::string& serial) const {
    return NetSnmp("snmpset", device_,
                   {"1.3.6.1.2.1.43.5.1.1.17.1", "s", serial, "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.1.0", "s", serial}) == 0;
  }
  DeviceLock lock_;
  const testfleet::Device& device_;
  bool ok_ = false;
};

}  // namespace testsupport
