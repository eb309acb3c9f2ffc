// Unicast search of a /24 holding 20 simulated devices, the other addresses silent, as a
// real discover process with the stored wait and thread settings, against the duration the
// console's search dialog assumes for the same settings.
//
// The bench starts its own fleet of 20 devices on 127.0.20.1-20 (state in
// <build>/bench-fleet-discover) and stops it at the end.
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
constexpr char kFleetBase[] = "127.0.20.1";
constexpr int kFleetCount = 20;
constexpr int kDiscoveryTypes = 5;

std::string FleetState() { return std::string(PELORIN_BINARY_DIR) + "/bench-fleet-discover"; }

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

void RunSearch(benchmark::State& state, const char* first, const char* last) {
  const uint32_t wait = uint32_t(state.range(0)), threads = uint32_t(state.range(1));
  Installation& in = Install();
  in.StoreRange(first, last);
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
  in.RemoveRange(first, last);
  const int w = wait ? int(wait) : 2, t = threads ? int(threads) : 40;
  state.counters["devices"] = found;
  state.counters["console_expects_s"] = ExpectedSeconds(w, t);
}

void BM_UnicastSlash24(benchmark::State& state) { RunSearch(state, "127.0.20.0", "127.0.20.255"); }
void BM_UnicastDevicesOnly(benchmark::State& state) { RunSearch(state, "127.0.20.1", "127.0.20.20"); }

// Arguments: "Wait_Broadcast", "ThreadNum_Broadcast" (0 = not stored: 2 s and 40).
BENCHMARK(BM_UnicastSlash24)->Args({0, 0})->Args({1, 40})->Args({2, 64})
    ->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_UnicastDevicesOnly)->Args({0, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const std::string sim = std::string(PELORIN_SOURCE_DIR) + "/sim/";
  const std::string start = sim + "fleet-start --state " + FleetState() + " --count " +
                            std::to_string(kFleetCount) + " --base " + kFleetBase;
  if (std::system(start.c_str()) != 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::system((sim + "fleet-stop --state " + FleetState()).c_str());
  return 0;
}
