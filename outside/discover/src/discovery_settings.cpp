/*
 * Reads what steers a search from two sources: numbers from the registry, and the rest through
 * function pointers bound from prefstore.dll. Bind must have returned true before the store is
 * asked for anything, since the other methods call the pointers unchecked. The list readers take 0
 * from the store as success and give back an empty or shorter list otherwise; the unicast reader
 * also records such failures in the caller's RequestList.
 */
#include "discovery_settings.h"

#include <algorithm>

#include "address_text.h"
#include "common/library_utils.h"
#include "discovery_oids.h"
#include "platform/registry.h"

namespace discover {
namespace {

// A value outside low..high is replaced by the fallback, not clamped: a stored thread count of 100
// gives 40, not 64.
uint32_t ReadProductDword(const char* name, uint32_t fallback, uint32_t low, uint32_t high) {
  uint32_t value = 0;
  if (plat::RegGetDword(plat::Hive::LocalMachine, kProductKey, name, &value) != plat::kRegOk) {
    return fallback;
  }
  return value >= low && value <= high ? value : fallback;
}

template <class F>
bool BindOne(void* module, const char* name, F* slot, std::string* reason) {
  *slot = Get_LibraryFunction<F>(module, name);
  // The first missing export is the one reported, as later failures find the reason already
  // filled.
  if (*slot == nullptr && reason->empty()) *reason = std::string("prefstore lacks ") + name;
  return *slot != nullptr;
}

}  // namespace

uint32_t ReadWaitSeconds() {
  return ReadProductDword("Wait_Broadcast", kDefaultWaitSeconds, 1, 0xFFFFFFFFu);
}

uint32_t ReadThreadCount() {
  return ReadProductDword("ThreadNum_Broadcast", kDefaultThreadCount, 1, kMaxThreadCount);
}

uint32_t ReadRequestsInFlight() {
  return ReadProductDword("RequestNum_Broadcast", kDefaultRequestsInFlight, 1, kMaxRequestsInFlight);
}

DiscoverySettings::~DiscoverySettings() {
  // The bound pointers lead into this module, so none may be called once it is freed.
  if (module_ != nullptr) Free_Library(module_);
}

bool DiscoverySettings::Bind(std::string* reason) {
  module_ = Load_Library("prefstore.dll");
  if (module_ == nullptr) {
    *reason = "prefstore cannot be loaded";
    return false;
  }
  reason->clear();
  bool ok = true;
  // The &= does not short-circuit, so the remaining exports are still looked up after one is
  // missing.
  ok &= BindOne(module_, "Get_DiscoveryMethod", &get_method_, reason);
  ok &= BindOne(module_, "Get_NumOfDiscoveryType", &get_num_types_, reason);
  ok &= BindOne(module_, "Get_DiscoveryOidId", &get_oid_ids_, reason);
  ok &= BindOne(module_, "Get_MakerFlag", &get_maker_flag_, reason);
  ok &= BindOne(module_, "Get_IPBroadcastMode", &get_broadcast_mode_, reason);
  ok &= BindOne(module_, "Get_IPBroadcastNumOfDeviceAddress", &get_num_broadcast_, reason);
  ok &= BindOne(module_, "Get_IPBroadcastDeviceAddress", &get_broadcast_, reason);
  ok &= BindOne(module_, "Get_IPListNumOfDeviceStringAddress", &get_num_unicast_lines_, reason);
  ok &= BindOne(module_, "Get_IPListDeviceStringAddress", &get_unicast_line_, reason);
  return ok;
}

int32_t DiscoverySettings::Method() const {
  int32_t method = 0;
  // A failed read gives 0, which contains none of the kMethod bits.
  return get_method_(0, &method) == 0 ? method : 0;
}

std::vector<DiscoveryType> DiscoverySettings::Types() const {
  std::vector<DiscoveryType> types;
  int32_t count = 0;
  if (get_num_types_(&count) != 0) return types;
  for (int t = 0; t < count; ++t) {
    DiscoveryType type;
    type.number = t;
    // The call takes a pointer to a pointer, so this local leads it to the four slots of type.ids.
    int32_t* ids = type.ids;
    // A skipped type leaves a gap: if type 1 of three fails, the result holds numbers 0 and 2, so
    // use number and not the index.
    if (get_oid_ids_(t, 0, &ids) != 0) continue;
    bool known = true;
    for (int32_t id : type.ids) known = known && DiscoveryOid(id) != nullptr;
    if (known) types.push_back(type);
  }
  return types;
}

std::vector<std::string> DiscoverySettings::BroadcastAddresses(bool* all_networks) const {
  std::vector<std::string> out;
  unsigned char mode = 0;
  *all_networks = get_broadcast_mode_(&mode) == 0 && mode != 0;
  int32_t count = 0;
  if (get_num_broadcast_(&count) != 0) return out;
  for (int32_t i = 0; i < count; ++i) {
    char text[64] = {};
    uint32_t address = 0;
    // An entry that cannot be read or parsed is left out without a report.
    if (get_broadcast_(i, text, sizeof text) == 0 && ParseAddressText(text, &address)) {
      out.push_back(FormatAddress(address));
    }
  }
  return out;
}

std::vector<uint32_t> DiscoverySettings::UnicastAddresses(RequestList* list) const {
  // The lines rather than the store's expanded list: that list is read one address per call,
  // each call reading the whole file again, which a /16 could not afford; and a line that
  // cannot be searched is reported on its own instead of failing the whole list.
  int32_t lines = 0;
  if (get_num_unicast_lines_(&lines) != 0) {
    list->errors.push_back({0, "IP unicast list", "the stored search list cannot be read"});
    return {};
  }
  for (int32_t i = 0; i < lines; ++i) {
    char text[kMaxLineBytes + 1] = {};
    if (get_unicast_line_(i, text, sizeof text) != 0) {
      list->errors.push_back({i + 1, "", "the line cannot be read"});
      continue;
    }
    AddRequestLine(text, i + 1, list, kStoredListLimits);
  }
  std::vector<uint32_t> out = ExpandAddresses(*list);
  std::sort(out.begin(), out.end());
  return out;
}

int DiscoverySettings::MakerFlag(int answer_kind, const PrefMakerAnswerEntry* entries, int count,
                                 uint8_t* kind) const {
  unsigned char flag = 255;
  // The flag reaches *kind even when the result is negative, so the result must be tested first;
  // 255 remains if the store sets nothing.
  const int result = get_maker_flag_(answer_kind, count, entries, &flag);
  *kind = flag;
  return result;
}

}  // namespace discover
