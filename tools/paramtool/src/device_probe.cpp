/*
 * Finds the access mode on which the device answers by reading its identity items. ProbeDevice
 * looks the items up in the catalog, then opens a session for the first mode left in the list and
 * lets ReadIdentity send one request per usable item. Modes that fail are erased from the context
 * itself, so code that uses the context later sees the shortened list. Answers go back into the
 * DeviceInfoList in the text form that its values need.
 */
#include "device_probe.h"

#include <cstdio>
#include <cstring>

#include "snmp_results.h"

namespace paramtool {
namespace {

// Catalog data for the list item at the same index; known stays false for an item that must not be
// requested.
struct IdentityItem {
  bool known = false;
  ItemInfo info;
};

// An INTEGER or Counter32 answer is kept as its decimal text, the way the catalog compares
// identity values; a text answer is terminated at its length.
void StoreAnswer(OidMessEntry* answer) {
  if (answer->type == SNMP_TYPE_INTEGER || answer->type == SNMP_TYPE_COUNTER32) {
    // Room for the longest text, "-2147483648", which has 11 characters and a closing zero.
    char text[16];
    if (answer->type == SNMP_TYPE_INTEGER) {
      std::snprintf(text, sizeof(text), "%d", answer->number);
    } else {
      std::snprintf(text, sizeof(text), "%u", static_cast<uint32_t>(answer->number));
    }
    std::memset(answer->value, 0, sizeof(answer->value));
    std::memcpy(answer->value, text, std::strlen(text));
    // From here on the number is the text length: an INTEGER 42 becomes the text "42" with number
    // 2, which FillValuesFromAnswers relies on.
    answer->number = static_cast<int32_t>(std::strlen(text));
  } else if (answer->number >= 0 && answer->number < static_cast<int32_t>(sizeof(answer->value))) {
    answer->value[answer->number] = 0;
  }
}

// Reads the identity items on one mode; the result that ended the reads.
int ReadIdentity(EngineContext& context, int32_t session, int32_t mode, DeviceInfoList& list,
                 const std::vector<IdentityItem>& items) {
  int last = 0;
  for (int32_t i = 0; i < list.count(); ++i) {
    const IdentityItem& item = items[static_cast<size_t>(i)];
    // Items that need an index cannot be read with the bare OID, so they are skipped and keep the
    // status "not read".
    if (!item.known || item.info.indexLevels > 0 || item.info.oid.empty()) continue;
    OidMessEntry entry = MakeReadEntry(item.info.oid);
    last = SendSnmpRequest(*context.snmp, session, &entry, 1, context.timeoutSeconds, mode);
    // Result 0 equals kStatusAnswered, so the result can serve directly as the item's status.
    list.statuses()[static_cast<size_t>(i)] = static_cast<uint8_t>(last);
    if (last == 0) {
      StoreAnswer(&entry);
      list.answers()[static_cast<size_t>(i)] = entry;
    }
    // Result 2 concerns this item alone and the next one is still tried; any other failure ends
    // the reads on this mode.
    if (last != 0 && last != 2) break;
  }
  return last;
}

}  // namespace

ProbeResult ProbeDevice(EngineContext& context, DeviceInfoList& list, const std::string& ipv4,
                        const std::string& ipx) {
  std::vector<IdentityItem> items(static_cast<size_t>(list.count()));
  for (int32_t i = 0; i < list.count(); ++i) {
    IdentityItem& item = items[static_cast<size_t>(i)];
    const uint8_t kind = list.kinds()[static_cast<size_t>(i)];
    if (kind > 2) continue;
    // Kind 0 is looked up as a device item, kinds 1 and 2 as network card items.
    item.known = LookUpItem(*context.catalog, kind == 0 ? ItemArea::kDevice : ItemArea::kNic,
                            list.itemIds()[static_cast<size_t>(i)], &item.info);
  }
  context.snmp->StartUp();
  FetchCommunityNames(&context.communities);
  ProbeResult probe;
  AccessModes& modes = context.modes;
  size_t at = 0;
  // The index never moves: each round either ends the loop or erases the mode at this place, which
  // brings the next one forward. From 1, 0, 2 a silent mode 1 leaves 0, 2.
  while (at < modes.size()) {
    // A copy, because the list is changed below while the mode is still needed.
    const int32_t mode = modes[at];
    for (int32_t i = 0; i < list.count(); ++i) {
      // Every mode starts from a clean list, so that answers from an abandoned mode do not mix
      // with those of the next.
      list.answers()[static_cast<size_t>(i)] = MakeReadEntry(items[static_cast<size_t>(i)].info.oid);
      list.statuses()[static_cast<size_t>(i)] = kStatusNotRead;
    }
    SnmpSession session(*context.snmp);
    const std::string& address = mode == kIpxCommunity ? ipx : ipv4;
    if (!session.Open(mode, kOperationRead, address, context.communities, context.profile)) {
      modes.erase(modes.begin() + static_cast<long>(at));
      continue;
    }
    const int last = ReadIdentity(context, session.handle(), mode, list, items);
    session.Close();
    if (IsAnswered(last)) {
      if (mode == kIpxCommunity) {
        probe.ipxReached = true;
      } else {
        probe.ipv4Reached = true;
      }
      // Results 0 and 2 settle the mode and drop the rest, duplicates included. Another result
      // that counts as answered sets the reached flag but keeps this mode and those after it.
      if (last == 0 || last == 2) modes = {mode};
      break;
    }
    modes.erase(modes.begin() + static_cast<long>(at));
  }
  // Pairs with StartUp above; the loop leaves by break, not return, so that this call is reached.
  context.snmp->CleanUp();
  return probe;
}

}  // namespace paramtool
