// Indexed-table descriptors: items that keep one value per index under the keys "1", "2",
// and so on.
#include "descriptor_parsers.h"
#include "unitconf/items/setting_info_reader.h"

namespace unitconf {

// Turns comma-separated descriptor text into typed fields for items shown as indexed tables. Each
// parser walks the text once, left to right, through its own SettingInfoReader and returns false
// at the first required field it cannot read, which may leave the descriptor partly filled.
// Counted groups follow the number that announces them, and fields left over at the end are
// ignored.
bool ParseIndexOneLineOfType60(std::u16string_view text, IndexOneLine_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Label(&d->lineText);
}

// One label is enough here: "Address" becomes lineText, and the title is emptied instead of being
// read.
bool ParseIndexOneLineOfType61(std::u16string_view text, IndexOneLine_ItemGUIData* d) {
  SettingInfoReader r(text);
  d->title.clear();
  return r.Label(&d->lineText);
}

bool ParseIndexOidRepeat(std::u16string_view text, IndexOidRepeat_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  if (!r.Label(&d->title) || !r.Number(&count)) return false;
  // A zero or negative count skips the loop, so "Row,-2" parses to an empty list, while
  // "Row,3,10,10" fails at the third read.
  for (int32_t i = 0; i < count; ++i) {
    int32_t item_id = 0;
    if (!r.Number(&item_id)) return false;
    d->repeatedItemIds.push_back(item_id);
  }
  return true;
}

bool ParseIndexOidSupportRadios(std::u16string_view text, IndexOidSupportRadios_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  if (!r.Label(&d->title) || !r.Number(&d->sourceItemId) || !r.Number(&d->supportedMark) ||
      !r.Number(&count)) {
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    // A group cut short is dropped with the parse.
    auto radio = std::make_unique<Radio_ItemGUIData>();
    if (!r.Label(&radio->title) || !r.Label(&radio->label1) || !r.Number(&radio->value1) ||
        !r.Label(&radio->label2) || !r.Number(&radio->value2)) {
      return false;
    }
    // Added once all five fields are read, so the list holds complete radios in text order.
    d->indexRadios.push_back(std::move(radio));
  }
  return true;
}

bool ParseIndexAllShow(std::u16string_view text, IndexAllShow_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  if (!r.Label(&d->title) || !r.Number(&count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::u16string omitted;
    if (!r.Label(&omitted)) return false;
    d->omittedValues.push_back(std::move(omitted));
  }
  return true;
}

bool ParseIndexDataList(std::u16string_view text, IndexDataList_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->countItemId) && r.Number(&d->labelItemId) &&
         r.Number(&d->valueItemId);
}

bool ParseIndexAutoList(std::u16string_view text, IndexAutoList_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  if (!r.Label(&d->title) || !r.Number(&d->sourceItemId) || !r.Number(&count)) return false;
  // Both list maps are keyed by position; the item's selection list is not used.
  for (int32_t i = 0; i < count; ++i) {
    std::u16string label;
    int32_t value = 0;
    if (!r.Label(&label) || !r.Number(&value)) return false;
    // The key is i, not value: "A,5,B,5" gives label A at 0 and B at 1, where keys by value would
    // let B replace A.
    d->labelsByValue[i] = std::move(label);
    d->valuesByPosition[i] = value;
    d->matchFlags[i] = 0;
    d->matchTexts[i] = std::u16string();
  }
  return true;
}

}  // namespace unitconf
