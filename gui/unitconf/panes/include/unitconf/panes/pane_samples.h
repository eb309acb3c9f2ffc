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

}  // namespace unitconf
