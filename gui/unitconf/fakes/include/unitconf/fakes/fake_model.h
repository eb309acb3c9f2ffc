// Fakes of the item model's seams: the setting model and the descriptor resolver.
#pragma once

#include <functional>

#include "common/device_record.h"
#include "unitconf/fakes/call_log.h"
#include "unitconf/items/descriptor_resolver.h"
#include "unitconf/items/setting_model.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf::fakes {

// Scripted model for form tests. The build and page-read calls are noted in `log` and answer with
// preset results, while the edit-state, value-text and image queries answer without a note, so a
// test can compare the log with the exact reads it expects.
class FakeSettingModel : public SettingModel {
 public:
  int BuildSettingTree(const std::vector<std::u16string>& device_ids,
                       const std::vector<DeviceRecord>& records, int32_t read_index,
                       InterTreeNode* root) override {
    log.Note("BuildSettingTree", device_ids.size(), read_index);
    // A set `onBuild` replaces `buildResult` altogether and receives the records and the root, so
    // a test can grow a tree below the root and choose the return value itself.
    return onBuild ? onBuild(records, root) : buildResult;
  }
  int ReadPageSettings(const std::u16string& device_id, const DeviceRecord&, InterTreeNode* node,
                       int32_t progress_flag) override {
    // A null node is noted as "none" instead of being dereferenced; the device record is left out
    // of the note.
    log.Note("ReadPageSettings", Ascii(device_id),
             node != nullptr ? NodeText(node->categoryId, node->pageId) : std::string("none"),
             progress_flag);
    return readResult;
  }
  int32_t GetItemEditState(LeafTreeNode* item, InterTreeNode*, const std::u16string&) override {
    // Items without a descriptor are read-only here; the real rules come with the values.
    return item != nullptr && item->guiData != nullptr ? kEditable : kReadOnly;
  }
  std::u16string FormatItemValue(LeafTreeNode* item, InterTreeNode*, int32_t read_values,
                                 const std::u16string& key) override {
    if (item == nullptr) return std::u16string();
    // Exactly 1 selects the read values, and any other number selects the set values. The stored
    // text comes back unformatted, and a key without a value gives an empty text.
    const ValueTexts& values = read_values == 1 ? item->readValues : item->setValues;
    auto it = values.find(key);
    return it == values.end() ? std::u16string() : it->second;
  }
  std::u16string GetDeviceImageName(const std::u16string&, bool* found) override {
    if (found != nullptr) *found = !imageName.empty();
    return imageName;
  }

  CallLog log;
  int buildResult = 0;
  int readResult = 0;
  std::u16string imageName;
  std::function<int(const std::vector<DeviceRecord>&, InterTreeNode*)> onBuild;
};

// Notes each leaf it is asked to resolve: "Resolve <item id> <category>/<page> <key>".
class FakeDescriptorResolver : public DescriptorResolver {
 public:
  // A null leaf is noted as item 0, but the page is dereferenced unchecked and must exist. The
  // leaf's descriptor is left untouched.
  void ResolveItemGUIData(LeafTreeNode* leaf, InterTreeNode* page,
                          const std::u16string& page_key) override {
    log.Note("Resolve", leaf != nullptr ? leaf->ItemId() : 0,
             NodeText(page->categoryId, page->pageId),
             Ascii(page_key));
  }

  CallLog log;
};

}  // namespace unitconf::fakes
