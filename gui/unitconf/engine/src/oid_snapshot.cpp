/*
 * Collects SNMP answers for a fixed list of catalog objects and writes them, together with the
 * connection settings that worked, into one private binary file. WriteOidSnapshot gathers the
 * object list and OIDs first, then tries the caller's modes in turn, each with a session of its
 * own. Within a mode LoadOne asks for one object at a time and StoreAnswer brings a good answer
 * into its stored form. The file's layout is nothing but the order of the Put16, Put32 and append
 * calls at the end.
 */
#include "unitconf/engine/oid_snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/scoped_library.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/library.h"
#include "platform/process.h"
#include "prefstore/prefstore_api.h"
#include "rosterlib/snmp_value_set.h"
#include "snmp_binding/community_names.h"
#include "snmp_binding/var_bind_requests.h"
#include "unitconf/engine/param_files.h"

namespace unitconf {

namespace {

constexpr size_t kCommunitySize = 260;
constexpr size_t kProfileSize = 120;
// The catalog's lists are a handful of objects; anything beyond this is not believed.
constexpr int32_t kMostObjects = 64;
constexpr int32_t kLongestOidText = 512;
constexpr int32_t kTypeInteger = 2;
constexpr int32_t kTypeCounter32 = 65;
constexpr int32_t kTypeNull = 5;
constexpr uint8_t kNotRead = 5;

void Put16(std::string* out, int32_t value) {
  out->push_back(static_cast<char>(value & 0xFF));
  out->push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Put32(std::string* out, int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<char>((u >> shift) & 0xFF));
}

// mibsetkit is looked up once and kept loaded: the snapshot is written only while it is there.
bool MibSetKitPresent() {
  // A failed load is remembered too: the static is set on the first call, so a library that turns
  // up later is not noticed until the program restarts.
  static void* module = plat::LoadLibraryByName("mibsetkit.dll");
  if (module == nullptr) return false;
  for (const char* name : {"Init", "SetAddress", "Quit", "SetOidMess", "Load", "WinsockStart",
                           "WinsockClose", "OidMessClear", "SetWaitTime"}) {
    if (plat::GetLibraryExport(module, name) == nullptr) return false;
  }
  return true;
}

// One object: a request of its own with the waits 1, 2 (when the wait is above 1) and the
// configured wait while nothing answers.
int LoadOne(const snmpreq::SnmpEntryPoints& e, int32_t session, OidMessEntry* entry,
            int32_t wait, bool v3) {
  int result = -1;
  // A configured wait of 5 gives 1, 2, 5 and a wait of 1 gives 1, 1, 1. Only -1 moves on to the
  // next wait; any other result, errors included, ends the tries.
  const int32_t waits[] = {1, wait > 1 ? 2 : 1, wait};
  for (int32_t w : waits) {
    e.SetWaitTime(w, 0, session);
    if (v3) {
      e.SetOidMessMG(entry, 1, session);
      result = e.LoadMG(session);
    } else {
      e.SetOidMess(entry, 1, session);
      result = e.Load(session);
    }
    if (result != -1) break;
  }
  if (result == 0) {
    // The two calls report success in opposite ways, GetValueExMG by nonzero and GetValueEx by
    // zero. A failed fetch becomes -3, which CountsAsAnswering still accepts as a reaction
    // although no value is stored.
    const bool fetched = v3 ? e.GetValueExMG(0, entry, session) != 0 : e.GetValueEx(0, entry, session) == 0;
    if (!fetched) result = -3;
  }
  if (!v3) e.OidMessClear(session);
  return result;
}

// An answer in its stored form: numbers as decimal text, other values zero-terminated.
void StoreAnswer(OidMessEntry* entry) {
  if (entry->type == kTypeInteger || entry->type == kTypeCounter32) {
    // A Counter32 is read as unsigned, so a number of -1 becomes "4294967295" while an integer -1
    // stays "-1". Afterwards number holds the text length, here 10 or 2, so a second call on the
    // same entry would store the length as the value.
    const std::string text = entry->type == kTypeCounter32
                                 ? std::to_string(static_cast<uint32_t>(entry->number))
                                 : std::to_string(entry->number);
    std::memset(entry->value, 0, sizeof entry->value);
    std::memcpy(entry->value, text.data(), text.size());
    entry->number = static_cast<int32_t>(text.size());
  } else if (entry->number >= 0 && entry->number < static_cast<int32_t>(sizeof entry->value)) {
    entry->value[entry->number] = 0;
  }
}

// A wider test than success: error results 1 to 5 count as well. The -1 that LoadOne returns once
// its waits have run out does not, and that lets the next mode be tried.
bool CountsAsAnswering(int result) {
  switch (result) {
    case 0: case 1: case 2: case 3: case 4: case 5: case -2: case -3: case -10: case -11: case -12:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The process id is padded to at least four digits, 57 giving TMP_DEVOID_0057.
// RemoveOrphanedTempFiles reads the id back from position 11, so the length of this prefix and of
// the one below must stay as it is.
std::string DeviceSnapshotName() {
  char name[32];
  std::snprintf(name, sizeof name, "TMP_DEVOID_%04d", plat::CurrentProcessId());
  return name;
}

std::string NicSnapshotName() {
  char name[32];
  std::snprintf(name, sizeof name, "TMP_NICOID_%04d", plat::CurrentProcessId());
  return name;
}

// A profile that is not null must hold at least kProfileSize bytes. modes is input and output: {1,
// 0} with mode 1 silent and mode 0 answering comes back as {0}, and it comes back empty when no
// mode answers. Silence is not a failure, as the file is still written then.
int WriteOidSnapshot(bool network_card, const std::string& ipv4, const std::string& ipx,
                     const std::string& file_name, std::vector<int32_t>* modes,
                     const uint8_t* profile, bool utf8, int32_t block_size) {
  ScopedLibrary catalog("oidcatalog.dll"), store("prefstore.dll"), codec("textconv.dll"),
      roster("rosterlib.dll");
  if (!MibSetKitPresent() || !catalog.Loaded() || !store.Loaded() || !codec.Loaded()) return -1;
  void* broker_module = plat::LoadLibraryByName("snmpbroker.dll");
  snmpreq::SnmpEntryPoints e{};
  const bool bound = snmpreq::BindSnmpEntryPoints(broker_module, &e);
  struct Release {
    void* module;
    ~Release() { if (module != nullptr) plat::FreeLibraryModule(module); }
  } release{broker_module};
  auto list_info = catalog.Get<Get_OidListInfo_Fn>("Get_OidListInfo");
  auto list = catalog.Get<Get_OidList_Fn>("Get_OidList");
  auto dev_size = catalog.Get<Get_DevOidDataSize_Fn>("Get_DevOidDataSize");
  auto dev_data = catalog.Get<Get_DevOidData_Fn>("Get_DevOidData");
  auto nic_size = catalog.Get<Get_NicOidDataSize_Fn>("Get_NicOidDataSize");
  auto nic_data = catalog.Get<Get_NicOidData_Fn>("Get_NicOidData");
  auto network_wait = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings");
  if (!bound || list_info == nullptr || list == nullptr || dev_size == nullptr ||
      dev_data == nullptr || nic_size == nullptr || nic_data == nullptr || network_wait == nullptr) {
    return -1;
  }
  int32_t wait = 1;
  network_wait(&wait);
  if (wait <= 0 || wait > 60) wait = 1;

  const int32_t request_type = network_card ? 2 : 1;
  SnmpValueSet info{};
  if (list_info(&info, request_type) < 0) return -1;
  const int32_t n = info.count, longest = info.bufferSize;
  if (n < 0 || n > kMostObjects || longest < 0 || longest > kLongestOidText) return -1;
  std::vector<uint8_t> kinds(static_cast<size_t>(n));
  std::vector<int32_t> ids(static_cast<size_t>(n));
  if (n > 0 && list(kinds.data(), ids.data(), request_type) < 0) return -1;

  std::vector<OidMessEntry> answers(static_cast<size_t>(n));
  std::vector<uint8_t> results(static_cast<size_t>(n), kNotRead);
  std::vector<bool> readable(static_cast<size_t>(n), false);
  for (int32_t i = 0; i < n; ++i) {
    OidMessEntry& entry = answers[static_cast<size_t>(i)];
    // The entry goes into the file later as raw bytes, so it starts zeroed even if one of the
    // checks below skips it.
    std::memset(&entry, 0, sizeof entry);
    const bool device_item = kinds[static_cast<size_t>(i)] == 0;
    if (kinds[static_cast<size_t>(i)] > 2) continue;
    int32_t size = 0;
    if ((device_item ? dev_size : nic_size)(ids[static_cast<size_t>(i)], &size) != 0 || size <= 0 ||
        size > 256) {
      continue;
    }
    int32_t first = 0, second = 0, third = 0;
    if ((device_item ? dev_data : nic_data)(ids[static_cast<size_t>(i)], sizeof entry.oid, entry.oid,
                                            &first, &second, &third) != 0) {
      continue;
    }
    readable[static_cast<size_t>(i)] = second == 0;
  }

  char write_community[kCommunitySize] = {}, read_community[kCommunitySize] = {};
  Read_CommunityNames(kCommunitySize, write_community, kCommunitySize, read_community);
  std::vector<int32_t> tried = modes != nullptr ? *modes : std::vector<int32_t>{};
  int32_t kinds_field[2] = {0, 0};
  int32_t ipv4_answered = 0, ipx_answered = 0;
  bool settled = false;
  // m is not advanced: a failing mode is erased, which moves the next one into its place, and an
  // answering mode ends the loop.
  for (size_t m = 0; m < tried.size() && !settled;) {
    const int32_t mode = tried[m];
    for (int32_t i = 0; i < n; ++i) {
      OidMessEntry& entry = answers[static_cast<size_t>(i)];
      // An earlier mode may have left partial answers. They are wiped while the catalog's OID
      // stays, so the file does not mix answers of two modes.
      entry.type = kTypeNull;
      entry.number = 0;
      std::memset(entry.value, 0, sizeof entry.value);
      if (readable[static_cast<size_t>(i)]) results[static_cast<size_t>(i)] = kNotRead;
    }
    int32_t session = 0;
    e.Init2(write_community, read_community, 0, mode == 2 ? 6 : 2, 200, &session);
    if (session == 0) {
      tried.erase(tried.begin() + static_cast<std::ptrdiff_t>(m));
      continue;
    }
    const bool v3 = mode == 1;
    if (v3) {
      e.SetSNMPVersionMG(3, session);
      e.SetSNMPAuthMG(reinterpret_cast<const SnmpV3Settings*>(profile), session);
    }
    e.SetAddress(mode == 2 ? ipx.c_str() : ipv4.c_str(), session);
    int last = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (!readable[static_cast<size_t>(i)]) continue;
      OidMessEntry& entry = answers[static_cast<size_t>(i)];
      last = LoadOne(e, session, &entry, wait, v3);
      results[static_cast<size_t>(i)] = static_cast<uint8_t>(last & 0xFF);
      if (last == 0) StoreAnswer(&entry);
      // Result 2 concerns this object alone and the loop goes on; any other nonzero result leaves
      // the remaining objects marked kNotRead.
      if (last != 0 && last != 2) break;
    }
    e.Quit(session);
    if (CountsAsAnswering(last)) {
      (mode == 2 ? ipx_answered : ipv4_answered) = 1;
      if (last == 0 || last == 2) tried = {mode};
      settled = true;
    } else {
      tried.erase(tried.begin() + static_cast<std::ptrdiff_t>(m));
    }
  }
  for (size_t m = 0; m < tried.size() && m < 2; ++m) kinds_field[m] = tried[m] == 1 ? 3 : 1;
  if (modes != nullptr) *modes = tried;

  std::string bytes;
  // The fixed part takes 162 bytes: 8 up to the block size, 120 of profile, 6 for three flags, 8
  // for n and longest, 20 of zeros. With n = 3 and longest = 20 the arrays add 12 + 12 + 3 + 3 +
  // 63, so the raw entries start at offset 255.
  Put16(&bytes, 0xFFFE);
  Put16(&bytes, kinds_field[0]);
  Put16(&bytes, kinds_field[1]);
  Put16(&bytes, block_size);
  uint8_t profile_bytes[kProfileSize] = {};
  if (profile != nullptr) std::memcpy(profile_bytes, profile, kProfileSize);
  bytes.append(reinterpret_cast<const char*>(profile_bytes), kProfileSize);
  Put16(&bytes, utf8 ? 1 : 0);
  Put16(&bytes, ipv4_answered);
  Put16(&bytes, ipx_answered);
  Put32(&bytes, n);
  Put32(&bytes, longest);
  for (int k = 0; k < 5; ++k) Put32(&bytes, 0);
  for (int32_t id : ids) Put32(&bytes, id);
  for (int32_t i = 0; i < n; ++i) Put32(&bytes, 0);
  bytes.append(reinterpret_cast<const char*>(kinds.data()), kinds.size());
  bytes.append(reinterpret_cast<const char*>(results.data()), results.size());
  bytes.append(static_cast<size_t>(n) * static_cast<size_t>(longest + 1), '\0');
  for (const OidMessEntry& entry : answers) {
    bytes.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  }
  FILE* file = OpenPrivateFile(file_name, "wb");
  if (file == nullptr) return -1;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so that the file is closed after a short write too; its result counts
  // because buffered bytes may fail only at that point.
  return std::fclose(file) == 0 && written ? 0 : -1;
}

}  // namespace unitconf
