// ReadAddressListFile over an address list file of 32,767 addresses (single addresses and
// ranges, every address once) against reading the same lines without any check, as a
// ratio. The file lies in a private folder; messages go to a quiet interaction.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>

#include "fleetdesk/discovery/add_device.h"
#include "winkit/catalog_text.h"
#include "winkit/scripted_interaction.h"

namespace {

namespace fs = std::filesystem;

std::string MakeListFile() {
  const fs::path folder = fs::temp_directory_path() / ("search-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "addresses.txt").string();
  std::ofstream out(path);
  int written = 0;
  // 10.a.b.c: every 16th line a range of 100 addresses, the others single addresses.
  for (uint32_t address = 0x0A000001; written < 32767; ++address) {
    if ((address & 0xFF) == 0 || (address & 0xFF) == 255) continue;
    const auto text = [](uint32_t a) {
      return std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." +
             std::to_string((a >> 8) & 0xFF) + "." + std::to_string(a & 0xFF);
    };
    if (written % 16 == 0 && written + 100 <= 32767 && (address & 0xFF) + 99 < 255) {
      out << text(address) << "-" << text(address + 99) << "\n";
      address += 99;
      written += 100;
    } else {
      out << text(address) << "\n";
      ++written;
    }
  }
  return path;
}

const std::string& ListFile() {
  static const std::string path = MakeListFile();
  return path;
}

void BM_ReadAddressListFile(benchmark::State& state) {
  winkit::ScriptedInteraction quiet;
  winkit::ScopedInteraction use(quiet);
  for (auto _ : state) {
    quiet.AnswerMessageBox(winkit::IDOK);  // the question from 256 addresses
    fleetdesk::CAddDevice dialog;
    dialog.state.list_file = winkit::Widen(ListFile());
    if (!dialog.ReadAddressListFile() || dialog.DistinctAddresses().size() != 32767) {
      state.SkipWithError("the list was not read whole");
      break;
    }
  }
}
BENCHMARK(BM_ReadAddressListFile)->Unit(benchmark::kMillisecond);

void BM_ReadLinesUnchecked(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(ListFile());
    size_t lines = 0;
    for (std::string line; std::getline(in, line);) lines += line.empty() ? 0 : 1;
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_ReadLinesUnchecked)->Unit(benchmark::kMillisecond);

// What a linear search over the distinct addresses would cost for the same 32,767
// addresses (about 5 * 10^8 comparisons).
void BM_LinearDuplicateSearch(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint32_t> distinct;
    for (uint32_t address = 0x0A000001; distinct.size() < 32767; ++address) {
      if (std::find(distinct.begin(), distinct.end(), address) == distinct.end()) distinct.push_back(address);
    }
    benchmark::DoNotOptimize(distinct.data());
  }
}
BENCHMARK(BM_LinearDuplicateSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
