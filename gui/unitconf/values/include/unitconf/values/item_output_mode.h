// Whether an item's values are written to command and settings files and sent, which
// editor pane edits it, and its title.
#pragma once

#include <cstdint>
#include <string>

#include "unitconf/items/setting_tree.h"

namespace unitconf {

// -1: no line is written; 9: written and sent by paramtool; 8: written as a parameter for
// paramtool (the password that authorises the others), never sent itself.
inline constexpr int32_t kOutputSkipped = -1;
inline constexpr int32_t kOutputWrite = 9;
inline constexpr int32_t kOutputParameter = 8;

// The pane kind 0 opens no pane; 1 to 24 choose an editor pane.
inline constexpr int32_t kNoPane = 0;

// GUI type 79 stands for another type on some items (the firmware items, items 607 and 609
// of the wireless category); every other item keeps its own.
int32_t EffectiveOutputGuiType(const LeafTreeNode& leaf, const InterTreeNode& page);

// Judge conditions look at the judge items' read values, never at values the user set.
void GetItemOutputMode(LeafTreeNode* leaf, InterTreeNode* page, int32_t* mode);
// The fixed item ranges first, then the effective GUI type; `value_key` only for type 28.
int32_t GetItemDlgKind(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& value_key);
// The descriptor's title; empty without a descriptor.
std::u16string GetItemTitle(const LeafTreeNode& leaf);

}  // namespace unitconf
