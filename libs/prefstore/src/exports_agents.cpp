// Exports of the agent lists.
#include <cstring>
#include <string>

#include "address_lists.h"
#include "agent_lists.h"
#include "common/export_guard.h"
#include "common/locks.h"
#include "prefstore/prefstore_api.h"

using namespace prefstore;

namespace {

constexpr size_t kAddressBufferSize = 16;

// Loads the list anew on each call, so an index refers to the list as it is now, not as it was
// when the caller counted it. On failure a non-null out holds an empty text.
int SelectedAt(int32_t index, char* out, int selection) {
  if (out == nullptr) return -1;
  out[0] = '\0';
  CAgentBroadcast list;
  const int count = list.LoadSelection(selection);
  if (index < 0 || index >= count) return -1;
  const std::string& text = list.Selected()[index];
  // A text of 15 characters still fits; one of 16 is refused, not cut as CopyAddress would do.
  if (text.size() > kAddressBufferSize - 1) return -1;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 0;
}

// Cuts an address to 15 characters and always ends it with a zero. It does not test out, so
// callers check for null first.
void CopyAddress(char* out, const std::string& address) {
  const size_t length = std::min(address.size(), kAddressBufferSize - 1);
  std::memcpy(out, address.data(), length);
  out[length] = '\0';
}

}  // namespace

// ---- "tnega.txt" ----

PREFSTORE_API int Get_AddressOfAgentClient(int32_t index, char* out16) {
  return common::GuardExport(-1, [&]() -> int { return SelectedAt(index, out16, 0); });
}

PREFSTORE_API int Get_AddressOfAgentAllClient(int32_t index, char* out16) {
  return common::GuardExport(-1, [&]() -> int { return SelectedAt(index, out16, 2); });
}

PREFSTORE_API int Get_AddressOfAgentClient2(int32_t index, char* out16, int32_t selection) {
  return common::GuardExport(-1, [&]() -> int { return SelectedAt(index, out16, selection); });
}

// The count is the return value itself, and the first argument has no effect.
PREFSTORE_API int Get_NumOfAgentClientByType(int32_t, int32_t selection) {
  return common::GuardExport(-1, [&]() -> int {
    return CAgentBroadcast().LoadSelection(selection);
  });
}

PREFSTORE_API int Get_AgentData(int32_t index, char* out, int32_t size) {
  return common::GuardExport(-1, [&]() -> int {
    if (out == nullptr || size <= 0) return -1;
    out[0] = '\0';
    if (CAgentConfig().ReadLineAt(index, kAgentAddressFile, out, size) != 0) return -1;
    if (char* comma = std::strchr(out, ',')) *comma = '\0';
    return 0;
  });
}

PREFSTORE_API int Get_AgentIndex(int32_t* index, const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    if (index == nullptr) return -1;
    int found = -1;
    // The search works on a local, so the caller's *index stays unchanged when the address is not
    // found.
    if (CAgentConfig().FindAddress(address, &found) != 0) return -1;
    *index = found;
    return 0;
  });
}

PREFSTORE_API int Get_NumOfAgent(int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    if (count != nullptr) *count = CAgentConfig().CountLines(kAgentAddressFile);
    return 0;
  });
}

PREFSTORE_API int Set_ConfigAgentDeviceAddresses(const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    // An address that is turned down also gives 0, so the result does not tell whether a line was
    // added.
    if (!IsValidIPv4(address) || std::strlen(address) > 250) return 0;
    CAgentConfig().AddLine(std::string(address) + ",0", kAgentAddressFile);
    return 0;
  });
}

PREFSTORE_API int Delete_ConfigAgentDeviceAddress(const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    if (address == nullptr) return 0;
    CAgentConfig list;
    // The lines are matched with their flag, and the caller gives only the address, so both forms
    // are deleted.
    list.DeleteLine(std::string(address) + ",0", kAgentAddressFile);
    list.DeleteLine(std::string(address) + ",1", kAgentAddressFile);
    return 0;
  });
}

// ---- "wentnega.txt", each under the agent lock of every process ----

PREFSTORE_API int Get_NumOfAgentAllClient(int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    GlobalLockGuard agents(kAgentApiLock);
    if (!agents.held() || count == nullptr) return -1;
    CAgentList list;
    const int loaded = list.LoadEntries();
    // A failed load leaves *count as the caller had it.
    if (loaded < 0) return -1;
    *count = loaded;
    return 0;
  });
}

