/*
 * Turns the command lines of a write run into a list of prepared requests without sending
 * anything. BuildSetItems goes through the lines in order, gives each its send group and has
 * PrepareEntry fill the request. The list keeps one item per line, so lines that are not sent
 * remain in it as kGroupNotSent.
 */
#include "set_items.h"

#include <algorithm>
#include <cstring>

#include "item_catalog.h"
#include "value_conversion.h"

namespace paramtool {
namespace {

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The later test wins: an id in both sendFirst and sendLast goes last. Either list also gets an id
// sent that the page's own list lacks.
int GroupOf(int32_t id, const SendOrder& order) {
  int group = order.resourceList ? (Contains(order.pageIds, id) ? kGroupAlone : kGroupNotSent)
                                 : kGroupAlone;
  if (Contains(order.sendFirst, id)) group = kGroupFirst;
  if (Contains(order.sendLast, id)) group = kGroupLast;
  return group;
}

// Looks the item up and converts its value; false leaves the line unsent.
bool PrepareEntry(const EngineContext& context, const WriteContext& write, SetItem* item) {
  ItemInfo info;
  if (!LookUpItem(*context.catalog, context.area(), item->line.itemId, &info)) return false;
  std::string oid = info.oid;
  if (item->line.index != "0") oid += "." + item->line.index;
  // MakeReadEntry cuts off an OID that is too long, which would address another object, so such a
  // line is refused first.
  if (oid.size() >= sizeof(item->entry.oid)) return false;
  item->entry = MakeReadEntry(oid);
  item->kind = info.valueKind;
  item->entry.type = SnmpTypeForKind(info.valueKind);
  if (!ParseValueText(&item->entry, item->line.value, info.valueKind, write, *context.services)) {
    return false;
  }
  item->wait = info.valueKind == kKindIpv6 || IsWaitOid(item->entry.oid);
  item->noAnswerAccepted = IsNoAnswerAcceptedOid(item->entry.oid);
  return true;
}

}  // namespace

OidMessEntry MakeGuardEntry() {
  OidMessEntry entry = MakeReadEntry(kGuardOid);
  entry.type = SNMP_TYPE_INTEGER;
  entry.number = kGuardNumber;
  return entry;
}

// The whole OID must match, including an index that PrepareEntry has appended.
bool IsWaitOid(const char* oid) {
  static const char* const kWaitOids[] = {
      "1.3.6.1.4.1.3791.2.3.4.5.2.6.0", "1.3.6.1.4.1.6947.2.4.3.3791.5.2.6.0",
      "1.3.6.1.4.1.6947.2.4.4.3791.5.2.1.1.4.1", "1.3.6.1.4.1.6947.2.4.4.3791.5.2.1.1.4.2"};
  for (const char* wait : kWaitOids) {
    if (std::strcmp(oid, wait) == 0) return true;
  }
  return false;
}

bool IsNoAnswerAcceptedOid(const char* oid) {
  return std::strcmp(oid, "1.3.6.1.4.1.6947.2.4.4.3791.1.5.1.9.1") == 0 ||
         std::strcmp(oid, "1.3.6.1.4.1.6947.2.4.4.3791.1.5.1.9.2") == 0;
}

bool BuildSetItems(const EngineContext& context, const std::vector<ParameterLine>& lines,
                   const SendOrder& order, std::vector<SetItem>* items) {
  items->clear();
  WriteContext write;
  write.charset = context.charset;
  write.professional = context.professional;
  write.utf8 = context.utf8;
  write.ipv4Reached = context.ipv4Reached;
  write.address = context.address;
  for (const ParameterLine& line : lines) {
    SetItem item;
    item.line = line;
    if (line.code == kModePassword) {
      // The password applies to the lines after it, until another password line replaces it, so
      // the order of the lines matters.
      write.currentPassword = line.value;
      item.group = kGroupNotSent;
    } else if (line.code == kModeSend) {
      item.group = GroupOf(line.itemId, order);
      if (item.group != kGroupNotSent && !PrepareEntry(context, write, &item)) {
        item.group = kGroupNotSent;
      }
    } else {
      // Items already prepared are dropped as well, so a caller can't send half of a rejected
      // command.
      items->clear();
      return false;
    }
    items->push_back(std::move(item));
  }
  return true;
}

}  // namespace paramtool
