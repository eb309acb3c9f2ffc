// Writing a page into paramtool's command file: which items go, and the companions an item
// takes with it.
#include "unitconf/engine/paramtool_engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/text.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/values/item_output_mode.h"
#include "unitconf/values/page_items.h"

namespace unitconf {

namespace {

// With checked_only at 0 the mere presence of one of the ids is enough; otherwise that leaf must
// be checked.
bool AnyCheckedWithId(InterTreeNode* page, std::initializer_list<int32_t> ids, int32_t checked_only) {
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf == nullptr) continue;
    const int32_t id = static_cast<int32_t>(leaf->ItemId());
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) continue;
    if (checked_only == 0 || leaf->checked == 1) return true;
  }
  return false;
}

// Item 607 goes with an item 502 marked to be sent that comes before an item 503 set to 1.
bool Item607Goes(InterTreeNode* page, const LeafTreeNode& leaf, int32_t checked_only) {
  // The item's own mark is required even when checked_only is 0. After that the order decides: 502
  // followed by 503 set to "1" sends it, while 503 followed by 502 does not, since saw_502 is
  // still false when 503 is reached.
  if (leaf.checked != 1) return false;
  bool saw_502 = false;
  for (auto& child : page->children) {
    LeafTreeNode* other = child->AsLeaf();
    if (other == nullptr) continue;
    if (other->ItemId() == 502 && (checked_only == 0 || other->checked == 1)) saw_502 = true;
    if (other->ItemId() == 503 && saw_502) {
      auto value = other->setValues.find(u"0");
      if (value != other->setValues.end() && value->second == u"1") return true;
    }
  }
  return false;
}

// The child at index must be a leaf, as the cast is not tested here; WritePageCommandFile skips
// other children first. The special types come before the general test, so type 37 goes even
// unchecked and type 30 stays out even when checked.
bool LeafGoesIntoCommandFile(InterTreeNode* page, size_t index, int32_t checked_only) {
  LeafTreeNode* leaf = page->children[index]->AsLeaf();
  const int16_t gui = leaf->GuiType();
  const uint32_t id = leaf->ItemId();
  if (gui == 30) return false;
  if (gui == 37) return true;
  // The item's own mark is not looked at: it follows the four ids, so checking 5288 alone brings
  // 5295 along.
  if (gui == 79 && page->categoryId == kDeviceCategory && (id == 5295 || id == 5296)) {
    return AnyCheckedWithId(page, {5288, 5289, 5495, 5496}, checked_only);
  }
  if (gui == 79 && page->categoryId == kWirelessCategory && id == 607) {
    return Item607Goes(page, *leaf, checked_only);
  }
  return checked_only == 0 || leaf->checked == 1;
}

void WriteCompanions(FILE* file, InterTreeNode* page, LeafTreeNode* leaf, int32_t mode) {
  if (mode != kLineSend) return;
  if (leaf->GuiType() == 34) {
    if (const auto* multi = DescriptorAs<MultiSetting_ItemGUIData>(leaf->guiData.get())) {
      for (int32_t id : multi->targetItemIds) {
        // Targets are sent whatever their own mark says, though WriteItemLines still leaves out
        // keys whose set flag is 0.
        if (LeafTreeNode* target = FindPageItem(page, id)) WriteItemLines(file, target, false, kLineSend);
      }
    }
  } else if (leaf->GuiType() == 63) {
    if (const auto* wep = DescriptorAs<WepKeyEdit_ItemGUIData>(leaf->guiData.get())) {
      for (auto& child : page->children) {
        LeafTreeNode* other = child->AsLeaf();
        if (other != nullptr && wep->keySizeItemIds.count(static_cast<int32_t>(other->ItemId())) != 0) {
          WriteItemLines(file, other, false, kLineSend);
        }
      }
    }
  } else if (leaf->GuiType() == 96) {
    if (const auto* radio = DescriptorAs<HiddenParam_JudgeRadio_ItemGUIData>(leaf->guiData.get())) {
      auto value = leaf->setValues.find(u"0");
      const int32_t number =
          value != leaf->setValues.end() ? std::atoi(plat::FromUtf16(value->second).c_str()) : 0;
      // 0 means no companion. With value1 = 1 and value2 = 2, a set value of "2" picks
      // hiddenItemId2 and "3" picks none; a missing value counts as 0.
      int32_t hidden = 0;
      if (number == radio->value1) hidden = radio->hiddenItemId1;
      else if (number == radio->value2) hidden = radio->hiddenItemId2;
      if (hidden != 0) {
        if (LeafTreeNode* target = FindPageItem(page, hidden)) WriteItemLines(file, target, false, kLineSend);
      }
    }
  }
}

}  // namespace

// Lines are written in child order, which keeps a password ahead of its item. Returns -1 for a
// page without leaves or a file that cannot be opened.
int WritePageCommandFile(InterTreeNode* page, const std::string& file_name,
                         const std::u16string& password, int32_t checked_only) {
  if (page == nullptr || page->hasLeaves != 1) return -1;
  FILE* file = OpenPrivateFile(file_name, "w");
  if (file == nullptr) return -1;
  for (size_t i = 0; i < page->children.size(); ++i) {
    LeafTreeNode* leaf = page->children[i]->AsLeaf();
    if (leaf == nullptr) continue;
    if (leaf->GuiType() == 54) {
      // The password that authorises the item after it.
      const bool last = i + 1 == page->children.size();
      if (last) continue;
      LeafTreeNode* next = page->children[i + 1]->AsLeaf();
      if (checked_only != 0 && (next == nullptr || next->checked != 1)) continue;
      // WriteItemLines takes command file text from setValues, and only for keys with a nonzero
      // flag, so both are set before it is called below.
      leaf->setValues[u"0"] = password;
      leaf->setFlags[u"0"] = 1;
    } else if (!LeafGoesIntoCommandFile(page, i, checked_only)) {
      continue;
    }
    int32_t mode = kLineSend;
    GetItemOutputMode(leaf, page, &mode);
    const uint32_t id = leaf->ItemId();
    // These items still pass through WriteCompanions, so a type 96 choice on a device page sends
    // its hidden item without a line of its own.
    const bool own_lines_left_out = page->categoryId == kDeviceCategory &&
                                    (id == 301 || id == 308 || id == 338 || leaf->GuiType() == 96);
    if (!own_lines_left_out) WriteItemLines(file, leaf, false, mode);
    WriteCompanions(file, page, leaf, mode);
  }
  std::fclose(file);
  return 0;
}

}  // namespace unitconf
