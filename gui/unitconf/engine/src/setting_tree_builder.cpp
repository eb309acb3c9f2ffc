/*
 * Builds the tree of categories, pages and items that the setting window works on, from what the
 * catalog tables say about the chosen devices. For several devices the lists are merged so that,
 * in general, what they have in common remains. Each category supplies its table calls as a
 * CategoryLists, and BuildCategory, FillPage and AddItem do the shared work with them;
 * print-server pages get a fixed item list instead, and their names come from the device.
 * BuildSettingTree runs the categories in order and then has the SettingsEngine read the device
 * category's values. The CatalogSettingModel methods pass their calls on to the free functions.
 */
#include "unitconf/engine/setting_tree_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

#include "common/device_record.h"
#include "platform/library.h"
#include "platform/text.h"
#include "rosterlib/rosterlib_api.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/engine/snmp_mg_access.h"
#include "unitconf/shell/snmp_access.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_edit_state.h"
#include "unitconf/values/value_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

// A list longer than this from the catalog is cut: no model has near as many pages or items.
constexpr int32_t kLongestCatalogList = 4096;
// Compared with the number at the start of nicText for devices of kind kKindMaker. A match keeps
// the print-server and wireless categories out of the tree; the device and network ones are not
// affected.
constexpr int32_t kExcludedTypeNumber = 2183;
// One less than the 40-byte id buffer in GetDeviceImageName, which leaves room for the terminator.
constexpr size_t kDeviceIdChars = 39;

using CountFn = std::function<int32_t(int32_t*)>;
using ListFn = std::function<int32_t(int32_t, int32_t*)>;

// Count, then list: 0 (or the list's result) with the entries; negative on failure.
int32_t ReadCatalogList(const CountFn& count_of, const ListFn& list_of,
                        std::vector<int32_t>* list) {
  list->clear();
  int32_t count = 0;
  const int32_t counted = count_of(&count);
  if (counted < 0) return counted;
  // No entries is a success with an empty list, so callers have to look at the list and not just
  // at the result.
  if (count <= 0) return counted;
  // The same capped count sizes the buffer and is passed to the list call, so the two have to stay
  // together.
  count = std::min(count, kLongestCatalogList);
  std::vector<int32_t> entries(static_cast<size_t>(count));
  const int32_t listed = list_of(count, entries.data());
  // The caller's list is filled only after this check; a failed list call leaves it empty, not
  // half written.
  if (listed < 0) return listed;
  *list = std::move(entries);
  return listed;
}

// The list merged over every device: one device uses `single`, several `multi`.
using DeviceListFn = std::function<int32_t(const DeviceRecord&, bool multi, std::vector<int32_t>*)>;

// The first device gives the entries and their order, and later ones can only take entries away. A
// failed read ends the merge at once with merged holding the devices so far, so the list is of use
// only with a result of 0 or more. On success the result is the last device's.
int32_t MergeOverDevices(const std::vector<DeviceRecord>& records, const DeviceListFn& read,
                         bool empty_clears, std::vector<int32_t>* merged) {
  merged->clear();
  int32_t result = 0;
  const bool multi = records.size() > 1;
  for (size_t i = 0; i < records.size(); ++i) {
    std::vector<int32_t> own;
    result = read(records[i], multi, &own);
    if (result < 0) return result;
    MergeDeviceList(own, i == 0, empty_clears, merged);
  }
  return result;
}

std::u16string CatalogName(const char* format, int32_t category, int32_t page) {
  // Three letters, five digits and four digits make 12 characters and a terminator, so 16 bytes
  // hold the usual id; a longer one would be cut by snprintf.
  char id[16];
  std::snprintf(id, sizeof id, format, category, page);
  return GetCatalogString(std::string_view(id));
}

std::u16string PageName(int32_t category, int32_t page) {
  // Category 10 with page 7 gives the id "MES000100007".
  return CatalogName("MES%05d%04d", category, page);
}

