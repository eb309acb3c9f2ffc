// The display text of an item's read or set value: labels of the chosen entry, dates, bit
// fields, password markers, divided numbers, the firmware list. For display only.
//
// Not a pure function: a notification bit field (GUI type 36) writes its bits into its
// companion items, a date (19, 24) stores its page's date order in the descriptor, and an
// index list (98) marks the positions the device reported.
#pragma once

#include <string>

#include "unitconf/items/setting_tree.h"

namespace unitconf {

enum class ValueSource { Read, Set };

std::u16string FormatItemValue(LeafTreeNode* leaf, InterTreeNode* page,
                               const std::u16string& value_key, ValueSource source);

// The marked positions of an index list (GUI type 98), one "label : text" line each.
std::u16string FormatSubValueList(const LeafTreeNode& leaf);

}  // namespace unitconf
