// What the tally server's tests share: a private installation that the product key points
// at, the simulated agents (sim/tallyagentsim.py) on loopback addresses of the tests' own
// block at free ports, the settings that aim the server at them, and readers of the files the
// server leaves.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "agent_entry.h"
#include "platform/profile_ini.h"
#include "testsupport/child_process.h"
#include "testsupport/program_installation.h"

namespace tally_test {

// The loopback addresses of these tests lie in the build's own block (the fleet base's first
// three parts), above the fleet: agent n at .(150 + n), n = 1 to 99, the server's discovery
// bind address at .250. Each test's simulator takes free ports, so tests share the addresses.
inline const std::string kAgentBlock = TALLY_AGENT_BLOCK;
inline const std::string kBindAddress = kAgentBlock + "250";
inline const std::string kLoopbackBroadcast = "127.255.255.255";

inline std::string Agent(int n) { return kAgentBlock + std::to_string(150 + n); }

// The first source address of a burst of agents: the agent block's address .1 with the second
// part two up (beyond the fleet's own and its moved block), so that a burst of thousands
// stays on loopback addresses of this build's own.
inline std::string BurstBase() {
  const size_t first = kAgentBlock.find('.'), second = kAgentBlock.find('.', first + 1);
  const int part = std::stoi(kAgentBlock.substr(first + 1, second - first - 1)) + 2;
  return kAgentBlock.substr(0, first + 1) + std::to_string(part) + kAgentBlock.substr(second) + "1";
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

struct SimMessage {
  std::string kind;    // message, broadcast, peak
  std::string agent;   // the agent (message) or the sender (broadcast)
  std::string value;   // the datagram as hex digits, or the peak
};

class TallyAgentSimulator {
 public:
  // burst: that many more agents answer each discovery broadcast at once, from the
  // addresses from BurstBase() (sim/tallyagentsim.py).
  TallyAgentSimulator(const std::string& folder, int count, const std::string& config, int burst = 0)
      : folder_(folder) {
    ::mkdir(folder.c_str(), 0777);
    WriteConfig(config);
    process_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/usr/bin/env", "python3",
                                 std::string(PELORIN_SOURCE_DIR) + "/sim/tallyagentsim.py", "--state",
                                 folder, "--base", Agent(1), "--count", std::to_string(count),
                                 "--port", "0", "--discovery-port", "0", "--broadcast",
                                 kLoopbackBroadcast, "--config", folder + "/config.json", "--burst",
                                 std::to_string(burst), "--burst-base", BurstBase()},
        folder + "/simulator");
    ready_ = testsupport::WaitUntil([&] { return ReadState(); }, 20000);
  }
  ~TallyAgentSimulator() {
    process_->Signal(SIGTERM);
    process_->Wait(5000);
  }
  TallyAgentSimulator(const TallyAgentSimulator&) = delete;
  TallyAgentSimulator& operator=(const TallyAgentSimulator&) = delete;

  // A new configuration; the simulator reads it before its next answer.
  void WriteConfig(const std::string& config) {
    const std::string temp = folder_ + "/config.json.new";
    WriteAll(temp, config);
    std::filesystem::rename(temp, folder_ + "/config.json");
  }
  bool ready() const { return ready_; }
  int port() const { return port_; }
  int discovery_port() const { return discovery_port_; }
  std::string Errors() const { return process_->Errors(); }

  std::vector<SimMessage> Messages() const {
    std::vector<SimMessage> messages;
    for (const std::string& line : Lines(ReadAll(folder_ + "/messages.log"))) {
      std::istringstream words(line);
      SimMessage m;
      words >> m.kind;
      if (m.kind == "peak") words >> m.value;
      else words >> m.agent >> m.value;
      messages.push_back(m);
    }
    return messages;
  }
  // The datagrams one agent received (as hex), optionally only those opening with a text.
  std::vector<std::string> Received(const std::string& agent, const std::string& opening = "") const {
    std::vector<std::string> out;
    for (const SimMessage& m : Messages())
      if (m.kind == "message" && m.agent == agent && m.value.rfind(Hex(opening), 0) == 0)
        out.push_back(m.value);
    return out;
  }
  int Peak() const {
    int peak = 0;
    for (const SimMessage& m : Messages())
      if (m.kind == "peak") peak = std::max(peak, std::stoi(m.value));
    return peak;
  }