// The item's type record, setting-info text and selection list, then its leaf.
int32_t AddItem(int32_t catalogue, int32_t item_id, std::vector<int32_t> selection,
                InterTreeNode* page) {
  const OidDataFunctions& oid = OidData();
  if (oid.Get_OidType == nullptr || oid.Get_SettingInfoSize == nullptr) return -1;
  OidTypeInfo info{};
  int32_t result = oid.Get_OidType(catalogue, item_id, &info);
  if (result < 0) return result;
  int32_t size = 0;
  result = oid.Get_SettingInfoSize(catalogue, item_id, 2, &size);
  if (result < 0) return result;
  std::u16string text;
  // With a size outside this range, or a failed text read below, the item still gets its leaf,
  // just with an empty setting text. The extra byte in the buffer keeps the text terminated.
  if (size > 0 && size < 65536) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    if (oid.Get_SettingInfo(catalogue, item_id, 2, size, buffer.data()) >= 0) {
      text = plat::ToUtf16(buffer.data());
      // Line breaks are dropped, so the text reaches the leaf as a single line.
      std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    }
  }
  page->AddLeaf(info, std::move(text), std::move(selection), u"", 0);
  return result;
}

// Links masters and members that are on the same page; members the page lacks are skipped. The
// children must all be leaves, as AsLeaf is used without a null check. If a member has two masters
// on the page, both list it, but its groupMaster is the one that comes later in page order.
void MarkGroups(const ItemGroups& groups, InterTreeNode* page) {
  for (auto& child : page->children) {
    LeafTreeNode* master = child->AsLeaf();
    auto group = groups.find(static_cast<int32_t>(master->ItemId()));
    if (group == groups.end()) continue;
    master->groupRole = kGroupMaster;
    for (int32_t member_id : group->second) {
      for (auto& other : page->children) {
        LeafTreeNode* member = other->AsLeaf();
        if (static_cast<int32_t>(member->ItemId()) != member_id) continue;
        member->groupRole = kGroupMember;
        member->groupMaster = master;
        // Plain pointers between leaves the page owns. They survive changes to the child list, but
        // not the removal of the leaf itself.
        master->groupMembers.push_back(member);
        break;
      }
    }
  }
}

// The feature codes our records carry (items 20065 to 20073); above 0 counts.
std::set<int16_t> FeatureCodesOf(const std::vector<DeviceRecord>& records) {
  std::set<int16_t> codes;
  for (const DeviceRecord& r : records) {
    for (uint16_t value : r.itemShorts) {
      // Read as signed, a stored 65535 becomes -1 and does not count as a code.
      const int16_t code = static_cast<int16_t>(value);
      if (code > 0) codes.insert(code);
    }
  }
  return codes;
}

// Works by elimination on a copy of the table: entries whose codes a device carries are struck
// out, and the items of the entries left over are removed from the page. One device with the code
// is enough. With codes 5 and 8 the rows {3, 5, 47} and {8} go, yet item 23 is still removed,
// because the row for code 10 lists it too; it stays only when both 8 and 10 are carried.
void RemoveFeatureItems(const std::vector<DeviceRecord>& records, InterTreeNode* page) {
  auto entries = SettingTables().FeatureItemTable;
  for (int16_t code : FeatureCodesOf(records)) {
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
      if (entry->first.count(code) != 0) {
        entries.erase(entry);
        // The erase has made the iterator invalid, so the loop must stop here. That loses nothing,
        // since no code stands in two rows.
        break;
      }
    }
  }
  std::set<int16_t> removed;
  for (const auto& [codes, items] : entries) removed.insert(items.begin(), items.end());
  std::erase_if(page->children, [&](const std::unique_ptr<TreeNode>& child) {
    const LeafTreeNode* leaf = child->AsLeaf();
    return removed.count(static_cast<int16_t>(leaf->ItemId())) != 0;
  });
}

// The longest help name any catalog table writes (the wireless table's 260 characters).
constexpr size_t kHelpNameBuffer = 261;

// One category's page filler: resources, then for each item its selection list.
struct CategoryLists {
  // The first argument of the OID data calls: 0 for device items, 1 for network, wireless and
  // print-server items.
  int32_t catalogue;
  // Says what a later device with an empty item list does to a page: true empties the page's
  // merged list, false ignores that device.
  bool resourceEmptyClears;
  std::function<int32_t(const DeviceRecord&, bool, int32_t page, std::vector<int32_t>*)> resources;
  std::function<int32_t(const DeviceRecord&, int32_t item, std::vector<int32_t>*)> selection;
  std::function<int32_t(const DeviceRecord&, bool, std::vector<int32_t>*)> pages;
  // The catalog's help name of a page into a buffer of kHelpNameBuffer bytes; negative when
  // the catalog names none.
  std::function<int32_t(const DeviceRecord&, int32_t page, char* name)> helpName;
  // Not owned; points into the process-wide setting tables.
  const ItemGroups* groups;
};

