// A separate process working on the log files through jobledger.so, for the tests of writers
// and readers in different processes:
//   rename <rounds> <mac> <id A> <id B>  Change_LogDevice between the two identifiers
//   check-list <rounds> <id file>         every read list holds each identifier of the file
//                                         and exactly one of its last two lines
//   write-settings <rounds>               Set_LogParams_Port with two consistent sets
//   read-settings <rounds>                every read shows one whole set
//   end-loaded <rounds>                   traced calls, then the program ends with the
//                                         library still loaded
// Exit code 0 when every step worked.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "jobledger/jobledger_api.h"
#include "platform/folders.h"
#include "platform/library.h"

namespace {

void* g_library = nullptr;

template <class F>
F Bind(const char* name) {
  return reinterpret_cast<F>(plat::GetLibraryExport(g_library, name));
}

int Rename(int rounds, const char* mac, const char* a, const char* b) {
  auto change = Bind<Change_LogDevice_fn>("Change_LogDevice");
  for (int r = 0; r < rounds; ++r) {
    const char* target = r % 2 == 0 ? b : a;
    if (change(mac, target, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
      return 10;
  }
  return 0;
}

int CheckList(int rounds, const char* id_file) {
  std::vector<std::string> ids;
  std::ifstream in(id_file);
  for (std::string line; std::getline(in, line);) ids.push_back(line);
  if (ids.size() < 2) return 20;
  auto create = Bind<LogCheck_CreateObject_fn>("LogCheck_CreateObject");
  auto load = Bind<Check_GetLogDeviceAll_fn>("Check_GetLogDeviceAll");
  auto in_list = Bind<Check_DeviceIsInLogList_fn>("Check_DeviceIsInLogList");
  auto release = Bind<LogCheck_ReleaseObject_fn>("LogCheck_ReleaseObject");
  LogCheckHandle handle = nullptr;
  if (!create(&handle)) return 21;
  int result = 0;
  for (int r = 0; r < rounds && result == 0; ++r) {
    if (load(handle) != 0) result = 22;
    for (size_t i = 0; i + 2 < ids.size() && result == 0; ++i)
      if (in_list(ids[i].c_str(), handle) != 0) result = 23;
    const bool a = in_list(ids[ids.size() - 2].c_str(), handle) == 0;
    const bool b = in_list(ids[ids.size() - 1].c_str(), handle) == 0;
    if (result == 0 && a == b) result = 24;
  }
  release(handle);
  return result;
}

struct SettingsSet {
  int32_t port;
  const char* csv;
  const char* server;
  const char* from;
  const char* xml;
  int32_t flag;
};
const SettingsSet kSets[2] = {
    {1111, "alpha-csv@example.test", "alpha.example.test", "alpha@example.test", "alpha-xml@example.test", 1},
    {2222, "beta-csv@example.test", "beta.example.test", "beta@example.test", "beta-xml@example.test", 0}};

int WriteSettings(int rounds) {
  auto set = Bind<Set_LogParams_Port_fn>("Set_LogParams_Port");
  for (int r = 0; r < rounds; ++r) {
    const SettingsSet& s = kSets[r % 2];
    if (set(2, s.csv, s.server, s.port, s.from, 200, s.flag, s.flag, s.flag, 1, 0, 1, s.flag,
            s.flag, s.xml) != 0)
      return 30;
  }
  return 0;
}

int ReadSettings(int rounds) {
  auto get = Bind<Get_LogParams_SendTab_fn>("Get_LogParams_SendTab");
  for (int r = 0; r < rounds; ++r) {
    int32_t port = 0;
    char csv[257], server[257], from[257], xml[257];
    uint8_t f[5];
    if (get(&port, csv, server, from, &f[0], &f[1], &f[2], &f[3], &f[4], xml) != 0) return 40;
    for (const SettingsSet& s : kSets) {
      if (port != s.port) continue;
      if (std::strcmp(csv, s.csv) != 0 || std::strcmp(server, s.server) != 0 ||
          std::strcmp(from, s.from) != 0 || std::strcmp(xml, s.xml) != 0)
        return 41;
      for (uint8_t flag : f)
        if (flag != s.flag) return 42;
    }
    if (port != kSets[0].port && port != kSets[1].port) return 43;
  }
  return 0;
}

// Asks for a device that is not listed (a traced failure), then leaves the library loaded.
int EndLoaded(int rounds) {
  auto change = Bind<Change_LogDevice_fn>("Change_LogDevice");
  for (int r = 0; r < rounds; ++r)
    if (change("021ce0ffffff", "X", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != -1)
      return 50;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  plat::EnterProgramFolder();
  if (argc < 3) return 2;
  g_library = plat::LoadLibraryByName("jobledger");
  if (g_library == nullptr) return 3;
  const std::string mode = argv[1];
  const int rounds = std::atoi(argv[2]);
  int result = 4;
  if (mode == "rename" && argc == 6) result = Rename(rounds, argv[3], argv[4], argv[5]);
  if (mode == "check-list" && argc == 4) result = CheckList(rounds, argv[3]);
  if (mode == "write-settings") result = WriteSettings(rounds);
  if (mode == "read-settings") result = ReadSettings(rounds);
  if (mode == "end-loaded") return EndLoaded(rounds);
  plat::FreeLibraryModule(g_library);
  return result;
}
