/*
 * Sends the values of a command file in one request through functions bound at run time from
 * mibsetkit.dll, then writes the outcome back into that file. RunOemWritePath reads the lines,
 * PrepareItems turns the sendable ones into entries, and a single session carries them together,
 * so all lines sent share one result code. The calls run in a fixed order: WinsockStart, Init,
 * SetWaitTime, SetAddress, SetOidMess, Load, OidMessClear, Quit, WinsockClose. PrepareItems hands
 * back pointers into the caller's item vector, which therefore must not grow or move afterwards.
 */
#include "oem_write_path.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "hex_text.h"
#include "platform/library.h"
#include "snmp_results.h"
#include "value_conversion.h"
#include "write_engine.h"

namespace paramtool {
namespace {

// Owns the module handle. The function pointers are good only as long as this object lives,
// because its destructor frees the module.
struct MibSetKit {
  void* module = nullptr;
  InitFn Init = nullptr;
  SetAddressFn SetAddress = nullptr;
  QuitFn Quit = nullptr;
  SetOidMessFn SetOidMess = nullptr;
  LoadFn Load = nullptr;
  WinsockStartFn WinsockStart = nullptr;
  WinsockCloseFn WinsockClose = nullptr;
  OidMessClearFn OidMessClear = nullptr;
  SetWaitTimeFn SetWaitTime = nullptr;

