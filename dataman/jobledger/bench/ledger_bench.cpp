// Figures of the print log manager:
//  - one MIB log append at 199 kept records (the default history limit) and at 1,000 kept
//    records (LogHistoryMax 999), against copying a file of the same size;
//  - what the device list store pays for its log checks: rosterlib's CSV export of 10,000
//    devices (one Check_LogDevice per device) and prefstore's FilterList build of 5,000 devices
//    (one LogCheck object per build), each with 100 log devices, and one Check_LogDevice alone.
// With PELORIN_BENCH_JOBLEDGER naming another jobledger.so (the earlier stand-in, say), the
// installations use that library instead, for figures side by side.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "jobledger/jobledger_api.h"
#include "log_history_file.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/rosterlib_api.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLogDevices = 100;

// ---- MIB log ----

// A record of the six standard groups: 150 item columns.
std::vector<std::string> ColumnNames() {
  std::vector<std::string> names = {"DATE", "CONNECTION_ERROR"};
  for (int i = 0; i < 150; ++i) names.push_back("ITEM_NAME_" + std::to_string(i));
  return names;
}

std::vector<std::string> RecordValues(int n) {
  std::vector<std::string> values = {"Wed Jan 02 02:03:55 1980", ""};
  for (int i = 0; i < 150; ++i) values.push_back(std::to_string(100000 + n + i));
  return values;
}

std::string MibLogText(int records) {
  std::string text;
  const auto names = ColumnNames();
  for (size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + names[i];
  text += "\r\n";
  for (int r = 0; r < records; ++r) {
    const auto values = RecordValues(r);
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ",\"" : "\"") + values[i] + "\"";
    text += "\r\n";
  }
  return text;
}

