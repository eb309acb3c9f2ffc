// The tally server's two costs that grow with the office: the merge of a collection into the
// tally log (the conversion into records and the csvkeysort step) against GNU sort ordering
// the same records by the same key columns, and a refresh of 200 simulated agents against
// agents x round trip / workers.
//
//   PELORIN_STAGE_DIR=<build>/stage <build>/tests/tally_bench
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "agent_entry.h"
#include "platform/process.h"
#include "platform/profile_ini.h"
#include "server_context.h"
#include "tally_merge.h"
#include "testsupport/child_process.h"
#include "testsupport/program_installation.h"

namespace {

using Clock = std::chrono::steady_clock;

// Numbers below 100,000 fit the five digits of "PC-%05d", so every name has the same width and
// text order equals number order.
constexpr int kPcs = 25000;
constexpr int kPrintersPerPc = 2;  // 50,000 printers

void WriteFile(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement, so the text is flushed before a
  // merge or a child process opens the file. Binary mode keeps the line ends exactly as given.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A collection as the conversion leaves it: 5 PC lines and 17 lines per printer, 39 lines
// per PC, 975,000 lines in all.
std::string Collection(int round) {
  std::string text;
  // Reserved once for the whole text, so that the appends below don't keep reallocating and
  // copying it.
  text.reserve(48u << 20);
  char line[512];
  for (int pc = 0; pc < kPcs; ++pc) {
    std::snprintf(line, sizeof line,
                  "<Client PC>\nNAME,\"PC-%05d\"\nAPPLI_VERSION,\"3.1\"\nDATE,\"2018/11/6 7:17:15\"\n"
                  "NUMBER_OF_PRINTER,\"%d\"\n",
                  pc, kPrintersPerPc);
    text += line;
    for (int p = 0; p < kPrintersPerPc; ++p) {
      // The serial number joins the PC number and the printer index, so PC 7 with printer 1 gives
      // "QPS000071" in every round. Only the total page count depends on the round: for PC 7 it is
      // 5007 in round 0 and 5008 in round 1. Two rounds therefore describe the same printers with
      // changed counters.
      std::snprintf(line, sizeof line,
                    "<Printer>\nDEVICE_TYPE,\"Quenmar QP-2040dn\"\nSERIAL_NUMBER,\"QPS%05d%d\"\n"
                    "ROM_VERSION,\"VERSION=1.05\"\nPORTNAME,\"USB00%d\"\nSTATUS1,\"Ready\"\n"
                    "TOTAL_PAGE_COUNT,\"%d\"\nMONO_PAGE_COUNT,\"%d\"\nBK_COVERAGE,\"13.220000\"\n"
                    "JAM_TRAY1,\"2\"\nJAM_TOTAL,\"5\"\nPRINT_PAGE_COUNT_A4_LETTER,\"120\"\n",
                    pc, p, p + 1, 5000 + round + pc, 2500 + pc);
      text += line;
      text += "PRINT_PAGE_COUNT_A5_A5L,\"7\"\nDRUM_COUNT,\"1000\"\nERROR_HISTORY1,\"Paper Jam\"\n"
              "ERROR_HISTORY1_PAGECOUNT,\"12\"\n";
    }
  }
  return text;
}

// Holds both inputs of a merge in memory, the new collection and the previous log, so that the
// same starting state can be written back before each run. The previous log is made by the merge
// itself from round 0, which keeps its format in step with the code under test.
class MergeInstallation {
 public:
  MergeInstallation() {
    std::filesystem::create_directories(install_.UserFolder() + "tally");
    collection_ = Collection(1);
    // The previous log: the same printers, from an earlier collection.
    tally::ServerContext ctx(tally::PathMode::kUserFolder);
    WriteFile(Tally("servertmp.dat"), Collection(0));
    tally::MergeTallyLog(&ctx);
    previous_ = ReadAll(Tally("printer.dat"));
  }
  std::string Tally(const std::string& name) const { return install_.UserFolder() + "tally/" + name; }
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Must run before each measured merge: the merge writes its result to printer.dat, so without
  // this a second run would start from the log of the first.
  void Prepare() const {
    WriteFile(Tally("servertmp.dat"), collection_);
    WriteFile(Tally("printer.dat"), previous_);
  }
  // One line of the log is not counted as a record, hence the subtraction. The figure comes from
  // the previous log, not from the merged one.
  size_t records() const { return size_t(std::count(previous_.begin(), previous_.end(), '\n')) - 1; }

 private:
  testsupport::ProgramInstallation install_;
  std::string collection_;
  std::string previous_;
};

void BM_MergeTallyLog(benchmark::State& state) {
  MergeInstallation install;
  for (auto _ : state) {
    // Writing the two input files is kept out of the measured time; building the context is part
    // of it.
    state.PauseTiming();
    install.Prepare();
    state.ResumeTiming();
    tally::ServerContext ctx(tally::PathMode::kUserFolder);
    tally::MergeTallyLog(&ctx);
  }
  state.counters["records"] = double(install.records());
}
BENCHMARK(BM_MergeTallyLog)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// GNU sort ordering the records of the same new log by the same key columns.
void BM_GnuSortSameRecords(benchmark::State& state) {
  MergeInstallation install;
  // One untimed merge produces the log to be sorted. The loop only reads it, as the sorted result
  // goes to a separate file, so every iteration gets the same input.
  install.Prepare();
  tally::ServerContext ctx(tally::PathMode::kUserFolder);
  tally::MergeTallyLog(&ctx);
  const std::string records = install.Tally("printer.dat");
  for (auto _ : state) {
    int exit_code = 0;
    std::string output;
    // LC_ALL=C compares bytes instead of using the collation rules of the locale, which would cost
    // extra time and could change the order. Each key names its end field as well, since "-k1"
    // alone would run from field 1 to the end of the line.
    plat::RunForOutput({"/usr/bin/env", "LC_ALL=C", "sort", "-t,", "-k1,1", "-k2,2", "-k9,9", "-k10,10", "-o",
                        install.Tally("sorted.log"), records},
                       &output, &exit_code);
  }
}
// The sorting happens in a child process, so wall time is what counts here, not the CPU time of
// this process.
BENCHMARK(BM_GnuSortSameRecords)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The simulated agents of the benchmark, on addresses of the benchmark's own block.
class AgentFleet {
 public:
  AgentFleet(const std::string& folder, int count, int delay_ms) {
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/config.json", "{\"default\": {\"delay_ms\": " + std::to_string(delay_ms) + "}}");
    process_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/usr/bin/env", "python3", std::string(PELORIN_SOURCE_DIR) + "/sim/tallyagentsim.py",
                                 "--state", folder, "--base", "127.0.162.1", "--count", std::to_string(count),
                                 "--port", "0", "--discovery-port", "0", "--config", folder + "/config.json"},
        folder + "/simulator");
    // The second word of agents.txt is the port the simulator uses. While the file is absent or
    // incomplete the read leaves port_ at 0, and the wait goes on.
    testsupport::WaitUntil([&] {
      std::ifstream in(folder + "/agents.txt");
      std::string word;
      in >> word >> port_;
      return port_ != 0;
    }, 30000);
  }
  // Waits after the signal, so that the simulator has time to end before the caller's folders go
  // away.
  ~AgentFleet() {
    process_->Signal(SIGTERM);
    process_->Wait(5000);
  }
  int port() const { return port_; }