// The help name of the page as the first device's catalog gives it (the devices share the
// page); empty when the catalog names none.
std::string HelpNameOf(const std::vector<DeviceRecord>& records, const CategoryLists& lists, int32_t page) {
  // A category may leave helpName unset; calling an empty std::function would throw, hence the
  // test.
  if (!lists.helpName || records.empty()) return {};
  char name[kHelpNameBuffer] = {};
  if (lists.helpName(records.front(), page, name) < 0) return {};
  // Keeps the text bounded even if the catalog call filled the whole buffer.
  name[kHelpNameBuffer - 1] = '\0';
  return name;
}

// Merges the devices' item lists for the page, then adds one leaf per item with the values its
// devices share: {1, 2, 3} and {2, 3, 5} leave {2, 3}. A failure in AddItem ends the page with the
// leaves added so far. The resources function must be set.
int32_t FillPage(const std::vector<DeviceRecord>& records, const CategoryLists& lists,
                 InterTreeNode* page) {
  std::vector<int32_t> items;
  int32_t result = MergeOverDevices(
      records,
      [&](const DeviceRecord& r, bool multi, std::vector<int32_t>* out) {
        return lists.resources(r, multi, page->pageId, out);
      },
      lists.resourceEmptyClears, &items);
  if (result < 0) return result;
  for (int32_t item : items) {
    std::vector<int32_t> selection;
    bool all_answered = true;
    for (size_t i = 0; i < records.size(); ++i) {
      std::vector<int32_t> own;
      if (lists.selection(records[i], item, &own) < 0) {
        all_answered = false;
        break;
      }
      MergeDeviceList(own, i == 0, true, &selection);
    }
    // If one device cannot give its values, the list of the others says nothing about all of them,
    // so the item gets no list. The item itself is kept.
    if (!all_answered) selection.clear();
    result = AddItem(lists.catalogue, item, std::move(selection), page);
    if (result < 0) return result;
  }
  // Has to wait until all leaves are there, because a member may come after its master or before
  // it.
  MarkGroups(*lists.groups, page);
  // This destroys leaves after the groups are linked by plain pointers. It works because the
  // feature items end at id 102 while the device groups start at 199; a feature item put into a
  // group would leave pointers to a destroyed leaf.
  if (page->categoryId == kDeviceCategory) RemoveFeatureItems(records, page);
  return result;
}

int32_t BuildCategory(const std::vector<DeviceRecord>& records, const CategoryLists& lists,
                      InterTreeNode* category) {
  std::vector<int32_t> pages;
  // Passing false means a later device that reports no pages does not empty the category.
  const int32_t result = MergeOverDevices(records, lists.pages, false, &pages);
  if (result < 0) return result;
  for (int32_t page_id : pages) {
    InterTreeNode* page = category->AddChildNode(page_id, PageName(category->categoryId, page_id), 0);
    page->helpName = HelpNameOf(records, lists, page_id);
    // The result is not passed on: a page that fails to fill stays short or empty, and the
    // category goes on with the next page.
    FillPage(records, lists, page);
  }
  return result;
}

bool EveryDevice(const std::vector<DeviceRecord>& records,
                 const std::function<bool(const DeviceRecord&)>& holds) {
  return std::all_of(records.begin(), records.end(), holds);
}

