/*
 * Decides whether a descriptor's judge conditions hold by finding the judge items among a page's
 * direct children and comparing the number value_of returns with the stored one. The two-judge
 * checks look their items up by id, while the three-judge check walks the page itself because its
 * outcome depends on item order. No state is kept between calls, so the result depends on the
 * page, the descriptor and value_of alone.
 */
#include "judges.h"

#include "unitconf/values/page_items.h"

namespace unitconf {

namespace {

constexpr uint32_t kRangeJudgeItem = 376;
constexpr uint32_t kAnchorItem = 256;

// A negative id stands for an absent judge and skips the page search.
LeafTreeNode* JudgeItem(InterTreeNode* page, int32_t item_id) {
  return item_id < 0 ? nullptr : FindPageItem(page, item_id);
}

}  // namespace

bool TwoJudgesOfListHold(InterTreeNode* page, const JudgeList_TwoJudge_ItemGUIData& d,
                         const JudgeValueOf& value_of) {
  auto holds = [&](int32_t id, int32_t value) {
    LeafTreeNode* judge = JudgeItem(page, id);
    return judge == nullptr ? value == 0 : value_of(judge) == value;
  };
  return holds(d.judgeItemId1, d.judgeValue1) && holds(d.judgeItemId2, d.judgeValue2);
}

bool TwoJudgesOfRadioHold(InterTreeNode* page, const JudgeRadio_TwoJudge_ItemGUIData& d,
                          const JudgeValueOf& value_of) {
  LeafTreeNode* first = JudgeItem(page, d.judgeItemId1);
  LeafTreeNode* second = JudgeItem(page, d.judgeItemId2);
  if (first == nullptr || second == nullptr || value_of(first) != d.judgeValue1) return false;
  const int32_t current = value_of(second);
  // On item 376 the range replaces judgeValue2, which is then ignored.
  return second->ItemId() == kRangeJudgeItem ? current >= 0 && current <= 3
                                             : current == d.judgeValue2;
}

bool ThreeJudgesHold(InterTreeNode* page, const JudgeRadio_ThreeJudge_ItemGUIData& d,
                     const JudgeValueOf& value_of) {
  const int32_t ids[3] = {d.judgeItemId1, d.judgeItemId2, d.judgeItemId3};
  const int32_t values[3] = {d.judgeValue1, d.judgeValue2, d.judgeValue3};
  bool evaluated[3] = {};
  bool holds[3] = {};
  for (auto& child : page->children) {
    LeafTreeNode* item = child->AsLeaf();
    if (item == nullptr) continue;
    for (int i = 0; i < 3; ++i) {
      // The flag keeps the first item with an id, so later duplicates cannot change the result.
      // There is no break, so one item can serve several judges.
      if (evaluated[i] || static_cast<int64_t>(item->ItemId()) != ids[i]) continue;
      evaluated[i] = true;
      const int32_t current = value_of(item);
      holds[i] = i == 1 && item->ItemId() == kRangeJudgeItem ? current >= 4 && current <= 7
                                                             : current == values[i];
    }
    // Tested after each leaf with what has been evaluated so far. With judges 1 and 3 holding and
    // judge 2 failing, reaching item 256 succeeds only if both came no later than it.
    const bool success = item->ItemId() == kAnchorItem ? holds[0] && (holds[1] || holds[2])
                                                       : holds[0] && holds[1] && holds[2];
    if (success) return true;
  }
  return false;
}

}  // namespace unitconf
