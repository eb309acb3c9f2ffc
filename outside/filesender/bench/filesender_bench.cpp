// Figures of filesender (docs/benchmarks.md); not a test. One 64 MiB file to the print sink
// (sim/print-sink) on a bench address (PELORIN_BENCH_BASE, default 127.0.209.1), sent by
// filesender3 and by `nc -N` (netcat-openbsd) to the same sink, three runs each; the best
// throughput of each and their ratio.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "filesender_api.h"
#include "testsupport/process_group.h"

namespace {

using Clock = std::chrono::steady_clock;
// 67108864 bytes, which fits the 32-bit counters of filesender3. It has to stay a multiple of the
// 1 MiB chunk written in main, or the file would come out larger than the size WaitForDone
// compares with.
constexpr size_t kFileBytes = 64u << 20;
constexpr int kRuns = 3;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits until the sink stored connection n of the address whole.
bool WaitForDone(const std::string& folder, const std::string& address, int n) {
  // The sink's files are named after the address and the connection number, counted from 1. The
  // loop looks every 5 ms, up to 6000 times, so it gives up after about 30 seconds.
  const std::string done = folder + "/" + address + "-" + std::to_string(n) + ".done";
  for (int i = 0; i < 6000 && !std::filesystem::exists(done); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The marker is checked again because the loop also ends when time runs out. This also keeps
  // file_size, which throws for a missing file, from being asked before the marker is there.
  return std::filesystem::exists(done) &&
         std::filesystem::file_size(folder + "/" + address + "-" + std::to_string(n) + ".bin") == kFileBytes;
}

}  // namespace

int main() {
  const char* base_setting = std::getenv("PELORIN_BENCH_BASE");
  const std::string address = base_setting != nullptr ? base_setting : "127.0.209.1";
  const std::string folder = std::filesystem::temp_directory_path() / ("filesender-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = folder + "/job.prn";
  {
    // The inner block closes the stream, so the whole file is flushed before either sender opens
    // it.
    std::ofstream out(file, std::ios::binary);
    std::string chunk(1 << 20, '\0');
    // The factor 31 is odd, so the low byte runs through all 256 values before it repeats: 7, 38,
    // 69 and so on.
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 31 + 7);
    for (size_t written = 0; written < kFileBytes; written += chunk.size()) out << chunk;
  }
  const pid_t sink = testsupport::SpawnInOwnGroup(
      {"python3", std::string(PELORIN_SOURCE_DIR) + "/sim/printsink.py", "--state", folder + "/sink", "--listen", address});
  std::string port;
  // Waits up to about 10 seconds for the sink to write its state file. The port is the second
  // word; a file that is missing or holds only one word leaves port empty, and the loop tries
  // again.
  for (int i = 0; i < 200 && port.empty(); ++i) {
    std::ifstream state(folder + "/sink/sink.txt");
    std::string word;
    if (!(state >> word >> port)) port.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (port.empty()) {
    std::fprintf(stderr, "the print sink did not start\n");
    return 1;
  }
  ::setenv("PELORIN_RAW_PRINT_PORT", port.c_str(), 1);
  void* library = dlopen((std::string(PELORIN_STAGE_DIR) + "/filesender.so").c_str(), RTLD_NOW);
  auto send = library != nullptr ? reinterpret_cast<Filesender3Fn>(dlsym(library, "filesender3")) : nullptr;
  if (send == nullptr) {
    std::fprintf(stderr, "filesender.so not found in the stage\n");
    return 1;
  }
  // Both senders share this count because the sink numbers connections per address: with whole
  // runs, filesender3 gets 1, 3 and 5 and nc gets 2, 4 and 6.
  int connection = 0;
  double best_ours = 1e9, best_nc = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    int32_t total = 0, sent = 0;
    volatile uint8_t stop = 0;
    auto start = Clock::now();
    const int32_t result = send(file.c_str(), address.c_str(), &stop, &total, &sent);
    // The clock runs until the sink has stored the file, not just until the call returns. The nc
    // run is timed the same way, so the two figures compare.
    const bool whole = result == 0 && WaitForDone(folder + "/sink", address, ++connection);
    best_ours = std::min(best_ours, Seconds(start));
    if (!whole) std::fprintf(stderr, "filesender3 run %d: result %d\n", run, result);

    start = Clock::now();
    // -N makes nc shut down its sending side at the end of the input, as SendFile does, so the
    // sink sees the end of the file. The shell is needed for the redirection.
    const std::string command = "nc -N " + address + " " + port + " < " + file;
    const int status = std::system(command.c_str());
    const bool nc_whole = status == 0 && WaitForDone(folder + "/sink", address, ++connection);
    best_nc = std::min(best_nc, Seconds(start));
    if (!nc_whole) std::fprintf(stderr, "nc run %d: status %d\n", run, status);
  }
  const double mib = static_cast<double>(kFileBytes) / (1 << 20);
  std::printf("Send File of 64 MiB to the print sink, best of %d (until the sink stored it whole)\n", kRuns);
  std::printf("  filesender3: %.3f s, %.0f MiB/s\n", best_ours, mib / best_ours);
  std::printf("  nc -N:       %.3f s, %.0f MiB/s\n", best_nc, mib / best_nc);
  // Both send the same size, so the throughput ratio is the inverse ratio of the times: 0.30 s for
  // nc against 0.20 s gives 1.50, and above 1 filesender3 is faster.
  std::printf("  throughput ratio filesender3 / nc: %.2f\n", best_nc / best_ours);
  // The sink is ended before its state folder is removed, so it does not go on writing there.
  testsupport::EndProcessGroup(sink);
  std::filesystem::remove_all(folder);
  return 0;
}
