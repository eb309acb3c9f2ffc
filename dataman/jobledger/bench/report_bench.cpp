// Figures of the report writer:
//  - Rewrite_NetworkLogfile of 1,000 log devices with 100 kept records each in the history
//    layout (100,000 record lines), with the peak memory of the process that writes it;
//  - Rewrite_TallyLogfile of a "printer.dat" of 100,000 rows;
//  - the local XML report's document of the same 100,000 rows (table, template, document),
//    without the mail step;
// each against copying a file of the size of what it writes (what `cp` does).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "log_device_manager.h"
#include "log_report_writer.h"
#include "platform/test_installation.h"
#include "xml_report.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDevices = 1000;
constexpr int kRecords = 100;
constexpr int kTallyRows = 100000;

void Write(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // next step reads or measures it.
  std::ofstream(path, std::ios::binary) << text;
}

// The MIB log items of the item table's first groups: 60 columns, DATE first.
std::string MibLog(int device) {
  std::string text = "DATE,CONNECTION_ERROR";
  // Four groups of 14 names make 56 item columns, the number of values each record writes below.
  // The two counts must change together to keep header and rows the same width.
  for (const char* group : {"STATUS", "TOTAL_PAGE_COUNT_", "JAM_TRAY", "ERROR_HISTORY"})
    for (int i = 1; i <= 14; ++i) text += std::string(",") + group + std::to_string(i);
  text += "\r\n";
  for (int r = 0; r < kRecords; ++r) {
    text += "\"Wed Jan 02 02:03:55 2026\",\"\"";
    // The values run from 100001 to 101154, all six digits, so every record line has the same
    // length in each device's file.
    for (int i = 0; i < 56; ++i) text += ",\"" + std::to_string(100000 + device + r + i) + "\"";
    text += "\r\n";
  }
  return text;
}

struct ReportInstallation {
  std::unique_ptr<plat::TestInstallation> installation;
  std::string user;

  ReportInstallation() {
    installation = std::make_unique<plat::TestInstallation>(PELORIN_STAGE_DIR);
    user = installation->UserFolder();
    fs::create_directories(user + "devlog/lgmfold0001");
    fs::create_directories(user + "tally");
    // The number after the folder name must equal the count of id lines that follow, so both come
    // from kDevices.
    std::string list = "0\r\nlgmfold0001," + std::to_string(kDevices) + "\r\n";
    for (int d = 1; d <= kDevices; ++d) {
      char id[64];
      // Device 1000 gives "00000QSB0001000021ce0ff03e8127009000000": the last part wraps to 000,
      // but the seven-digit number keeps the ids, and so the file names, distinct.
      std::snprintf(id, sizeof id, "00000QSB%07d021ce0ff%04x127009000%03d", d, d, d % 1000);
      const std::string base = user + "devlog/lgmfold0001/" + id;
      Write(base + ".sal", "\"node" + std::to_string(d) +
                               "\",\"Model\",\"Room\",\"Admin\",\"S\",\"127.9.0.1\",\"\",\"\",\"\",\"\","
                               "\"\",\"\",\"021ce0ff0001\",\"\",\"0\",\"1.00\",\"3\"");
      Write(base + ".mbl", MibLog(d));
      list += std::string(id) + ",1\r\n";
    }
    // The other four folders are listed with a count of 0 and have no id lines.
    for (int g = 2; g <= 5; ++g) list += "lgmfold000" + std::to_string(g) + ",0\r\n";
    Write(user + "devlog/foldlist.dat", list);
    std::string tally = "NAME,IP_ADDRESS,MAC_ADDRESS,LOCATION,CONTACT,DATE,TOTAL_PAGE_COUNT,"
                        "MONO_PAGE_COUNT,COLOR_PAGE_COUNT,JAM_TOTAL\r\n";
    for (int r = 0; r < kTallyRows; ++r)
      tally += "\"pc" + std::to_string(r) + "\",\"127.1.0.1\",\"021ce0ff0001\",\"Room\",\"Admin\","
               "\"Wed Jan 02 02:03:55 2026\",\"" + std::to_string(r) + "\",\"1\",\"2\",\"3\"\r\n";
    Write(user + "tally/printer.dat", tally);
  }
};

ReportInstallation& Installation() {
  // Built on the first call and shared by all benchmarks, so the thousands of files are written
  // once and the output of one benchmark is there for the next.
  static ReportInstallation installation;
  return installation;
}

