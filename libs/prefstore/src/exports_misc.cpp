// The small exports that belong to no settings file: the text scrambler, the address
// setting of unconfigured devices, the print-log column items, the agent-list line count
// of the tally server and two test hooks.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "addrassign/addrassign_api.h"
#include "common/export_guard.h"
#include "common/library_utils.h"
#include "common/shared_names.h"
#include "devicelist/device_list_binding.h"
#include "log_column_items.h"
#include "prefstore/prefstore_api.h"
#include "prefstore/zwqr_table.h"
#include "store_folder.h"
#include "wildcard_match.h"

namespace {

// Collects independent exports that share no state: a byte-wise XOR of text, address setting for
// devices, two self-tests, a line counter and two forwards to the log-column functions. The two
// address exports go through WithAddressSetting, which loads the library, brackets the call with
// socket start and stop, and unloads it again. The bodies run inside common::GuardExport, whose
// fallback is -1 except for the line counter, where it is 0.
constexpr size_t kAgentListBlock = 8096;

// The address-setting library for one call: socket layer started before, stopped after.
template <class Call>
int WithAddressSetting(const char* export_name, Call call) {
  LibraryModule module = Load_Library(ADDRASSIGN_LIBRARY);
  if (module == nullptr) return -1;
  auto start = Get_LibraryFunction<PFN_WinsockStart>(module, "WinsockStart");
  auto stop = Get_LibraryFunction<PFN_WinsockClose>(module, "WinsockClose");
  void* assign = Get_LibraryProc(module, export_name);
  int result = -1;
  // All three entry points must be found before the socket layer is started, so a start is not
  // left without its stop; if one is missing, the result stays -1. The module is freed last, as
  // the pointers lead into it.
  if (start != nullptr && stop != nullptr && assign != nullptr) {
    start();
    result = call(assign);
    stop();
  }
  Free_Library(module);
  return result;
}

}  // namespace

PREFSTORE_API int Make_ZWQR(const char* text, int32_t length, char* out) {
  return common::GuardExport(-1, [&]() -> int {
    if (text == nullptr || out == nullptr || length < 0) return -1;
    // The 16 table bytes repeat, so character 17 uses entry 1 again. XOR undoes itself: running
    // the output through once more with the same length restores the text. The output may contain
    // zero bytes, so callers must keep the length, and out needs length + 1 bytes.
    for (int32_t i = 0; i < length; ++i) out[i] = char(uint8_t(text[i]) ^ prefstore::kZwqrTable[i % 16]);
    out[length] = '\0';
    return 0;
  });
}

PREFSTORE_API int Set_UnconfiguredDevice(const char* address, const char* mask, const char* gateway,
                                         const char* mac, const char* target, int32_t broadcast) {
  return common::GuardExport(-1, [&]() -> int {
    return WithAddressSetting("addrassign", [&](void* f) {
      // The cast has to match the export name given above; the compiler can't check the two
      // against each other.
      return reinterpret_cast<PFN_addrassign>(f)(address, mask, gateway, mac, target, broadcast);
    });
  });
}

PREFSTORE_API int Set_UnconfiguredDeviceEx(const char* address, const char* mask, const char* gateway,
                                           const char* mac, const char* target, int32_t broadcast,
                                           int32_t type) {
  return common::GuardExport(-1, [&]() -> int {
    // Other types are turned away before the library is loaded.
    if (type != 0 && type != 3 && type != 5 && type != 6 && type != 7) return -1;
    return WithAddressSetting("addrassignEx", [&](void* f) {
      return reinterpret_cast<PFN_addrassignEx>(f)(address, mask, gateway, mac, target, broadcast, type);
    });
  });
}

PREFSTORE_API int PrefstoreTest(void) {
  return common::GuardExport(-1, [&]() -> int {
    DeviceListBinding store;
    // Tests only that the device-list library could be bound; no list is read.
    return store.GetLibraryHandle() != nullptr ? 0 : -1;
  });
}

PREFSTORE_API int Judge_Wildcard(void) {
  return common::GuardExport(-1, [&]() -> int {
    // The match result is ignored, so 0 only says that the call came back.
    prefstore::WildcardMatch("KV-5300h", "*?????????", false);
    return 0;
  });
}

PREFSTORE_API int Get_LocalDeviceNumber(void) {
  return common::GuardExport(0, [&]() -> int {
    // The file closes itself on every return. A file that can't be opened counts as no lines.
    std::unique_ptr<FILE, int (*)(FILE*)> f(prefstore::OpenUserFile(std::string(names::kTallyFolder) + "/" + names::kTallyAgentListFile, "rb"), std::fclose);
    if (!f) return 0;
    int count = 0;
    // Kept outside both loops so that a line split across two blocks is counted once. A line
    // counts at its newline if it held anything but carriage returns: "a\r\n\r\nb\n" gives 2.
    bool line_has_text = false;
    std::unique_ptr<char[]> block(new char[kAgentListBlock]);
    size_t got;
    while ((got = std::fread(block.get(), 1, kAgentListBlock, f.get())) > 0) {
      for (size_t i = 0; i < got; ++i) {
        if (block[i] == '\n') {
          count += line_has_text ? 1 : 0;
          line_has_text = false;
        } else if (block[i] != '\r') {
          line_has_text = true;
        }
      }
    }
    return count;
  });
}

PREFSTORE_API int LogColumnListManager_GetItemInfo(int32_t item_id, char* found, char* name13, char* flag) {
  return common::GuardExport(-1, [&]() -> int {
    // Only the low 16 bits of the id are looked up, so 65537 would ask for item 1.
    return prefstore::GetLogColumnItemInfo(int16_t(item_id), found, name13, flag);
  });
}

PREFSTORE_API int LogColumnListManager_GetNumOfItem(int16_t* count) {
  return common::GuardExport(-1, [&]() -> int { return prefstore::GetNumOfLogColumnItem(count); });
}
