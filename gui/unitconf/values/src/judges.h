// The judge conditions the edit state and the output mode share; they differ only in which
// value of a judge item they look at (the current value or the read value).
#pragma once

#include <cstdint>
#include <functional>

#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf {

using JudgeValueOf = std::function<int32_t(LeafTreeNode*)>;

// A judge whose item is absent holds when its value is 0 (list types 83 and 95).
bool TwoJudgesOfListHold(InterTreeNode* page, const JudgeList_TwoJudge_ItemGUIData& d,
                         const JudgeValueOf& value_of);
// An absent judge item fails; the second judge on item 376 holds for 0 to 3 (type 85).
bool TwoJudgesOfRadioHold(InterTreeNode* page, const JudgeRadio_TwoJudge_ItemGUIData& d,
                          const JudgeValueOf& value_of);
// Judges evaluated at the first item with their id in page order; after item 256 the first
// with the second or third suffices, after any other item all three must hold; the second on
// item 376 holds for 4 to 7 (type 86).
bool ThreeJudgesHold(InterTreeNode* page, const JudgeRadio_ThreeJudge_ItemGUIData& d,
                     const JudgeValueOf& value_of);

}  // namespace unitconf