struct MibFixture {
  fs::path folder;
  fs::path fixture;
  fs::path log;
  explicit MibFixture(int records) {
    folder = fs::temp_directory_path() / ("ledger-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fixture = folder / ("fixture-" + std::to_string(records) + ".mbl");
    log = folder / "device.mbl";
    std::ofstream(fixture, std::ios::binary) << MibLogText(records);
    fs::copy_file(fixture, log, fs::copy_options::overwrite_existing);
  }
  ~MibFixture() { fs::remove_all(folder); }
};

// range(0): kept records after the append; the history limit is 100 for 199 (a file of 198
// records that grows by one) and 999 for 1,000 (a full file that stays full).
void BM_MibLogAppend(benchmark::State& state) {
  const int kept = static_cast<int>(state.range(0));
  const bool growing = kept < 200;
  MibFixture files(growing ? kept - 1 : kept);
  const jobledger::LogHistoryFile history(growing ? 100 : 999);
  const auto names = ColumnNames();
  const auto values = RecordValues(7);
  for (auto _ : state) {
    if (growing) {
      state.PauseTiming();
      fs::copy_file(files.fixture, files.log, fs::copy_options::overwrite_existing);
      state.ResumeTiming();
    }
    if (history.Append(files.log.string(), names, values) != 0) state.SkipWithError("append failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(files.log)));
  state.counters["file_bytes"] = static_cast<double>(fs::file_size(files.log));
}
BENCHMARK(BM_MibLogAppend)->Arg(199)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The limit: a copy of a file of the same size (what cp does).
void BM_CopyOfTheSameFile(benchmark::State& state) {
  const int kept = static_cast<int>(state.range(0));
  MibFixture files(kept);
  const fs::path target = files.folder / "copy.mbl";
  for (auto _ : state) fs::copy_file(files.fixture, target, fs::copy_options::overwrite_existing);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(files.fixture)));
}
BENCHMARK(BM_CopyOfTheSameFile)->Arg(199)->Arg(1000)->Unit(benchmark::kMicrosecond);

// ---- Log checks of the device list store ----

DeviceRecord MakeRecord(int n) {
  DeviceRecord r{};
  r.recordNumber = uint32_t(n);
  r.present = 1;
  r.answered = 1;
  r.checked = 1;
  r.deviceKind = 1;
  const uint8_t mac[6] = {0x02, 0x1C, 0xE0, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  std::memcpy(r.macAddress, mac, 6);
  std::snprintf(r.serialNumber, sizeof r.serialNumber, "QPA%07d", n);
  const unsigned u = static_cast<unsigned>(n);
  std::snprintf(r.ipAddress, sizeof r.ipAddress, "127.%u.%u.%u", (u >> 16) & 255u, (u >> 8) & 255u,
                1u + u % 250u);
  std::snprintf(r.nodeName, sizeof r.nodeName, "printer-%05d", n);
  std::snprintf(r.modelName, sizeof r.modelName, "QP-2040dn");
  std::snprintf(r.statusText, sizeof r.statusText, "Ready");
  for (int32_t& level : r.supplyLevels) level = 0x7FFFFFFF;
  return r;
}

std::string DeviceIdOf(const DeviceRecord& r) {
  char id[40];
  BuildDeviceId(r.serialNumber, r.macAddress, r.ipAddress, sizeof id, id);
  return id;
}

// An installation with a committed list of `devices` devices, the first 100 of them log devices.
struct ListInstallation {
  std::unique_ptr<plat::TestInstallation> installation;

  explicit ListInstallation(int devices) {
    installation = std::make_unique<plat::TestInstallation>(PELORIN_STAGE_DIR);
    if (const char* other = std::getenv("PELORIN_BENCH_JOBLEDGER")) {
      fs::remove(installation->folder() + "jobledger.so");
      fs::copy_file(other, installation->folder() + "jobledger.so");
    }
    std::string folder = installation->folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    const std::string user = installation->UserFolder();
    fs::create_directories(user + "devlog/lgmfold0001");
    std::ofstream list(user + "list.dat", std::ios::binary);
    std::string fold = "0\r\nlgmfold0001," + std::to_string(kLogDevices) + "\r\n";
    for (int n = 1; n <= devices; ++n) {
      const DeviceRecord r = MakeRecord(n);
      list.write(reinterpret_cast<const char*>(&r), sizeof r);
      if (n > kLogDevices) continue;
      const std::string id = DeviceIdOf(r);
      fold += id + ",1\r\n";
      std::ofstream(user + "devlog/lgmfold0001/" + id + ".sal")
          << "\"" << r.nodeName << "\",\"QP-2040dn\",\"\",\"\",\"" << r.serialNumber << "\",\""
          << r.ipAddress << "\",\"\",\"\",\"\",\"\",\"\",\"\",\"021ce0000000\",\"\",\"0\",\"\",\"0\"";
    }
    fold += "lgmfold0002,0\r\nlgmfold0003,0\r\nlgmfold0004,0\r\nlgmfold0005,0\r\n";
    std::ofstream(user + "devlog/foldlist.dat", std::ios::binary) << fold;
  }
};

void BM_RosterCsvExport10000(benchmark::State& state) {
  ListInstallation inst(10000);
  void* roster = plat::LoadLibraryByName("rosterlib");
  auto csv = reinterpret_cast<Make_CSVListFile_fn>(plat::GetLibraryExport(roster, "Make_CSVListFile"));
  for (auto _ : state)
    if (csv == nullptr || csv(0, 0) != 0) state.SkipWithError("export failed");
  plat::FreeLibraryModule(roster);
}
BENCHMARK(BM_RosterCsvExport10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FilterListBuild5000(benchmark::State& state) {
  ListInstallation inst(5000);
  std::ofstream(inst.installation->folder() + "string.csv")
      << "LNG000000001,English\r\nMES000040001,All Devices\r\n";
  void* store = plat::LoadLibraryByName("prefstore");
  auto fn = [&](const char* name) { return plat::GetLibraryExport(store, name); };
  auto create = reinterpret_cast<PFN_FilterList_CreateObject>(fn("FilterList_CreateObject"));
  auto build = reinterpret_cast<PFN_FilterList_GetDeviceList>(fn("FilterList_GetDeviceList"));
  auto release = reinterpret_cast<PFN_FilterList_ReleaseObject>(fn("FilterList_ReleaseObject"));
  for (auto _ : state) {
    PrefFilterListHandle h = 0;
    create(&h);
    if (build(0, 1, h) != 0) state.SkipWithError("build failed");
    release(h);
  }
  plat::FreeLibraryModule(store);
}
BENCHMARK(BM_FilterListBuild5000)->Unit(benchmark::kMillisecond);

void BM_CheckLogDevice(benchmark::State& state) {
  ListInstallation inst(kLogDevices);
  void* ledger = plat::LoadLibraryByName("jobledger");
  auto check = reinterpret_cast<Check_LogDevice_fn>(plat::GetLibraryExport(ledger, "Check_LogDevice"));
  const std::string id = DeviceIdOf(MakeRecord(kLogDevices));
  for (auto _ : state) benchmark::DoNotOptimize(check(id.c_str()));
  plat::FreeLibraryModule(ledger);
}
BENCHMARK(BM_CheckLogDevice)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
