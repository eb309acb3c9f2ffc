// The simulated agents (sim/agentsim.py) as a process of the test: listeners on loopback
// addresses of the test's own block at one free port, reporting devices of the simulated
// fleet, and the messages they received.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/child_process.h"

namespace relaysend_test {

struct AgentMessage {
  std::string kind;     // message, definition, ack, peak
  std::string agent;
  std::string value;    // the bytes as hexadecimal digits, the report number or the peak
};

class AgentSimulator {
 public:
  // Agents on <prefix>1 .. <prefix>count; config: the JSON of the simulator's settings.
  AgentSimulator(const std::string& folder, const std::string& prefix, int count,
                 const std::string& config, int port = 0)
      : folder_(folder) {
    ::mkdir(folder.c_str(), 0777);
    std::ofstream(folder + "/config.json") << config;
    process_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/usr/bin/env", "python3", std::string(PELORIN_SOURCE_DIR) + "/sim/agentsim.py",
                                 "--state", folder, "--base", prefix + "1", "--count",
                                 std::to_string(count), "--port", std::to_string(port),
                                 "--fleet-state", PELORIN_FLEET_STATE_DIR, "--config",
                                 folder + "/config.json"},
        folder + "/simulator");
    ready_ = testsupport::WaitUntil([&] { return ReadState(); }, 20000);
  }
  ~AgentSimulator() {
    process_->Signal(SIGTERM);
    process_->Wait(5000);
  }
  AgentSimulator(const AgentSimulator&) = delete;
  AgentSimulator& operator=(const AgentSimulator&) = delete;

  bool ready() const { return ready_; }
  uint16_t port() const { return port_; }
  const std::vector<std::string>& agents() const { return agents_; }
  std::string Errors() const { return process_->Errors(); }

  std::vector<AgentMessage> Messages() const {
    std::vector<AgentMessage> messages;
    std::ifstream in(folder_ + "/messages.log");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      AgentMessage m;
      words >> m.kind;
      if (m.kind == "peak") {
        words >> m.value;
      } else if (m.kind == "definition") {
        std::string size;
        words >> m.agent >> size >> m.value;
      } else {
        words >> m.agent >> m.value;
      }
      messages.push_back(m);
    }
    return messages;
  }
  // The messages of one kind, optionally of one agent, optionally beginning with a command.
  std::vector<AgentMessage> Of(const std::string& kind, const std::string& agent = "",
                               const std::string& command = "") const {
    std::vector<AgentMessage> out;
    for (const AgentMessage& m : Messages()) {
      if (m.kind != kind || (!agent.empty() && m.agent != agent)) continue;
      if (!command.empty() && m.value.rfind(command, 0) != 0) continue;
      out.push_back(m);
    }
    return out;
  }
  int Peak() const {
    int peak = 0;
    for (const AgentMessage& m : Of("peak")) peak = std::max(peak, std::stoi(m.value));
    return peak;
  }

 private:
  bool ReadState() {
    std::ifstream in(folder_ + "/agents.txt");
    if (!in) return false;
    std::string word, value;
    while (in >> word >> value) {
      if (word == "port") port_ = uint16_t(std::stoi(value));
      if (word == "agent") agents_.push_back(value);
    }
    return port_ != 0;
  }

  std::string folder_;
  std::unique_ptr<testsupport::ChildProcess> process_;
  bool ready_ = false;
  uint16_t port_ = 0;
  std::vector<std::string> agents_;
};

}  // namespace relaysend_test