// The page and selection lists of a card family (network card or wireless): the same calls
// with the same identity arguments.
void SetCardFamilyLists(CardFamilyBinding& table, CategoryLists* lists) {
  // Sets all but resources, which the caller adds because network and wireless take different
  // arguments there. AddPrivateMibPageLeaves leaves it unset, as it does not go through FillPage.
  lists->catalogue = 1;
  lists->resourceEmptyClears = false;
  lists->groups = &SettingTables().NicItemGroups;
  // The functions hold the table by reference, so it has to outlive the lists.
  lists->pages = [&table](const DeviceRecord& r, bool multi, std::vector<int32_t>* out) {
    const char *k1 = r.descriptionText, *type = r.nicText, *nic1 = r.itemText82;
    if (multi) {
      return ReadCatalogList(
          [&](int32_t* n) { return table.GetNumOfMultiPage(k1, type, nic1, r.deviceKind, r.settingBytes, n); },
          [&](int32_t n, int32_t* o) { return table.GetMultiPageList(k1, type, nic1, r.deviceKind, r.settingBytes, n, o); },
          out);
    }
    return ReadCatalogList(
        [&](int32_t* n) { return table.GetNumOfPage(k1, type, nic1, r.deviceKind, r.settingBytes, n); },
        [&](int32_t n, int32_t* o) { return table.GetPageNumList(k1, type, nic1, r.deviceKind, r.settingBytes, n, o); },
        out);
  };
  lists->selection = [&table](const DeviceRecord& r, int32_t item, std::vector<int32_t>* out) {
    const char *k1 = r.descriptionText, *type = r.nicText, *nic1 = r.itemText82;
    return ReadCatalogList(
        [&](int32_t* n) { return table.GetNumOfSelectedOidValue(k1, type, nic1, r.deviceKind, item, n); },
        [&](int32_t n, int32_t* o) { return table.GetSelectedOidValue(k1, type, nic1, r.deviceKind, item, n, o); },
        out);
  };
  lists->helpName = [&table](const DeviceRecord& r, int32_t page, char* name) {
    return table.GetNameOfHelp(r.descriptionText, r.nicText, r.itemText82, r.deviceKind, page, name);
  };
}

// The fixed items of every print-server page, in page order, with the condition under
// which each is there.
enum class PrintServerItemRule { kAlways, kOneDevice, kByte, kByte3Or7 };
struct PrintServerItem {
  int32_t itemId;
  PrintServerItemRule rule;
  // Index into settingBytes, used by the kByte rule alone; the 0 in rows with another rule has no
  // meaning.
  size_t supportByte;
};
// The order here is the order of the leaves. Apart from 205 and 206 these are the ids that
// ReadPrintServerPage asks for in its two item lists, so a new item may have to be added in both
// places.
constexpr PrintServerItem kPrintServerPageItems[] = {
    {204, PrintServerItemRule::kAlways, 0},    {526, PrintServerItemRule::kAlways, 0},
    {192, PrintServerItemRule::kOneDevice, 0}, {193, PrintServerItemRule::kByte, 6},
    {194, PrintServerItemRule::kAlways, 0},    {195, PrintServerItemRule::kByte, 5},
    {196, PrintServerItemRule::kByte, 0},      {197, PrintServerItemRule::kByte, 1},
    {198, PrintServerItemRule::kByte, 2},      {199, PrintServerItemRule::kByte, 6},
    {200, PrintServerItemRule::kByte, 4},      {201, PrintServerItemRule::kByte3Or7, 0},
    {202, PrintServerItemRule::kByte, 9},      {203, PrintServerItemRule::kAlways, 0},
    {569, PrintServerItemRule::kAlways, 0},    {207, PrintServerItemRule::kAlways, 0},
    {208, PrintServerItemRule::kAlways, 0},    {205, PrintServerItemRule::kAlways, 0},
    {206, PrintServerItemRule::kAlways, 0}};

bool PrintServerItemPresent(const PrintServerItem& item, const std::vector<DeviceRecord>& records) {
  switch (item.rule) {
    case PrintServerItemRule::kAlways: return true;
    case PrintServerItemRule::kOneDevice: return records.size() == 1;
    case PrintServerItemRule::kByte:
      // The byte must be exactly 1 on every chosen device; one device without it takes the item
      // off the page for all.
      return EveryDevice(records, [&](const DeviceRecord& r) { return r.settingBytes[item.supportByte] == 1; });
    case PrintServerItemRule::kByte3Or7:
      // Either byte will do, device by device: one with byte 3 set and another with byte 7 set
      // still keep the item.
      return EveryDevice(records, [](const DeviceRecord& r) { return r.settingBytes[3] == 1 || r.settingBytes[7] == 1; });
  }
  return false;
}

std::string Narrow(const std::u16string& text, size_t limit) {
  std::string narrow = plat::FromUtf16(text);
  // The limit counts characters after the conversion, not UTF-16 units of the original.
  if (narrow.size() > limit) narrow.resize(limit);
  return narrow;
}

}  // namespace

