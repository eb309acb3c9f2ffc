// Unicast searches as real discover processes with the stored wait, thread and in-flight
// settings: a /24 holding 20 simulated devices, the other addresses silent, against the
// duration the console's search dialog assumes for the same settings; and a /16 holding
// 1,000 devices spread over it, against the floor of one wait per round of requests in flight.
//
// The bench starts its own fleets and stops them at the end: 20 devices on 127.0.B.1-20 and
// 1,000 devices spread over 127.B.0.0/16 (states in <build>/bench-fleet-discover and
// <build>/bench-fleet-discover-16), B being PELORIN_BENCH_BLOCK (default 20), so that a
// machine shared by several builds runs it in a block of its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "common/library_utils.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"

namespace {

constexpr char kProductKey[] = "SOFTWARE\\Quenmar\\Pelorin Professional 3";
constexpr int kFleetCount = 20;
constexpr int kWideFleetCount = 1000;
constexpr int kDiscoveryTypes = 5;
constexpr int kDefaultRequestsInFlight = 4096;

std::string Block() {
  const char* block = std::getenv("PELORIN_BENCH_BLOCK");
  return block != nullptr && *block != '\0' ? block : "20";
}
std::string Net24() { return "127.0." + Block() + "."; }
std::string Net16() { return "127." + Block() + "."; }
std::string FleetState() { return std::string(PELORIN_BINARY_DIR) + "/bench-fleet-discover"; }
std::string WideFleetState() { return FleetState() + "-16"; }

struct Installation {
  std::unique_ptr<plat::TestInstallation> installation =
      std::make_unique<plat::TestInstallation>(PELORIN_STAGE_DIR);
  LibraryModule store = nullptr;

  Installation() {
    ::mkdir(installation->UserFolder().c_str(), 0777);
    store = Load_Library("prefstore.dll");
  }
  void StoreRange(const char* first, const char* last) {
    Get_LibraryFunction<PFN_Set_DiscoveryMethod>(store, "Set_DiscoveryMethod")(0, 4);
    Get_LibraryFunction<PFN_Set_IPListDeviceAddresses>(store, "Set_IPListDeviceAddresses")(first, last);
  }
  void RemoveRange(const char* first, const char* last) {
    Get_LibraryFunction<PFN_Delete_IPListDeviceAddress>(store, "Delete_IPListDeviceAddress")(
        (std::string(first) + "-" + last).c_str());
  }
  void ClearList() {
    for (const char* name : {"list.dat", "tmp.dat", "index.dat"}) {
      std::remove((installation->UserFolder() + name).c_str());
    }
  }
  int CountList() {
    struct stat s {};
    if (::stat((installation->UserFolder() + "list.dat").c_str(), &s) != 0) return 0;
    return int(s.st_size / 5580);
  }
};

Installation& Install() {
  static Installation installation;
  return installation;
}

// 0 for "not stored": the product's defaults then apply.
void StoreRegistry(uint32_t wait_seconds, uint32_t threads) {
  plat::RegDeleteValue(plat::Hive::LocalMachine, kProductKey, "Wait_Broadcast");
  plat::RegDeleteValue(plat::Hive::LocalMachine, kProductKey, "ThreadNum_Broadcast");
  if (wait_seconds) plat::RegSetDword(plat::Hive::LocalMachine, kProductKey, "Wait_Broadcast", wait_seconds);
  if (threads) plat::RegSetDword(plat::Hive::LocalMachine, kProductKey, "ThreadNum_Broadcast", threads);
}

// The console's expected duration with unicast only and no broadcast addresses (broadcast
// mode on, as stored by default): A = 1 x K, F = ceil(A / T), S = E + E / 2.
int ExpectedSeconds(int wait, int threads) {
  int e = wait;
  const int f = int(std::ceil(double(kDiscoveryTypes) / threads));
  if (f > 1) e *= f;
  return e + e / 2;
}

// Addresses the store's expansion gives for whole /24 networks: .0 and .255 left out.
int SearchedAddresses(int networks) { return networks * 254; }

void RunSearch(benchmark::State& state, const std::string& first, const std::string& last,
               int networks) {
  const uint32_t wait = uint32_t(state.range(0)), threads = uint32_t(state.range(1));
  Installation& in = Install();
  in.StoreRange(first.c_str(), last.c_str());
  StoreRegistry(wait, threads);
  int found = 0;
  for (auto _ : state) {
    in.ClearList();
    plat::ProcessHandle process;
    if (plat::StartProcess({"discover.exe", "-pro", "-map"}, &process) != 0) {
      state.SkipWithError("discover cannot be started");
      return;
    }
    int code = 0;
    plat::WaitProcess(&process, -1, &code);
    if (code != 0) state.SkipWithError("discover failed");
    found = in.CountList();
  }
  in.RemoveRange(first.c_str(), last.c_str());
  const int w = wait ? int(wait) : 2, t = threads ? int(threads) : 40;
  state.counters["devices"] = found;
  state.counters["console_expects_s"] = ExpectedSeconds(w, t);
  // One wait per round of requests in flight: the least any search of these addresses with
  // this wait and this many requests in flight can take.
  const int rounds = (SearchedAddresses(networks) + kDefaultRequestsInFlight - 1) / kDefaultRequestsInFlight;
  state.counters["floor_s"] = networks > 0 ? rounds * w : 0;
}

void BM_UnicastSlash24(benchmark::State& state) { RunSearch(state, Net24() + "0", Net24() + "255", 1); }
void BM_UnicastDevicesOnly(benchmark::State& state) { RunSearch(state, Net24() + "1", Net24() + "20", 0); }
void BM_UnicastSlash16(benchmark::State& state) {
  RunSearch(state, Net16() + "0.0", Net16() + "255.255", 256);
}

// Arguments: "Wait_Broadcast", "ThreadNum_Broadcast" (0 = not stored: 2 s and 40).
BENCHMARK(BM_UnicastSlash24)->Args({0, 0})->Args({1, 40})->Args({2, 64})
    ->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_UnicastDevicesOnly)->Args({0, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_UnicastSlash16)->Args({0, 0})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  const std::string sim = std::string(PELORIN_SOURCE_DIR) + "/sim/";
  const std::string start = sim + "fleet-start --state " + FleetState() + " --count " +
                            std::to_string(kFleetCount) + " --base " + Net24() + "1";
  const std::string wide = sim + "fleet-start --state " + WideFleetState() + " --count " +
                           std::to_string(kWideFleetCount) + " --spread --base " + Net16() + "0.1";
  if (std::system(start.c_str()) != 0 || std::system(wide.c_str()) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A fleet that does not stop is stopped by the next start; the figures stand either way.
  [[maybe_unused]] const int stopped = std::system((sim + "fleet-stop --state " + FleetState()).c_str());
  [[maybe_unused]] const int wide_stopped =
      std::system((sim + "fleet-stop --state " + WideFleetState()).c_str());
  return 0;
}
