// Completing item descriptors from what the device reported in other items of the same
// page, after every successful device read: lists filled from table items, the tray
// priority orders, the selected, supported, channel and conditional lists, the network-card
// name, and the fixed values of hidden parameters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "unitconf/items/descriptor_resolver.h"
#include "unitconf/items/item_descriptors.h"

namespace unitconf {

// The most entries one list takes from a device answer (a channel range, a count item):
// what fits is kept, the rest is left out, so no answer can make the window hang.
inline constexpr size_t kMaxDeviceListEntries = 4096;

// Resolves the item's descriptor against its page's values under `page_key`. Changes the
// descriptor, the item's set values (hidden parameters, firmware items) and, by looking up
// keys they lack, other items' read values (a missing key is added as an empty text).
void ResolveItemGUIData(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& page_key);

// The display text of one tray priority order: a two-digit hex count n, then n two-digit hex
// tray numbers, named by `trays` and joined with " > ". False when n is below 1.
bool FormatPriorityOrder(std::u16string_view order, const TrayPriority_ItemGUIData& trays,
                         std::u16string* text);

// The resolver the program installs as the DescriptorResolver seam.
class ItemDescriptorResolver : public DescriptorResolver {
 public:
  void ResolveItemGUIData(LeafTreeNode* leaf, InterTreeNode* page,
                          const std::u16string& page_key) override {
    unitconf::ResolveItemGUIData(leaf, page, page_key);
  }
};

}  // namespace unitconf