// Differs from FillPage in that the items come from the fixed table, no groups are marked and no
// feature items are removed. The first failing AddItem ends the page with a negative result, which
// BuildPrivateMibCategory treats as the failure of the whole category.
int AddPrivateMibPageLeaves(const std::vector<DeviceRecord>& records, InterTreeNode* page) {
  NICInfoManagerWrapper& table = ProcessCatalogTables::Nic();
  if (!table.IsLoaded()) return -1;
  CategoryLists lists;
  SetCardFamilyLists(table, &lists);
  int32_t result = 0;
  for (const PrintServerItem& item : kPrintServerPageItems) {
    if (!PrintServerItemPresent(item, records)) continue;
    std::vector<int32_t> selection;
    for (size_t i = 0; i < records.size(); ++i) {
      std::vector<int32_t> own;
      if (lists.selection(records[i], item.itemId, &own) < 0) {
        // As in FillPage, a device that fails to answer costs the item its value list, not its
        // place on the page.
        selection.clear();
        break;
      }
      MergeDeviceList(own, i == 0, true, &selection);
    }
    result = AddItem(1, item.itemId, std::move(selection), page);
    if (result < 0) return result;
  }
  return result;
}

// The names come from the first device, while the leaves take all records into account. The work
// needs the device to answer: the probe settles the access mode, the string table gives one name
// per page, and each name becomes a page with its leaves.
int BuildPrivateMibCategory(const std::vector<std::u16string>& device_ids,
                            const std::vector<DeviceRecord>& records, InterTreeNode* category) {
  if (records.empty() || device_ids.empty()) return -1;
  const DeviceRecord& r = records.front();
  const bool ipv4 = r.ipAddress[0] != '\0';
  const bool ipx = r.ipxAddress[0] != '\0';
  uint8_t profile[kSnmpV3PartSize];
  const bool has_profile = GetCurrentSnmpProfile(profile) == 0;
  // The table is read in the one mode the device answers: with both protocols allowed, a
  // device that answers SNMPv3 only is silent in the first mode of its list.
  std::vector<int32_t> modes;
  const int32_t answering = ProbeAccessMode(r, device_ids.front(), has_profile ? profile : nullptr);
  if (answering != kNoAccessMode) {
    modes.push_back(answering);
  } else {
    // With no answer to the probe, the allowed modes are collected and handed to the table read as
    // a list.
    GetSnmpAccessModes(Narrow(device_ids.front(), kDeviceIdChars), ipv4, ipx,
                       has_profile ? profile : nullptr, 1, &modes);
  }
  std::vector<std::string> names;
  int result;
  {
    // The inner block ends the access object's life before message boxes come up or pages are
    // built.
    SnmpMGAccess access;
    result = access.GetStringTable(std::string(r.ipAddress, strnlen(r.ipAddress, sizeof r.ipAddress)),
                                   std::string(r.ipxAddress, strnlen(r.ipxAddress, sizeof r.ipxAddress)),
                                   &names, device_ids.front(), modes, has_profile ? profile : nullptr);
  }
  if (result < 0) {
    if (result == -1) ShowCatalogMessage("MES000010101", winkit::MB_OK);
    return result;
  }
  for (size_t n = 0; n < names.size(); ++n) {
    // Page ids count from 1, so names[0] becomes page 1. ReadPrintServerPage sends this id as the
    // instance of the page's items, so it must not be renumbered.
    InterTreeNode* page = category->AddChildNode(static_cast<int32_t>(n + 1), plat::ToUtf16(names[n]), 0);
    const int32_t filled = AddPrivateMibPageLeaves(records, page);
    if (filled < 0) {
      ShowCatalogMessage("PRO000000100", winkit::MB_OK);
      return filled;
    }
  }
  return result;
}

// Intersects the lists step by step. {1, 2, 3, 4} followed by {4, 2, 9} leaves {2, 4}, in the
// first device's order. An empty later list either clears the result or is passed over, as
// empty_clears says. Entries are not added after the first device, so a first list that is empty
// stays empty.
void MergeDeviceList(const std::vector<int32_t>& device_list, bool first, bool empty_clears,
                     std::vector<int32_t>* merged) {
  if (first) {
    *merged = device_list;
    return;
  }
  if (device_list.empty()) {
    if (empty_clears) merged->clear();
    return;
  }
  const std::set<int32_t> listed(device_list.begin(), device_list.end());
  std::erase_if(*merged, [&](int32_t entry) { return listed.count(entry) == 0; });
}