  bool Bind() {
    module = plat::LoadLibraryByName("mibsetkit.dll");
    if (module == nullptr) return false;
    // The position of a name decides which slot it fills, so this order must match the assignments
    // below. The casts would hide a mismatch from the compiler.
    const char* const names[] = {"Init", "SetAddress", "Quit", "SetOidMess", "Load",
                                 "WinsockStart", "WinsockClose", "OidMessClear", "SetWaitTime"};
    void* slots[9] = {};
    // On failure the handle stays set, and the destructor still frees the module.
    if (!plat::BindExports(module, names, slots, 9)) return false;
    Init = reinterpret_cast<InitFn>(slots[0]);
    SetAddress = reinterpret_cast<SetAddressFn>(slots[1]);
    Quit = reinterpret_cast<QuitFn>(slots[2]);
    SetOidMess = reinterpret_cast<SetOidMessFn>(slots[3]);
    Load = reinterpret_cast<LoadFn>(slots[4]);
    WinsockStart = reinterpret_cast<WinsockStartFn>(slots[5]);
    WinsockClose = reinterpret_cast<WinsockCloseFn>(slots[6]);
    OidMessClear = reinterpret_cast<OidMessClearFn>(slots[7]);
    SetWaitTime = reinterpret_cast<SetWaitTimeFn>(slots[8]);
    return true;
  }
  ~MibSetKit() {
    if (module != nullptr) plat::FreeLibraryModule(module);
  }
};

// The OEM library takes the kind as the SNMP type, except for the kinds sent as octets.
int32_t OemTypeForKind(int32_t kind) {
  // A kind without a case is passed on unchanged, so its number must already be the SNMP type
  // number.
  switch (kind) {
    case kKindIpv4: return SNMP_TYPE_IPADDRESS;
    case kKindHexBytes: case kKindIpv6: case kKindPassword: case kKindScrambledHex:
    case kKindMacAddress:
      return SNMP_TYPE_OCTET_STRING;
    default:
      return kind;
  }
}

// Accepts exactly four groups of one to three digits, each at most 255. "10.0.0" ends with parts
// at 3 and fails; "1.2.3.4.5" fails at the dot after the fourth group.
bool IsDottedIpv4(const std::string& text) {
  int parts = 0;
  const char* p = text.c_str();
  while (true) {
    // The digit test comes before strtol because strtol would also accept leading spaces and
    // signs. It refuses empty groups too, as in "1..2.3".
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (value > 255 || end - p > 3) return false;
    ++parts;
    if (*end == 0) return parts == 4;
    if (*end != '.' || parts == 4) return false;
    p = end + 1;
  }
}

// The value by type; false when it does not fit the 256-byte value (the line is not sent).
bool OemValue(OidMessEntry* entry, const std::string& text, int32_t kind) {
  // The caller must have set entry->type already, since it picks the conversion; kind only
  // separates the ways of filling an octet string.
  std::string bytes;
  switch (entry->type) {
    case SNMP_TYPE_INTEGER:
    case SNMP_TYPE_COUNTER32:
      entry->number = std::atoi(text.c_str());
      return true;
    case SNMP_TYPE_OCTET_STRING:
      if (kind == kKindMacAddress) {
        // Only the first 12 characters count, two hex digits for each of the 6 address bytes.
        if (!HexPairsToBytes(text.substr(0, 12), 6, &bytes)) return false;
      } else if (kind == kKindHexBytes) {
        if (!HexPairsToBytes(text, sizeof(entry->value), &bytes)) return false;
      } else {
        // Text is held to one byte less than the field, while hex bytes above may fill it
        // completely.
        if (text.size() > sizeof(entry->value) - 1) return false;
        bytes = text;
      }
      break;
    case SNMP_TYPE_IPADDRESS:
      if (IsDottedIpv4(text)) bytes = text;
      break;
    default:
      break;
  }
  // For these types number carries the byte count, whereas for integers and counters it carries
  // the value itself.
  std::memcpy(entry->value, bytes.data(), bytes.size());
  entry->number = static_cast<int32_t>(bytes.size());
  return true;
}

bool IsPageItem(const SendOrder& order, int32_t id) {
  return std::find(order.pageIds.begin(), order.pageIds.end(), id) != order.pageIds.end();
}

// Entries for the mode 9 lines up to the first line that ends the reading.
std::vector<SetItem*> PrepareItems(const EngineContext& context, const SendOrder& order,
                                   std::vector<SetItem>& items) {
  std::vector<SetItem*> sent;
  for (SetItem& item : items) {
    const ParameterLine& line = item.line;
    // A password line is passed over without ending the reading, because the community reaches
    // this path as a parameter.
    if (line.code == kModePassword) continue;
    // Lines collected before the stop are still sent. With the codes 9, 8, 9, 1, 9 the first and
    // third lines can go out, the fourth ends the loop and the fifth is not looked at.
    if (line.code != kModeSend || (order.resourceList && !IsPageItem(order, line.itemId))) break;
    ItemInfo info;
    if (!LookUpItem(*context.catalog, context.area(), line.itemId, &info) || info.oid.empty()) {
      continue;
    }
    std::string oid = info.oid;
    if (line.index != "0") oid += "." + line.index;
    // An OID that leaves no room for a terminating zero in the entry costs only its own line.
    if (oid.size() >= sizeof(item.entry.oid)) continue;
    item.entry = MakeReadEntry(oid);
    item.kind = info.valueKind;
    item.entry.type = OemTypeForKind(info.valueKind);
    if (OemValue(&item.entry, line.value, info.valueKind)) sent.push_back(&item);
  }
  return sent;
}

// Only -1 is tried again, at most twice, with a growing wait. The caller has set 1 second, so a
// time-out of 10 gives waits of 1, 2 and 10 seconds, and a time-out of 1 gives 1 each time.
int LoadWithRetries(const MibSetKit& kit, int32_t session, int timeout_seconds) {
  int result = kit.Load(session);
  for (int retry = 0; retry < 2 && result == -1; ++retry) {
    kit.SetWaitTime(retry == 0 ? (timeout_seconds > 1 ? 2 : 1) : timeout_seconds, 0, session);
    result = kit.Load(session);
  }
  return result;
}

}  // namespace

int RunOemWritePath(EngineContext& context, const std::string& community, const SendOrder& order,
                    const OemTiming& timing) {
  MibSetKit kit;
  // Leaving here, before the file is read, keeps its lines as they were.
  if (!kit.Bind()) return -99;
  std::vector<SetItem> items;
  for (const ParameterLine& line : context.file->ReadLines()) {
    SetItem item;
    item.line = line;
    items.push_back(std::move(item));
  }
  // The vector is complete at this point; adding to items later could leave these pointers
  // dangling.
  const std::vector<SetItem*> sent = PrepareItems(context, order, items);
  int result = 1;
  kit.WinsockStart();
  int32_t session = 0;
  kit.Init(community.c_str(), 3, context.ipv4Reached ? SNMP_FAMILY_IPV4 : SNMP_FAMILY_IPX, 200,
           &session);
  // Session 0 means Init opened none, so the lines are marked with -1 and Quit is skipped below.
  if (session == 0) {
    result = -1;
  } else if (!sent.empty()) {
    kit.SetWaitTime(1, 0, session);
    kit.SetAddress(context.address.c_str(), session);
    std::vector<OidMessEntry> entries;
    for (const SetItem* item : sent) entries.push_back(item->entry);
    // A return of 0 from SetOidMess means the entries were not taken. The lines then get -2 and
    // Load is not called.
    result = kit.SetOidMess(entries.data(), static_cast<int>(entries.size()), session) == 0
                 ? -2
                 : LoadWithRetries(kit, session, context.timeoutSeconds);
    kit.OidMessClear(session);
  }
  if (session != 0) kit.Quit(session);
  kit.WinsockClose();
  for (SetItem* item : sent) {
    item->sent = true;
    item->result = result;
  }
  // The rewrite comes before the pause, so the codes are in the file while the device settles.
  const bool rewritten = RewriteWithResults(context, items);
  if (result == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(timing.settleAfterAcceptMs));
  }
  if (!rewritten) return -99;
  // A positive result also returns 0, because the lines in the file already carry the code; only
  // negative results count as a failed run.
  if (sent.empty() || result >= 0) return 0;
  return IsNoAnswer(result) ? -1 : -99;
}

}  // namespace paramtool
