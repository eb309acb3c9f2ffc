/*
 * Reads the print-server category from the device over SNMP: the values of one page, and the names
 * of the pages. Page values go through a result file, which is handed to three reads in turn and
 * then loaded into the page's leaves by ReadResultFile. Names go straight from the device's string
 * table to the page nodes, matched by position. Both functions work on nodes that exist already,
 * so the tree has to be built first.
 */
#include "paramtool_engine_parts.h"

#include <cstring>
#include <functional>

#include "platform/text.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/snmp_mg_access.h"
#include "unitconf/values/page_items.h"

namespace unitconf {

namespace {

// The print-server page's items the engine reads itself: with the page number as instance,
// and the server's own items, the same on every page.
const std::vector<int32_t> kPrintServerPageItems = {192, 193, 194, 195, 196, 197, 198, 199,
                                                    200, 201, 202, 203, 569, 207, 208};
const std::vector<int32_t> kPrintServerItems = {204, 526};
constexpr uint32_t kExtendedSettingsItem = 526;
constexpr uint32_t kExtendedOnlyItem = 201;

}  // namespace

namespace paramtool_parts {

// The first negative result ends the reads; it is reported and returned, and the page is left as
// it was. Otherwise the last read decides: 0 loads the result file into the page, a positive value
// skips that step but is still returned.
int ReadPrintServerPage(const DeviceRecord& record, InterTreeNode* page, const std::string& file,
                        int32_t access_mode, const uint8_t* profile) {
  SnmpMGAccess access;
  const std::string ipv4(record.ipAddress, strnlen(record.ipAddress, sizeof record.ipAddress));
  const std::string ipx(record.ipxAddress, strnlen(record.ipxAddress, sizeof record.ipxAddress));
  const std::vector<std::function<int()>> reads = {
      [&] {
        return access.ReadItemListWithInstance(kNetworkCardItems, kPrintServerPageItems, record,
                                               file, nullptr, access_mode, profile,
                                               std::to_string(page->pageId));
      },
      [&] {
        return access.ReadItemList(kNetworkCardItems, kPrintServerItems, record, file, nullptr,
                                   access_mode, profile);
      },
      [&] { return access.ReadPrintServerTable(ipv4, ipx, file, access_mode, profile); }};
  int result = 0;
  for (const auto& read : reads) {
    result = read();
    if (result < 0) {
      ShowCatalogBox(result == -2 ? "PRO000000100" : "MES000010101");
      return result;
    }
  }
  if (result == 0) ReadResultFile(page, file);
  // Without the extended settings the page has no item 201.
  if (LeafTreeNode* extended = FindPageItem(page, kExtendedSettingsItem)) {
    // Only a read value of exactly "0" takes item 201 away; with no value read the item stays. Its
    // leaf is destroyed here, so no pointer to it may be kept across this call.
    auto value = extended->readValues.find(u"0");
    if (value != extended->readValues.end() && value->second == u"0") {
      std::erase_if(page->children, [](const std::unique_ptr<TreeNode>& child) {
        const LeafTreeNode* leaf = child->AsLeaf();
        return leaf != nullptr && leaf->ItemId() == kExtendedOnlyItem;
      });
    }
  }
  return result;
}

}  // namespace paramtool_parts

int ReadPrintServerPageNames(const DeviceRecord& record, InterTreeNode* node,
                             const std::u16string& device_id, int32_t access_mode,
                             const uint8_t* profile) {
  // The node has to be the category above the pages. Null, another category or a node that holds
  // leaves gives -10 before anything is sent.
  if (node == nullptr || node->categoryId != kPrivateMibCategory || node->hasLeaves == 1) {
    return -10;
  }
  if (node->children.empty()) return 0;
  SnmpMGAccess access;
  std::vector<std::string> names;
  const std::string ipv4(record.ipAddress, strnlen(record.ipAddress, sizeof record.ipAddress));
  const std::string ipx(record.ipxAddress, strnlen(record.ipxAddress, sizeof record.ipxAddress));
  const int result = access.GetStringTable(ipv4, ipx, &names, device_id, {access_mode}, profile);
  if (result < 0) {
    paramtool_parts::ShowCatalogWarning("MES000010101");
    return result;
  }
  // Name n goes to child n, the order in which BuildPrivateMibCategory made the pages. With 3
  // names and 2 pages the third name is dropped; with 1 name the second page keeps its old one.
  for (size_t n = 0; n < names.size() && n < node->children.size(); ++n) {
    if (InterTreeNode* page = node->children[n]->AsInner()) page->name = plat::ToUtf16(names[n]);
  }
  return result;
}

}  // namespace unitconf