 private:
  std::unique_ptr<testsupport::ChildProcess> process_;
  int port_ = 0;
};

// One refresh and its reply, from this process to the first agent.
double RoundTripMs(int port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in agent {};
  agent.sin_family = AF_INET;
  agent.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, "127.0.162.1", &agent.sin_addr);
  // The length is given because the message ends in a zero byte: ten characters plus that byte
  // make 11. Built from the bare literal, the string would stop before it.
  const std::string message("AAREFRESH:\0", 11);
  char reply[4096];
  const int rounds = 20;
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) {
    ::sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&agent), sizeof agent);
    pollfd p {fd, POLLIN, 0};
    ::poll(&p, 1, 2000);
    ::recv(fd, reply, sizeof reply, 0);
  }
  ::close(fd);
  // The mean of strictly sequential rounds, which includes the simulator's reply delay: 410 ms for
  // 20 rounds gives 20.5 ms.
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
}

void BM_RefreshOf200Agents(benchmark::State& state) {
  constexpr int kAgents = 200, kWorkers = 15, kDelayMs = 20;
  testsupport::ProgramInstallation install;
  const std::string tally = install.UserFolder() + "tally/";
  std::filesystem::create_directories(tally);
  // Declared after the installation and so destroyed before it: the simulator stops while its
  // folder still exists.
  AgentFleet fleet(install.folder() + "agents", kAgents, kDelayMs);
  const std::string ini = tally + "server.ini";
  plat::WriteProfileString("SERVER", "Port Number", std::to_string(fleet.port()).c_str(), ini);
  plat::WriteProfileString("SERVER", "Thread Limit", std::to_string(kWorkers).c_str(), ini);
  plat::WriteProfileString("SERVER", "Name Resolution", "OFF", ini);
  std::string list;
  for (int n = 1; n <= kAgents; ++n) {
    tally::AgentEntry e;
    e.address = "127.0.162." + std::to_string(n);
    list += tally::FormatAgentLine(e);
  }
  WriteFile(tally + "agentlist.dat", list);
  // Measured before any server runs, so its load does not lengthen the round trip.
  const double round_trip = RoundTripMs(fleet.port());
  for (auto _ : state) {
    // Each iteration is a whole server run, process start and exit included.
    testsupport::ChildProcess server({install.folder() + "tallyserver", "-c", "-t"}, install.folder() + "run");
    server.Wait(120000);
  }
  state.counters["round_trip_ms"] = round_trip;
  // The time if all workers were busy throughout, each with one agent at a time: 200 x 20 ms / 15
  // is about 267 ms.
  state.counters["ideal_ms"] = kAgents * round_trip / kWorkers;
}
BENCHMARK(BM_RefreshOf200Agents)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
