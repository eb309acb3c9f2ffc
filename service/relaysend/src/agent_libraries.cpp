/*
 * Binds the exports of the settings store and the device list store at run time and reads the
 * agent port and addresses through them. Each store object loads its library when constructed and
 * frees it when destroyed, so its function pointers must not be used after the object is gone. A
 * failed load leaves the module null and the table zeroed, which is why callers check bound()
 * first.
 */
#include "agent_libraries.h"

#include <cstring>

#include "platform/library.h"

namespace relaysend {
namespace {

constexpr char kStoreLibrary[] = "prefstore.dll";

// The order must match the members of StoreExports. The static_assert in LoadTable compares only
// the sizes, so two swapped names would compile and call the wrong function.
const char* const kStoreNames[] = {
    "Get_ServerAgentPort", "Get_NumOfAgentAllClient",  "Get_NumOfAgentClient", "Copy_AgentList",
    "Set_AgentStatus",     "Get_AnotherAgentSettings", "Get_MakerFlag"};
const char* const kRosterNames[] = {"Open_ListFile", "Close_ListFile", "Add_DeviceRecord"};

constexpr size_t kAddressBuffer = 16;

// Loads the library and fills the table (a struct of function pointers in the order of the
// names); the module, or null with nothing kept when anything is missing.
template <class Table, size_t N>
void* LoadTable(const char* library, const char* const (&names)[N], Table* table) {
  static_assert(sizeof(Table) == N * sizeof(void*), "one slot per export name");
  void* module = plat::LoadLibraryByName(library);
  if (module == nullptr) return nullptr;
  void* slots[N] = {};
  if (!plat::BindExports(module, names, slots, N)) {
    plat::FreeLibraryModule(module);
    return nullptr;
  }
  // Copied only after every name was found, so the table is either complete or untouched.
  std::memcpy(static_cast<void*>(table), slots, sizeof slots);
  return module;
}

}  // namespace

// The table is filled after the members were initialised (exports_ starts zeroed).
SettingsStore::SettingsStore() { module_ = LoadTable(kStoreLibrary, kStoreNames, &exports_); }

SettingsStore::~SettingsStore() {
  if (module_ != nullptr) plat::FreeLibraryModule(module_);
}

bool SettingsStore::AgentPort(uint16_t* port) const {
  // bound() has to come first: in an unbound store the pointer is null.
  return bound() && exports_.Get_ServerAgentPort(port) == 0;
}

std::vector<std::string> SettingsStore::AgentAddresses(bool all) const {
  std::vector<std::string> addresses;
  if (!bound()) return addresses;
  int32_t count = 0;
  const int read =
      all ? exports_.Get_NumOfAgentAllClient(&count) : exports_.Get_NumOfAgentClient(&count);
  if (read != 0 || count <= 0) return addresses;
  if (count > kMaxAgents) count = kMaxAgents;
  // One block holds all texts, with a pointer to each slot: for three agents they point to offsets
  // 0, 16 and 32. The block must not be resized while the pointers are in use.
  std::vector<char> texts(size_t(count) * kAddressBuffer, '\0');
  std::vector<char*> buffers(static_cast<size_t>(count));
  for (size_t i = 0; i < buffers.size(); ++i) buffers[i] = &texts[i * kAddressBuffer];
  if (exports_.Copy_AgentList(buffers.data(), buffers.data() + buffers.size(), all ? 1 : 0) != 0)
    return addresses;
  for (char* text : buffers) {
    // Forces an end on each text, so that building the string cannot run past its slot. Slots left
    // empty are dropped.
    text[kAddressBuffer - 1] = '\0';
    if (text[0] != '\0') addresses.emplace_back(text);
  }
  return addresses;
}

DeviceListStore::DeviceListStore() {
  module_ = LoadTable(ROSTERLIB_LIBRARY, kRosterNames, &exports_);
}

DeviceListStore::~DeviceListStore() {
  if (module_ != nullptr) plat::FreeLibraryModule(module_);
}

}  // namespace relaysend
