/*
 * Reports how the device took the values sent for one page. ReportPageResults walks the page's
 * leaves by result status: accepted values are copied to the device list where the item is a
 * listed one, and refused ones are gathered as titles or as item-specific notices. The warnings
 * come up after the walk, first one box for all the titles, then a box for each notice.
 */
#include "paramtool_engine_parts.h"

#include "platform/process.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/values/item_output_mode.h"

namespace unitconf {

namespace {

using paramtool_parts::kDeviceIdChars;
using paramtool_parts::Narrow;

// The device list keeps the sent value of a listed item.
void StoreInDeviceList(const std::u16string& device_id, const InterTreeNode& page,
                       LeafTreeNode* leaf) {
  const SettingItemTables& tables = SettingTables();
  const int32_t id = static_cast<int32_t>(leaf->ItemId());
  const bool nic = page.categoryId != kDeviceCategory;
  // Device and network items are numbered separately, so the category picks the set to look in.
  // Every category but the device one counts as network here, print-server pages included.
  if (nic ? tables.ListedNicItems.count(id) == 0 : tables.ListedDeviceItems.count(id) == 0) return;
  DeviceListWrapper list;
  const int32_t owner = plat::CurrentProcessId();
  uint8_t opened = 0;
  if (list.OpenListFile(owner, &opened) >= 0 && LastCheckThroughList() == 1) {
    const std::u16string key = page.categoryId == kPrivateMibCategory ? PageValueKey(page) : u"0";
    auto value = leaf->setValues.find(key);
    // A leaf without a set value under this key is stored as empty text, which replaces what the
    // list held.
    const std::string text = value != leaf->setValues.end() ? Narrow(value->second, 255) : "";
    list.SetDeviceParameter(Narrow(device_id, kDeviceIdChars).c_str(), nic ? 1 : 0, id,
                            text.c_str());
  }
  list.CloseListFile(1, 0, owner);
}

std::u16string RefusedTitle(const LeafTreeNode& leaf) {
  std::u16string title = leaf.guiData != nullptr ? leaf.guiData->title : u"";
  const int16_t gui = leaf.GuiType();
  // These GUI types have a "%d" number slot in their title. No number is at hand here, so the slot
  // is cut out and "Port %d" becomes "Port ".
  if (gui == 71 || (gui >= 89 && gui <= 94)) {
    for (size_t at; (at = title.find(u"%d")) != std::u16string::npos;) title.erase(at, 2);
  }
  return title;
}

std::u16string RefusalNotice(const std::vector<std::string>& ids) {
  std::u16string text;
  for (const std::string& id : ids) text += GetCatalogString(id);
  // The catalog writes a line break as the two characters backslash and n. A replacement cannot
  // form a new such pair, so the loop ends.
  for (size_t at; (at = text.find(u"\\n")) != std::u16string::npos;) text.replace(at, 2, u"\n");
  return text;
}

// The device answered the set with an error status of its own: the object takes no such
// value (no such name, not writable) or is read-only. A refusal like a bad value.
bool DeviceRefusedTheSet(int32_t status) { return status == 2 || status == 4; }

}  // namespace

namespace paramtool_parts {

void ReportPageResults(const std::u16string& device_id, InterTreeNode* page) {
  std::u16string refused;
  std::vector<std::u16string> notices;
  const SettingItemTables& tables = SettingTables();
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr) continue;
    if (leaf->resultStatus == 0) {
      // One accepted item is enough to clear this for the whole page.
      page->valuesRead = 0;
      if (!device_id.empty()) StoreInDeviceList(device_id, *page, leaf);
    } else if (leaf->resultStatus == 3 || DeviceRefusedTheSet(leaf->resultStatus)) {
      auto messages = tables.RefusedValueMessages.find(static_cast<int32_t>(leaf->ItemId()));
      // The messages are keyed by device item ids. Network items reuse such numbers, 303 for one,
      // so without the category test they would get a device item's text.
      if (page->categoryId == kDeviceCategory && messages != tables.RefusedValueMessages.end()) {
        notices.push_back(RefusalNotice(messages->second));
      } else {
        refused += u" " + RefusedTitle(*leaf) + u"\n";
      }
    }
  }
  if (!refused.empty()) {
    ShowWarning(page->name + u"\n\n" + GetCatalogString("PRO000100056") + u"\n" + refused,
                "PRO000100056");
  }
  for (const std::u16string& notice : notices) ShowWarning(notice);
}

}  // namespace paramtool_parts
}  // namespace unitconf