 private:
  bool ReadState() {
    std::ifstream in(folder_ + "/agents.txt");
    if (!in) return false;
    std::string word, value;
    while (in >> word >> value) {
      if (word == "port") port_ = std::stoi(value);
      if (word == "discovery") discovery_port_ = std::stoi(value);
    }
    return port_ != 0 && discovery_port_ != 0;
  }

  std::string folder_;
  std::unique_ptr<testsupport::ChildProcess> process_;
  bool ready_ = false;
  int port_ = 0;
  int discovery_port_ = 0;
};

// A private installation with the tally folder and the settings that aim the server at the
// simulator: quick time-outs, name resolution off (the simulated PC names resolve nowhere),
// the loopback broadcast.
class TallyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    std::filesystem::create_directories(TallyFolder());
  }

  // tallyserver with the command line (its arguments at the blanks), waited for; its exit
  // code, or -999 when it did not end in time.
  int RunServer(const std::string& command_line, int timeout_ms = 60000) {
    std::vector<std::string> args = {install_.folder() + "tallyserver"};
    std::istringstream words(command_line);
    std::string word;
    while (std::getline(words, word, ' '))
      if (!word.empty()) args.push_back(word);
    testsupport::ChildProcess process(args, install_.folder() + "tallyserver");
    if (!process.Wait(timeout_ms)) return -999;
    output_ = process.Output();
    errors_ = process.Errors();
    return process.exit_code();
  }
  std::string Trace() const { return ReadAll(Tally("server.log")); }
  // Traces into "server.log" of the tally folder.
  void TraceOn() const {
    SetIni("Get Log", "OK");
    SetIni("Log File", "\"" + Tally("server.log") + "\"");
  }

  std::string TallyFolder() const { return install_.UserFolder() + "tally/"; }
  std::string Tally(const std::string& name) const { return TallyFolder() + name; }
  std::string Ini() const { return Tally("server.ini"); }
  void SetIni(const char* key, const std::string& value, const char* section = "SERVER") const {
    ASSERT_TRUE(plat::WriteProfileString(section, key, value.c_str(), Ini()));
  }

  // Starts count simulated agents with the configuration and aims the settings at them.
  void StartAgents(int count, const std::string& config = "{}", int burst = 0) {
    sim_ = std::make_unique<TallyAgentSimulator>(install_.folder() + "agents", count, config, burst);
    ASSERT_TRUE(sim_->ready()) << sim_->Errors();
    SetIni("Port Number", std::to_string(sim_->port()));
    SetIni("Discovery Port Number", std::to_string(sim_->discovery_port()));
    SetIni("Discovery Broadcast Address", kLoopbackBroadcast);
    SetIni("Discovery Bind Address", kBindAddress);
    SetIni("Connection timeout", "1");
    SetIni("Broadcast timeout", "1");
    SetIni("Name Resolution", "OFF");
  }

  // Writes "agentlist.dat" with the agents (all enabled, status 0).
  void ListAgents(const std::vector<tally::AgentEntry>& entries) const {
    std::string text;
    for (const tally::AgentEntry& e : entries) text += tally::FormatAgentLine(e);
    WriteAll(Tally("agentlist.dat"), text);
  }
  static tally::AgentEntry Entry(const std::string& address, const std::string& name = "",
                                 const std::string& version = "") {
    tally::AgentEntry e;
    e.address = address;
    e.pc_name = name;
    e.version = version;
    return e;
  }
  // The agent list as the server left it.
  std::vector<tally::AgentEntry> ListedAgents() const {
    std::vector<tally::AgentEntry> entries;
    for (const std::string& line : Lines(ReadAll(Tally("agentlist.dat")))) {
      tally::AgentEntry e;
      if (tally::ParseAgentLine(line, &e) == tally::AgentLineRead::kEntry) entries.push_back(e);
    }
    return entries;
  }
  const tally::AgentEntry* Listed(const std::vector<tally::AgentEntry>& list, const std::string& address) const {
    for (const tally::AgentEntry& e : list)
      if (e.address == address) return &e;
    return nullptr;
  }

  testsupport::ProgramInstallation install_;
  std::unique_ptr<TallyAgentSimulator> sim_;
  std::string output_, errors_;
};

}  // namespace tally_test
