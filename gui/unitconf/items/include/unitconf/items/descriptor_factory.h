// The factory of item descriptors: the descriptor class and parser of every GUI type 1 to 98.
#pragma once

#include <cstdint>
#include <string_view>

#include "unitconf/items/item_descriptors.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

// Makes the leaf's descriptor from the setting-info text by the leaf's GUI type (GUI type
// 79 also by parent->categoryId and the leaf's item id) and stores it in leaf->guiData.
// False, with guiData null, for a GUI type that has no class and for a text that does not
// parse; nothing is reported. parent may be null (a stand-alone leaf of no category).
bool CreateItemGUIData(std::u16string_view setting_info, LeafTreeNode* leaf,
                       const InterTreeNode* parent);

// The class CreateItemGUIData makes for the GUI type (and, for 79, the category and item),
// or false when the type gets no descriptor.
bool DescriptorClassOf(int32_t gui_type, int32_t category_id, uint32_t item_id,
                       DescriptorClass* descriptor_class);

}  // namespace unitconf
