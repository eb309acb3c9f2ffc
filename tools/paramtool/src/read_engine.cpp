/*
 * Reads a page's items over SNMP and writes their result lines, trying one access mode after
 * another. The items are looked up once, and each mode that opens a session then works through the
 * same list: SNMPv3 in blocks, the others item by item. Both readers report back in a ModeRun,
 * from which RunReadEngine decides whether to keep the mode or drop it. The mode list belongs to
 * the context, so what is dropped here stays dropped after the call.
 */
#include "read_engine.h"

#include <algorithm>

#include "item_catalog.h"
#include "result_lines.h"
#include "snmp_results.h"
#include "table_walk.h"
#include "value_conversion.h"

namespace paramtool {
namespace {

// lastResult starts at 0, which IsAnswered accepts: a page that needs no request at all therefore
// keeps the mode on which it ran.
struct ModeRun {
  int lastResult = 0;
  bool error = false;
};

struct PageItem {
  int32_t id = 0;
  bool known = false;
  ItemInfo info;
};

// Keeps the order and any duplicates of the ids. An unknown id stays in the list too, because it
// still gets a line.
std::vector<PageItem> LookUpItems(const EngineContext& context, const std::vector<int32_t>& ids) {
  std::vector<PageItem> items;
  for (int32_t id : ids) {
    PageItem item;
    item.id = id;
    item.known = LookUpItem(*context.catalog, context.area(), id, &item.info);
    items.push_back(item);
  }
  return items;
}

bool HasOid(const PageItem& item) { return item.known && !item.info.oid.empty(); }

// Version 1: one item after the other in the page's order.
ModeRun ReadItemsOneByOne(EngineContext& context, int32_t session, int32_t mode,
                          const std::vector<PageItem>& items) {
  ModeRun run;
  for (const PageItem& item : items) {
    if (!HasOid(item)) {
      WriteEmptyAnswerLine(context, item.id, item.info.valueKind);
      continue;
    }
    if (item.info.indexLevels > 0) {
      const WalkResult walk = WalkTable(context, session, mode, item.id, item.info);
      run.lastResult = walk.lastResult;
      if (walk.end == WalkEnd::kDone) continue;
      // No answer leaves error false, so the caller moves on to the next mode without turning the
      // run into -99.
      run.error = walk.end == WalkEnd::kError;
      return run;
    }
    OidMessEntry entry = MakeReadEntry(item.info.oid);
    const int result = SendSnmpRequest(*context.snmp, session, &entry, 1,
                                       context.timeoutSeconds, mode);
    run.lastResult = result;
    if (result == 0) {
      const std::string text =
          FormatAnswer(entry, item.info.valueKind, context.utf8, *context.services);
      WriteResultLine(context, item.id, kCodeRead, "0", WirelessAdjusted(context, item.id, text));
    } else if (result != 2) {
      run.error = !IsNoAnswer(result);
      return run;
    }
  }
  return run;
}

// SNMPv3: items without an OID first, then the scalars in blocks, then the tables.
ModeRun ReadItemsInBlocks(EngineContext& context, int32_t session, int32_t mode,
                          const std::vector<PageItem>& items) {
  ModeRun run;
  // The pointers refer into items, which must not change while they are in use.
  std::vector<const PageItem*> scalars, tables;
  for (const PageItem& item : items) {
    if (!HasOid(item)) {
      WriteEmptyAnswerLine(context, item.id, item.info.valueKind);
    } else if (item.info.indexLevels > 0) {
      tables.push_back(&item);
    } else {
      scalars.push_back(&item);
    }
  }
  // A block size of 0 is possible and would keep the loop below from advancing, hence the minimum
  // of 1. With 10, 23 scalars go out as 10, 10 and 3.
  const size_t block = static_cast<size_t>(std::max(1, context.blockSize));
  bool stopped = false;
  for (size_t first = 0; first < scalars.size() && !stopped; first += block) {
    const size_t count = std::min(block, scalars.size() - first);
    std::vector<OidMessEntry> entries;
    for (size_t k = 0; k < count; ++k) entries.push_back(MakeReadEntry(scalars[first + k]->info.oid));
    const int result = SendSnmpRequest(*context.snmp, session, entries.data(),
                                       static_cast<int>(count), context.timeoutSeconds, mode);
    run.lastResult = result;
    // SendSnmpRequest reads SNMPv3 entries back under result 2 as well, so each entry's own type
    // tells whether that item is missing.
    if (result == 0 || result == 2) {
      for (size_t k = 0; k < count; ++k) {
        const PageItem& item = *scalars[first + k];
        const OidMessEntry& entry = entries[k];
        const int code = IsException(entry.type) ? kCodeMissing : kCodeRead;
        WriteResultLine(context, item.id, code, "0",
                        WirelessAdjusted(context, item.id,
                                         FormatAnswer(entry, item.info.valueKind, context.utf8,
                                                      *context.services)));
      }
      continue;
    }
    run.error = !IsNoAnswer(result);
    stopped = true;
  }
  if (stopped) return run;
  for (const PageItem* item : tables) {
    const WalkResult walk = WalkTable(context, session, mode, item->id, item->info);
    run.lastResult = walk.lastResult;
    if (walk.end == WalkEnd::kDone) continue;
    run.error = walk.end == WalkEnd::kError;
    break;
  }
  return run;
}

}  // namespace

int RunReadEngine(EngineContext& context, const std::vector<int32_t>& item_ids) {
  const std::vector<PageItem> items = LookUpItems(context, item_ids);
  context.snmp->StartUp();
  FetchCommunityNames(&context.communities);
  bool error = false;
  AccessModes& modes = context.modes;
  size_t at = 0;
  // The index stays at 0: erasing a mode moves the next one into its place. If the first of {0, 1,
  // 2} gives no answer, {1, 2} remain.
  while (at < modes.size()) {
    const int32_t mode = modes[at];
    SnmpSession session(*context.snmp);
    // ModeUsable is asked first, so no session is opened for a mode that it rules out.
    if (!ModeUsable(mode, context.ipv4Reached) ||
        !session.Open(mode, kOperationRead, context.address, context.communities,
                      context.profile)) {
      modes.erase(modes.begin() + static_cast<long>(at));
      continue;
    }
    const ModeRun run = mode == kIpv4V3 ? ReadItemsInBlocks(context, session.handle(), mode, items)
                                        : ReadItemsOneByOne(context, session.handle(), mode, items);
    session.Close();
    // An error stays set even if a later mode answers.
    error = error || run.error;
    if (IsAnswered(run.lastResult)) {
      // Later work with this context starts directly with the mode that answered.
      modes = {mode};
      break;
    }
    modes.erase(modes.begin() + static_cast<long>(at));
  }
  context.snmp->CleanUp();
  // An error outranks an empty mode list, so -99 is returned even when no mode is left.
  if (error) return -99;
  return modes.empty() ? -1 : 0;
}

}  // namespace paramtool
