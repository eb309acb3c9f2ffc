// Sample panes for scripts/screens: each pane kind over a small page of its own (the items'
// setting-info texts as the catalog writes them, read values as a device reports them).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct PaneSample {
  InterTreeNode root{kRootCategory, -1, u"", 0};
  std::unique_ptr<CSettingItemDlg> pane;
};

struct PaneSampleEntry {
  const char* screen;   // the picture's name
  std::function<std::unique_ptr<PaneSample>()> make;
};

const std::vector<PaneSampleEntry>& PaneSamples();

// A sample item: its type record (maximum length 5), setting-info text and descriptor, the
// value as read and set, read from the device.
struct SampleItem {
  uint32_t id;
  int16_t guiType;
  int16_t valueType;
  std::u16string settingInfo;
  std::u16string value;
};
LeafTreeNode* AddSampleItem(InterTreeNode* page, const SampleItem& item);

}  // namespace unitconf
