/*
 * Edits date and time items, converting between the text stored in the item and the separate
 * fields shown in the pane. CSettingItemDlg_Time handles a full date with an optional time zone,
 * and CSettingItemDlg_Time2 an hour and minute. OnInitDialog decodes the set value into the state,
 * and Store corrects the state, encodes it again and passes it to StoreValue. For dates the order
 * shown to the user can differ from the order the item is stored in, so shownOrder from
 * OnInitDialog must still hold when Store runs.
 */
#include "unitconf/panes/date_time_panes.h"

#include <algorithm>
#include <cstdio>

#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_output_mode.h"
#include "unitconf/values/page_items.h"
#include "unitconf/values/value_text.h"

namespace unitconf {

namespace {

constexpr uint32_t kDateOrderItem = 63;
constexpr int16_t kTimeZoneGuiType = 24;

// Copies byte by byte, which is right for ASCII only; its caller here passes digits.
std::u16string Ascii(const char* text) {
  const std::string s(text);
  return std::u16string(s.begin(), s.end());
}

}  // namespace

std::u16string SetValueOf(const LeafTreeNode& leaf, const std::u16string& key) {
  const auto it = leaf.setValues.find(key);
  return it == leaf.setValues.end() ? std::u16string() : it->second;
}

// The order set in the item's descriptor wins; without one the date is stored as shown.
// Dereferences leaf, so callers check it first.
DateOrder CSettingItemDlg_Time::StoreOrder() const {
  const auto* d = DescriptorAs<TimeData_ItemGUIData>(leaf->guiData.get());
  return d != nullptr ? d->dateFormat : shownOrder;
}

void CSettingItemDlg_Time::OnInitDialog() {
  state = DatePaneState{};
  // The list is filled by appending, so a second run without this would double the offsets and
  // break their match with the labels.
  zoneOffsets_.clear();
  state.heading = GetCatalogString("PRO000100010");
  if (leaf == nullptr) return;
  title = GetItemTitle(*leaf);
  shownOrder = 0;
  std::u16string order_text;
  if (LeafTreeNode* order_item = FindPageItem(kDateOrderItem)) {
    shownOrder = SettingInfoReader::NumberOf(SetValueOf(*order_item, valueKey));
    const std::u16string key = page->categoryId == kPrivateMibCategory ? DecimalText(page->pageId) : u"0";
    order_text = FormatItemValue(order_item, page, key, ValueSource::Set);
  }
  if (order_text.empty()) order_text = GetCatalogString("DEV000630001");
  state.orderLabel = u"( " + order_text + u" )";
  int32_t offset = kNoUtcOffset;
  DateAndTimeToDateFields(SetValueOf(*leaf, valueKey), shownOrder, &state.fields, &offset);
  if (const auto* d = DescriptorAs<TimeGMTData_ItemGUIData>(leaf->guiData.get())) {
    for (const auto& [position, value] : d->zoneValuesByPosition) {
      const auto label = d->zoneLabelsByValue.find(value);
      // A zone without a label still gets an empty entry: zoneIndex is used for both lists, so
      // they must stay the same length.
      state.zoneLabels.push_back(label != d->zoneLabelsByValue.end() ? label->second : std::u16string());
      zoneOffsets_.push_back(value);
    }
    // The zone appears only when the stored text carried an offset and the item has GUI type 24.
    state.zoneShown = offset != kNoUtcOffset && leaf->GuiType() == kTimeZoneGuiType;
    const auto shown = std::find(zoneOffsets_.begin(), zoneOffsets_.end(), offset);
    if (state.zoneShown && shown != zoneOffsets_.end()) {
      state.zoneIndex = static_cast<int32_t>(shown - zoneOffsets_.begin());
    }
  }
  StateChanged();
}

void CSettingItemDlg_Time::Store() {
  if (leaf == nullptr) return;
  // The fields are shown in the shown order; the text is built in the store order.
  NormalizeDateFields(&state.fields, shownOrder);
  DateFields stored = state.fields;
  const DateOrder order = StoreOrder();
  // The fields are turned into text in the shown order and read back in the store order. The
  // offset is left out of this detour and added only in the final text.
  if (order != shownOrder) {
    std::u16string text;
    DateFieldsToDateAndTime(state.fields, kNoUtcOffset, shownOrder, &text);
    DateAndTimeToDateFields(text, order, &stored);
  }
  int32_t offset = kNoUtcOffset;
  if (leaf->GuiType() == kTimeZoneGuiType && !zoneOffsets_.empty()) {
    // An index outside the list falls back to the first zone, which keeps the lookup in range.
    const size_t index = state.zoneIndex >= 0 && static_cast<size_t>(state.zoneIndex) < zoneOffsets_.size()
                             ? static_cast<size_t>(state.zoneIndex) : 0;
    offset = zoneOffsets_[index];
  }
  std::u16string text;
  DateFieldsToDateAndTime(stored, offset, order, &text);
  StateChanged();
  StoreValue(leaf, text);
}

void CSettingItemDlg_Time2::OnInitDialog() {
  state = TimePaneState{};
  state.heading = GetCatalogString("PRO000100010");
  if (leaf == nullptr) return;
  title = GetItemTitle(*leaf);
  const int32_t n = SettingInfoReader::NumberOf(HexTextToTime(SetValueOf(*leaf, valueKey)));
  // The time is one number, hours times 100 plus minutes: 1345 gives 13 and 45, and 5 gives 0 and
  // 5.
  state.hour = n / 100;
  state.minute = n % 100;
  StateChanged();
}

void CSettingItemDlg_Time2::Store() {
  if (leaf == nullptr) return;
  // The limits guarantee exactly four digits in the text: 9 and 5 become "0905", and 25 and 70
  // become "2359".
  state.hour = std::clamp(state.hour, 0, 23);
  state.minute = std::clamp(state.minute, 0, 59);
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d", state.hour, state.minute);
  StateChanged();
  StoreValue(leaf, TimeToHexText(Ascii(text)));
}

}  // namespace unitconf