int BuildDeviceCategory(const std::vector<DeviceRecord>& records, InterTreeNode* category) {
  DeviceInfoManagerWrapper table;
  if (!table.IsLoaded()) return -1;
  CategoryLists lists;
  lists.catalogue = 0;
  // One device without items for a page empties that page for all, and the page is then dropped at
  // the end of this function.
  lists.resourceEmptyClears = true;
  lists.groups = &SettingTables().DeviceItemGroups;
  lists.pages = [&](const DeviceRecord& r, bool multi, std::vector<int32_t>* out) {
    const char *k1 = r.descriptionText, *k2 = r.modelName, *k3 = r.itemText5018, *type = r.nicText;
    if (multi) {
      return ReadCatalogList(
          [&](int32_t* n) { return table.GetNumOfMultiPage(k1, k2, k3, r.deviceKind, r.settingBytes, type, n); },
          [&](int32_t n, int32_t* o) { return table.GetMultiPageList(k1, k2, k3, r.deviceKind, r.settingBytes, type, n, o); },
          out);
    }
    return ReadCatalogList(
        [&](int32_t* n) { return table.GetNumOfPage(k1, k2, k3, r.deviceKind, r.settingBytes, type, n); },
        [&](int32_t n, int32_t* o) { return table.GetPageNumList(k1, k2, k3, r.deviceKind, r.settingBytes, type, n, o); },
        out);
  };
  lists.resources = [&](const DeviceRecord& r, bool multi, int32_t page, std::vector<int32_t>* out) {
    const char *k1 = r.descriptionText, *k2 = r.modelName, *k3 = r.itemText5018, *type = r.nicText;
    if (multi) {
      return ReadCatalogList(
          [&](int32_t* n) { return table.GetNumOfMultiResource(k1, k2, k3, r.deviceKind, type, page, n); },
          [&](int32_t n, int32_t* o) { return table.GetMultiResourceIdList(k1, k2, k3, r.deviceKind, type, page, n, o); },
          out);
    }
    return ReadCatalogList(
        [&](int32_t* n) { return table.GetNumOfOidResource(k1, k2, k3, r.deviceKind, type, page, n); },
        [&](int32_t n, int32_t* o) { return table.GetOidResourceIdList(k1, k2, k3, r.deviceKind, type, page, n, o); },
        out);
  };
  lists.selection = [&](const DeviceRecord& r, int32_t item, std::vector<int32_t>* out) {
    const char *k1 = r.descriptionText, *k2 = r.modelName, *k3 = r.itemText5018, *type = r.nicText;
    return ReadCatalogList(
        [&](int32_t* n) { return table.GetNumOfSelectedOidValue(k1, k2, k3, r.deviceKind, type, item, n); },
        [&](int32_t n, int32_t* o) { return table.GetSelectedOidValue(k1, k2, k3, r.deviceKind, type, item, n, o); },
        out);
  };
  lists.helpName = [&](const DeviceRecord& r, int32_t page, char* name) {
    return table.GetNameOfHelp(r.descriptionText, r.modelName, r.itemText5018, r.deviceKind, r.nicText, page, name);
  };
  const int result = BuildCategory(records, lists, category);
  // A device page of nothing but GUI-16 items (or of no item) is left out.
  std::erase_if(category->children, [](const std::unique_ptr<TreeNode>& child) {
    // This comes after RemoveFeatureItems, so a page whose items were all taken away there goes
    // too. Helpers like none_of use AsLeaf directly, as device pages hold leaves only.
    const InterTreeNode* page = child->AsInner();
    return std::none_of(page->children.begin(), page->children.end(),
                        [](const std::unique_ptr<TreeNode>& item) { return item->AsLeaf()->GuiType() != 16; });
  });
  return result;
}

