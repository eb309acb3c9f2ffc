// Looking up the other items of a page and their values, as the value rules do: the first
// item with an id counts, and a key an item lacks is added to its read values as an empty
// text (so the lookups change the items they read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf {

// The first item of the page with the id; null when none.
LeafTreeNode* FindPageItem(InterTreeNode* page, int32_t item_id);
// One walk for the first `count` ids: found[i] gets the first item with ids[i]. An item is
// compared with the ids in order and one that matches an earlier id is not compared with the
// later ones; the walk ends once every id is found.
void FindPageItems(InterTreeNode* page, std::initializer_list<int32_t> ids, size_t count,
                   LeafTreeNode** found);

// The item's read value under the key; a key it lacks is added empty.
const std::u16string& ValueOf(LeafTreeNode* item, const std::u16string& key);
// The same read as a decimal number (an empty or non-numeric text reads 0).
int32_t ValueAsNumber(LeafTreeNode* item, const std::u16string& key);

// A number as decimal text (a value key, a set value).
std::u16string DecimalText(int64_t n);

// Hex digits from the start of the text up to the first other character (after leading
// blanks when skip_blanks); 0 without any.
int32_t HexNumber(std::u16string_view text, bool skip_blanks = false);

// The two characters at `position` read as a hexadecimal number; past the end reads 0.
int32_t HexPairAt(std::u16string_view text, size_t position);

// Items that their panes send at once and after which the configurator closes: they never
// take part in a page send (the closing tables of the device and network categories).
bool IsClosingItem(const LeafTreeNode& leaf, int32_t category);

// The item's GUI type, with item 607 of the wireless category counted as a hidden
// parameter (37).
int32_t EffectiveGuiType(const LeafTreeNode& leaf, const InterTreeNode& page);

// The selected list offers, for every read value of the source in key order, the first
// choice whose language-1 label is exactly that text, labelled in the current language.
void RebuildSelectedList(const LeafTreeNode& source, SelectedList_ItemGUIData* d);

}  // namespace unitconf
