// logrunner: runs one log run of the print log manager from the command line, as the
// scheduler starts it.
//   logrunner -pro            refreshes every log device (Refresh_AllLogDeviceP3)
//   logrunner -pro -local     the tally server's collection (Refresh_LocalLogDevice)
//   logrunner -pro -add FILE  adds the DeviceIds listed in FILE, one a line (Add_LogDevice_C)
// The program creates the progress block for the length of the run (the manager only opens
// it) and ends with the run's result: 0, or -1 (255) when it failed or could not start;
// -3 for options it does not know.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/log_status_block.h"
#include "common/program_start.h"
#include "common/shared_names.h"
#include "jobledger/jobledger_api.h"
#include "platform/library.h"
#include "platform/shared_block.h"
#include "program_usage.h"

namespace {

constexpr int kBadOptions = -3;
constexpr int kFailed = -1;
constexpr char kLogManager[] = "jobledger.dll";

enum class Run { kRefresh, kLocal, kAdd };

struct Options {
  Run run = Run::kRefresh;
  std::string listFile;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  bool pro = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-pro") {
      pro = true;
    } else if (arg == "-local") {
      options->run = Run::kLocal;
    } else if (arg == "-add" && i + 1 < argc) {
      options->run = Run::kAdd;
      options->listFile = common::CommandLineFile(argv[++i]);
    } else {
      return false;
    }
  }
  return pro;
}

// The identifiers of the list file: one a line, blanks and CR trimmed, empty lines skipped.
// false when the file cannot be read or an identifier does not fit an entry.
bool ReadIdentifiers(const std::string& path, std::vector<LogDeviceEntry>* entries) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (f == nullptr) {
    std::fprintf(stderr, "logrunner: the list file %s cannot be opened\n", path.c_str());
    return false;
  }
  char line[256];
  bool ok = true;
  while (ok && std::fgets(line, sizeof line, f) != nullptr) {
    std::string id = line;
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' '))
      id.pop_back();
    if (id.empty()) continue;
    if (id.size() >= LOG_DEVICE_ENTRY_SIZE || entries->size() >= LOG_DEVICE_ENTRY_MAX) {
      std::fprintf(stderr, "logrunner: the list file %s holds an identifier that is too long or too many\n",
                   path.c_str());
      ok = false;
      break;
    }
    LogDeviceEntry entry{};
    std::memcpy(entry.deviceId, id.data(), id.size());
    entries->push_back(entry);
  }
  std::fclose(f);
  return ok;
}

int RunWithLibrary(void* library, const Options& options) {
  switch (options.run) {
    case Run::kRefresh: {
      auto refresh = reinterpret_cast<Refresh_AllLogDeviceP3_fn>(
          plat::GetLibraryExport(library, "Refresh_AllLogDeviceP3"));
      return refresh != nullptr ? refresh() : kFailed;
    }
    case Run::kLocal: {
      auto local = reinterpret_cast<Refresh_LocalLogDevice_fn>(
          plat::GetLibraryExport(library, "Refresh_LocalLogDevice"));
      return local != nullptr ? local() : kFailed;
    }
    case Run::kAdd: {
      std::vector<LogDeviceEntry> entries;
      if (!ReadIdentifiers(options.listFile, &entries)) return kFailed;
      auto add = reinterpret_cast<Add_LogDevice_C_fn>(
          plat::GetLibraryExport(library, "Add_LogDevice_C"));
      return add != nullptr ? add(static_cast<int32_t>(entries.size()), entries.data()) : kFailed;
    }
  }
  return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  // The caller's folder is remembered before the options are read: FILE is named from there.
  common::EnterProgramFolderFromCaller();
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: logrunner -pro [-local | -add FILE]\n");
    return kBadOptions;
  }
  void* library = plat::LoadLibraryByName(kLogManager);
  if (library == nullptr) {
    std::fprintf(stderr, "logrunner: %s cannot be loaded\n", kLogManager);
    return kFailed;
  }
  // The block lives while this handle is open; a block another caller holds is shared.
  bool existed = false;
  plat::SharedBlock* block =
      plat::CreateSharedBlock(names::kLogStatusBlock, sizeof(LogStatusBlock), &existed);
  const int result = RunWithLibrary(library, options);
  if (block != nullptr) plat::CloseSharedBlock(block);
  plat::FreeLibraryModule(library);
  return result;
}