PREFSTORE_API int Get_NumOfAgentClient(int32_t* count) {
  return common::GuardExport(-1, [&]() -> int {
    GlobalLockGuard agents(kAgentApiLock);
    if (!agents.held() || count == nullptr) return -1;
    CAgentList list;
    if (list.LoadEntries() < 0) return -1;
    int enabled = 0;
    // Counts enabled entries only, so the result can be smaller than that of
    // Get_NumOfAgentAllClient.
    for (const CAgentData& e : list.Entries()) enabled += e.Enabled() ? 1 : 0;
    *count = enabled;
    return 0;
  });
}

PREFSTORE_API int Get_InfoOfAgentAllClient(int32_t index, char* address16, unsigned char* enabled,
                                           int32_t* status) {
  return common::GuardExport(-1, [&]() -> int {
    GlobalLockGuard agents(kAgentApiLock);
    if (!agents.held()) return -1;
    CAgentList list;
    const int count = list.LoadEntries();
    // Also catches a failed load: with a count of -1 even index 0 is out of range. The index runs
    // over disabled entries too.
    if (index < 0 || index >= count) return -1;
    const CAgentData& e = list.Entries()[index];
    // Each output may be null when the caller does not want it.
    if (address16) CopyAddress(address16, e.Address());
    if (enabled) *enabled = e.Enabled();
    if (status) *status = e.Status();
    return 0;
  });
}

PREFSTORE_API int Set_AgentDeviceAddressesEx(const char* address, int32_t enabled, int32_t status) {
  return common::GuardExport(-1, [&]() -> int {
    GlobalLockGuard agents(kAgentApiLock);
    if (!agents.held() || !IsValidIPv4(address)) return -1;
    return CAgentList().AddEntry(address, enabled != 0, status) < 0 ? -1 : 0;
  });
}

PREFSTORE_API int Set_AgentStatus(const CAgentData* first, const CAgentData* last) {
  return common::GuardExport(-1, [&]() -> int {
    // The lock is held from the load to the save; otherwise a change that another process saved in
    // between would be overwritten with the older list.
    GlobalLockGuard agents(kAgentApiLock);
    if (!agents.held()) return -1;
    CAgentList list;
    if (list.LoadEntries() < 0) return 0;
    // last points one past the final element, and the step is the size of CAgentData, so the
    // caller must be built with the same class layout. Only the status is taken over; addresses
    // that are not listed are skipped, not added.
    for (const CAgentData* given = first; given != nullptr && given != last; ++given) {
      if (CAgentData* listed = list.Find(given->Address())) listed->SetStatus(given->Status());
    }
    list.SaveEntries();
    return 0;
  });
}

// Fills buffers that the caller owns, one per slot from first up to but not including last, each
// with room for 16 bytes. Slots beyond the last entry stay untouched, and the number filled is not
// reported.
PREFSTORE_API int Copy_AgentList(char* const* first, char* const* last, int32_t all) {
  return common::GuardExport(-1, [&]() -> int {
    GlobalLockGuard agents(kAgentApiLock);
    if (!agents.held()) return -1;
    CAgentList list;
    if (list.LoadEntries() < 0) return -1;
    char* const* out = first;
    for (const CAgentData& e : list.Entries()) {
      if (out == nullptr || out == last) break;
      // A skipped entry uses no slot: with A enabled, B disabled and C enabled, all = 0 puts A in
      // slot 0 and C in slot 1.
      if (all == 0 && !e.Enabled()) continue;
      // A null slot still uses up its entry, so that address is left out and the later ones keep
      // their positions.
      if (*out != nullptr) CopyAddress(*out, e.Address());
      ++out;
    }
    return 0;
  });
}

PREFSTORE_API int Delete_AgentDeviceAddress(const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    GlobalLockGuard agents(kAgentApiLock);
    if (!agents.held()) return -1;
    return CAgentList().RemoveEntry(address);
  });
}

PREFSTORE_API int Change_AgentEnable(const char* address) {
  return common::GuardExport(-1, [&]() -> int {
    GlobalLockGuard agents(kAgentApiLock);
    if (!agents.held() || !IsValidIPv4(address)) return -1;
    CAgentList list;
    if (list.LoadEntries() < 0) return -1;
    // This is a toggle, so a second call restores the earlier state. An address that is not listed
    // changes nothing, but the list is saved all the same and the result is that of the save.
    if (CAgentData* e = list.Find(address)) e->SetEnabled(!e->Enabled());
    return list.SaveEntries();
  });
}
