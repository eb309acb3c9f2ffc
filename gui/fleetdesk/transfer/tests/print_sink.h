// The print sink (sim/print-sink) on chosen addresses for one test, with filesender pointed at
// its port; what each address received.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testsupport/fleet.h"
#include "testsupport/process_group.h"

namespace fleetdesk_test {

// The print sink on the addresses, each with its mode ("store", "refuse", "slow=N", ...),
// and filesender pointed at its port.
class PrintSink {
 public:
  PrintSink(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& listeners)
      : folder_(folder) {
    std::vector<std::string> args = {"python3", std::string(PELORIN_SOURCE_DIR) + "/sim/printsink.py", "--state", folder};
    for (const auto& [address, mode] : listeners) {
      args.push_back("--listen");
      args.push_back(address + "=" + mode);
    }
    // The fleet's agents, for the mark of a device that received the KDX enabling file.
    args.push_back("--snmp-port");
    args.push_back(std::to_string(testfleet::TestFleet().port));
    pid_ = testsupport::SpawnInOwnGroup(args);
    for (int i = 0; i < 200 && port_.empty(); ++i) {
      std::ifstream state(folder + "/sink.txt");
      std::string word;
      if (state >> word >> port_) break;
      port_.clear();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!port_.empty()) ::setenv("PELORIN_RAW_PRINT_PORT", port_.c_str(), 1);
  }
  ~PrintSink() {
    ::unsetenv("PELORIN_RAW_PRINT_PORT");
    testsupport::EndProcessGroup(pid_);
  }
  bool ok() const { return pid_ > 0 && !port_.empty(); }
  // Whether the address had a connection at all (none has ended yet when false).
  bool Connected(const std::string& address) const {
    return std::filesystem::exists(folder_ + "/" + address + "-1.bin");
  }
  // snmpset's exit code of the KDX mark of the address's first connection; -1 when none came.
  int KdxMark(const std::string& address) const {
    const std::string path = folder_ + "/" + address + "-1.kdx";
    for (int i = 0; i < 300 && !std::filesystem::exists(path); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(path);
    int code = -1;
    in >> code;
    return code;
  }
  // The bytes of the address's first connection, once it ended ("" when there was none).
  std::string Received(const std::string& address) const {
    const std::string base = folder_ + "/" + address + "-1";
    for (int i = 0; i < 100 && !std::filesystem::exists(base + ".done"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(base + ".bin", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  std::string folder_;
  std::string port_;
  pid_t pid_ = 0;
};

}  // namespace fleetdesk_test