int BuildNetworkCategory(const std::vector<DeviceRecord>& records, InterTreeNode* category) {
  NICInfoManagerWrapper& table = ProcessCatalogTables::Nic();
  if (!table.IsLoaded()) return -1;
  CategoryLists lists;
  SetCardFamilyLists(table, &lists);
  lists.resources = [&](const DeviceRecord& r, bool multi, int32_t page, std::vector<int32_t>* out) {
    const char *k1 = r.descriptionText, *type = r.nicText, *nic1 = r.itemText82;
    if (multi) {
      return ReadCatalogList(
          [&](int32_t* n) { return table.GetNumOfMultiResource(k1, type, nic1, r.deviceKind, r.capabilities, page, n); },
          [&](int32_t n, int32_t* o) { return table.GetMultiResourceIdList(k1, type, nic1, r.deviceKind, r.capabilities, page, n, o); },
          out);
    }
    return ReadCatalogList(
        [&](int32_t* n) { return table.GetNumOfOidResource(k1, type, nic1, r.deviceKind, r.capabilities, page, n); },
        [&](int32_t n, int32_t* o) { return table.GetOidResourceIdList(k1, type, nic1, r.deviceKind, r.capabilities, page, n, o); },
        out);
  };
  return BuildCategory(records, lists, category);
}

int BuildWirelessCategory(const std::vector<DeviceRecord>& records, InterTreeNode* category) {
  WNCInfoManagerWrapper& table = ProcessCatalogTables::Wnc();
  if (!table.IsLoaded()) return -1;
  CategoryLists lists;
  SetCardFamilyLists(table, &lists);
  lists.resources = [&](const DeviceRecord& r, bool multi, int32_t page, std::vector<int32_t>* out) {
    const char *k1 = r.descriptionText, *type = r.nicText, *nic1 = r.itemText82;
    if (multi) {
      return ReadCatalogList(
          [&](int32_t* n) { return table.GetNumOfMultiResource(k1, type, nic1, r.deviceKind, page, n); },
          [&](int32_t n, int32_t* o) { return table.GetMultiResourceIdList(k1, type, nic1, r.deviceKind, page, n, o); },
          out);
    }
    return ReadCatalogList(
        [&](int32_t* n) { return table.GetNumOfOidResource(k1, type, nic1, r.deviceKind, page, n); },
        [&](int32_t n, int32_t* o) { return table.GetOidResourceIdList(k1, type, nic1, r.deviceKind, page, n, o); },
        out);
  };
  return BuildCategory(records, lists, category);
}

// Adds the categories under root in a fixed order: device, network, print server, wireless. A
// failure returns at once and leaves the nodes added so far, so the caller has to discard or clear
// root itself. The two id and record lists run in parallel, and read_index picks the one device
// whose values are read.
int BuildSettingTree(const std::vector<std::u16string>& device_ids,
                     const std::vector<DeviceRecord>& records, int32_t read_index,
                     InterTreeNode* root) {
  if (root == nullptr || records.empty() || read_index < 0 ||
      static_cast<size_t>(read_index) >= records.size() || device_ids.size() != records.size()) {
    return -1;
  }
  // Has to come before the first category, because AddItem fails while the OID functions are not
  // bound.
  LoadOidDataLibrary();
  InterTreeNode* device = root->AddChildNode(kDeviceCategory, GetCatalogString("MES000101000"), 0);
  device->checked = 1;
  int result = BuildDeviceCategory(records, device);
  if (result < 0) {
    ShowCatalogMessage("PRO000000100", winkit::MB_OK);
    return result;
  }
  const bool other_kind = std::any_of(records.begin(), records.end(), [](const DeviceRecord& r) {
    return r.deviceKind != kKindMaker && r.deviceKind != kKindMakerPrintServer;
  });
  const bool kind2 = std::any_of(records.begin(), records.end(),
                                 [](const DeviceRecord& r) { return r.deviceKind == kKindMakerPrintServer; });
  const bool excluded = std::any_of(records.begin(), records.end(), [](const DeviceRecord& r) {
    return r.deviceKind == kKindMaker && std::atoi(r.nicText) == kExcludedTypeNumber;
  });
  // A single device of another kind among the chosen ones keeps the network category out for all
  // of them.
  if (!other_kind) {
    InterTreeNode* network = root->AddChildNode(kNetworkCategory, GetCatalogString("MES000110001"), 0);
    network->checked = 1;
    result = BuildNetworkCategory(records, network);
    if (result < 0) {
      ShowCatalogMessage("PRO000000100", winkit::MB_OK);
      return result;
    }
  }
  // The print server's own pages, named and read by the engine's SNMP reads.
  const bool single_plain = records.size() == 1 && !other_kind && !kind2 && !excluded;
  if (single_plain) {
    InterTreeNode* server = root->AddChildNode(kPrivateMibCategory, GetCatalogString("MES000150000"), 0);
    server->checked = 1;
    result = BuildPrivateMibCategory(device_ids, records, server);
    if (result < 0) {
      ShowCatalogMessage("MES000010101", winkit::MB_OK);
      return result;
    }
  }
  if (single_plain && EveryDevice(records, [](const DeviceRecord& r) {
        // Any nonzero value counts as support here, unlike the print-server item bytes, which must
        // be 1.
        return r.settingBytes[kWirelessSupportByte] != 0;
      })) {
    InterTreeNode* wireless = root->AddChildNode(kWirelessCategory, GetCatalogString("MES000170000"), 0);
    wireless->checked = 1;
    result = BuildWirelessCategory(records, wireless);
    if (result < 0) {
      ShowCatalogMessage("PRO000100072", winkit::MB_OK);
      return result;
    }
  }
  SettingsEngine* engine = Seam<SettingsEngine>();
  // By now the tree is built; -1 here means that its values could not be read.
  if (engine == nullptr) return -1;
  int32_t total = 0, count = 0;
  // Reads values for the device category alone. The other categories are left without values, and
  // total and count are not passed on.
  return engine->ReadDeviceSettings(device_ids[static_cast<size_t>(read_index)],
                                    records[static_cast<size_t>(read_index)], device, &total,
                                    &count, 0);
}