std::unique_ptr<jobledger::LogDeviceManager> Manager(int style) {
  auto manager = std::make_unique<jobledger::LogDeviceManager>();
  manager->Load(1);
  // The key set is empty and nothing here saves the settings: the style is set on this manager
  // object, and each call starts from a new one.
  manager->ChangeSettings(jobledger::SettingKeySet(),
                          [&](jobledger::LogSettings& s) { s.outputStyle = style; });
  return manager;
}

// The peak resident memory of a child process that runs the work once, in MB.
double ChildPeakMegabytes(const std::function<void()>& work) {
  // A child gets a peak figure of its own, where the parent's would include the earlier
  // benchmarks. Pages the child shares with the parent still count towards it.
  const pid_t child = fork();
  if (child == 0) {
    work();
    // _exit skips static destructors, so the child does not tear down its copy of the shared
    // installation while the parent still uses it.
    _exit(0);
  }
  int status = 0;
  struct rusage usage = {};
  wait4(child, &status, 0, &usage);
  // Linux gives ru_maxrss in kilobytes, so 204800 becomes 200 MB.
  return usage.ru_maxrss / 1024.0;
}

void CopyBench(benchmark::State& state, const std::string& source) {
  const std::string target = source + ".copy";
  // The first round creates the target and later ones overwrite it. The source must already exist,
  // as copy_file and file_size throw otherwise.
  for (auto _ : state) {
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(source));
}

void BM_RewriteNetworkLogHistory(benchmark::State& state) {
  ReportInstallation& inst = Installation();
  for (auto _ : state) {
    // Creating and loading the manager is inside the loop, so its time is part of the figure.
    auto manager = Manager(1);
    if (manager->WriteDeviceLogFile(nullptr, true) != 0) state.SkipWithError("not written");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(inst.user + "devlog/printlog.csv"));
  // Measured after the timed loop, so the extra run in the child does not add to the time. The
  // installation already exists by then, and the child does not build it.
  state.counters["peak_MB"] = ChildPeakMegabytes([] { Manager(1)->WriteDeviceLogFile(nullptr, true); });
}
BENCHMARK(BM_RewriteNetworkLogHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyOfTheNetworkLog(benchmark::State& state) {
  // Needs the printlog.csv that the benchmark registered before it leaves behind. Run alone
  // through a filter, it would find no source.
  CopyBench(state, Installation().user + "devlog/printlog.csv");
}
BENCHMARK(BM_CopyOfTheNetworkLog)->Unit(benchmark::kMillisecond);

void BM_RewriteTallyLog(benchmark::State& state) {
  ReportInstallation& inst = Installation();
  for (auto _ : state) {
    // A new manager is made and loaded each round here too, this time with style 2.
    if (Manager(2)->RewriteTallyLog() != 0) state.SkipWithError("not written");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(inst.user + "tally/tallywaylog.csv"));
}
BENCHMARK(BM_RewriteTallyLog)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyOfTheTallyLog(benchmark::State& state) {
  CopyBench(state, Installation().user + "tally/tallywaylog.csv");
}
BENCHMARK(BM_CopyOfTheTallyLog)->Unit(benchmark::kMillisecond);

void BM_LocalXmlDocument(benchmark::State& state) {
  ReportInstallation& inst = Installation();
  size_t bytes = 0;
  for (auto _ : state) {
    auto manager = Manager(2);
    jobledger::LogTable table;
    jobledger::XmlReportTemplate xml_template;
    jobledger::ReportColumns items;
    std::string document;
    if (manager->BuildLocalLogTable(&table) != 0 ||
        jobledger::ReadXmlTemplate(manager->paths().xmlTemplate, &xml_template) != 0)
      state.SkipWithError("no table or template");
    // Selects all columns of the manager's log items, so the document is built from the full set.
    jobledger::LogReportWriter::SelectAllColumns(manager->logItems(), &items);
    if (jobledger::BuildXmlDocument(table, xml_template, items, &document) != 0)
      state.SkipWithError("no document");
    bytes = document.size();
    // The write is timed with the build, and it leaves the file that the copy benchmark below
    // reads.
    Write(inst.user + "local.xml", document);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LocalXmlDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CopyOfTheXmlDocument(benchmark::State& state) {
  // Depends on local.xml from the benchmark above, so the registration order must stay.
  CopyBench(state, Installation().user + "local.xml");
}
BENCHMARK(BM_CopyOfTheXmlDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