// The same engine call as at the end of BuildSettingTree, but for a node of the caller's choice
// and with the caller's flag in place of 0.
int ReadPageSettings(const std::u16string& device_id, const DeviceRecord& record,
                     InterTreeNode* node, int32_t flag) {
  SettingsEngine* engine = Seam<SettingsEngine>();
  if (engine == nullptr) return -1;
  int32_t total = 0, count = 0;
  return engine->ReadDeviceSettings(device_id, record, node, &total, &count, flag);
}

std::u16string GetDeviceImageName(const std::u16string& device_id, bool* found) {
  if (found != nullptr) *found = false;
  // Kept loaded for the life of the process.
  static void* roster = plat::LoadLibraryByName("rosterlib.dll");
  if (roster == nullptr) return u"";
  auto image_info =
      reinterpret_cast<Get_DeviceImageInfo_fn>(plat::GetLibraryExport(roster, "Get_DeviceImageInfo"));
  if (image_info == nullptr) return u"";
  char id[40] = {};
  const std::string narrow = plat::FromUtf16(device_id);
  // Cuts the id to 39 characters and terminates it, whatever its length.
  std::snprintf(id, sizeof id, "%s", narrow.c_str());
  char name[261] = {};
  char unused[261] = {};
  if (image_info(id, name, unused) < 0) return u"";
  // Set on this path alone, so after any failure found is false and the name is empty.
  if (found != nullptr) *found = true;
  return plat::ToUtf16(name);
}

int CatalogSettingModel::BuildSettingTree(const std::vector<std::u16string>& device_ids,
                                          const std::vector<DeviceRecord>& records,
                                          int32_t read_index, InterTreeNode* root) {
  // The namespace qualifier is needed here and in the methods below: without it the name would
  // find the method itself, and the call would recurse.
  return unitconf::BuildSettingTree(device_ids, records, read_index, root);
}

int CatalogSettingModel::ReadPageSettings(const std::u16string& device_id,
                                          const DeviceRecord& record, InterTreeNode* node,
                                          int32_t progress_flag) {
  return unitconf::ReadPageSettings(device_id, record, node, progress_flag);
}

int32_t CatalogSettingModel::GetItemEditState(LeafTreeNode* item, InterTreeNode* page,
                                              const std::u16string& page_key) {
  return unitconf::GetItemEditState(item, page, page_key);
}

std::u16string CatalogSettingModel::FormatItemValue(LeafTreeNode* item, InterTreeNode* page,
                                                    int32_t read_values,
                                                    const std::u16string& key) {
  // The key comes before the source in the free function, the reverse of this method's parameters.
  // Any nonzero read_values selects the values read, 0 the values set.
  return unitconf::FormatItemValue(item, page, key,
                                   read_values != 0 ? ValueSource::Read : ValueSource::Set);
}

std::u16string CatalogSettingModel::GetDeviceImageName(const std::u16string& device_id,
                                                       bool* found) {
  return unitconf::GetDeviceImageName(device_id, found);
}

}  // namespace unitconf
