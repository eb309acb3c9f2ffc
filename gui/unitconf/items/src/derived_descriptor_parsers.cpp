// Value-table and derived-list descriptors: dates with their zones, counted value tables,
// the tray priority, a choice that sets several items, lists made from table items of the
// device and a list that shrinks under a condition.
#include "descriptor_parsers.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/shell/catalog_text.h"

namespace unitconf {

namespace {

// N pairs of a label and a number, every field required; `keep` gets each in order.
template <class Keep>
bool ReadCountedPairs(SettingInfoReader* r, int32_t count, Keep keep) {
  // A count of zero or below, including the 0 that Number gives for a field without digits, reads
  // no pair and succeeds with nothing kept. A count larger than the text can supply fails at the
  // first missing field, after the earlier pairs have already gone to `keep`.
  for (int32_t i = 0; i < count; ++i) {
    std::u16string label;
    int32_t value = 0;
    if (!r->Label(&label) || !r->Number(&value)) return false;
    keep(i, value, std::move(label));
  }
  return true;
}

// The table is keyed by value, so a value that comes twice keeps the label of its later pair, and
// the map can end up smaller than `count`. The position is dropped: entries iterate by ascending
// value, not in text order.
bool ReadLabelTable(SettingInfoReader* r, int32_t count,
                    std::map<int32_t, std::u16string>* labels_by_value) {
  return ReadCountedPairs(r, count, [labels_by_value](int32_t, int32_t value,
                                                      std::u16string label) {
    (*labels_by_value)[value] = std::move(label);
  });
}

}  // namespace

bool ParseTimeData(std::u16string_view text, TimeData_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->dateFormatItemId);
}

bool ParseTimeGMTData(std::u16string_view text, TimeGMTData_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  if (!r.Label(&d->title) || !r.Number(&d->dateFormatItemId) || !r.Number(&count)) return false;
  // Two maps keep the order and the names apart: a count of 2 followed by "London,0,Tokyo,9" gives
  // value 0 at position 0 and 9 at position 1, with London under 0 and Tokyo under 9. Zones
  // sharing a value keep their own positions, but only the last label stays.
  return ReadCountedPairs(&r, count, [d](int32_t position, int32_t value, std::u16string label) {
    d->zoneValuesByPosition[position] = value;
    d->zoneLabelsByValue[value] = std::move(label);
  });
}

bool ParseDuplexSupport(std::u16string_view text, DuplexSupport_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  // The && chain reads the fields in text order and fills `count` before the table call takes it;
  // swapping operands would change the grammar.
  return r.Label(&d->title) && r.Number(&d->judgeItemId) && r.Number(&d->judgeValue) &&
         r.Number(&count) && ReadLabelTable(&r, count, &d->labelsByValue);
}

bool ParseNICType(std::u16string_view text, NICType_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t count = 0;
  return r.Label(&d->title) && r.Number(&d->firstTextItemId) &&
         r.Number(&d->secondTextItemId) && r.Number(&count) &&
         ReadLabelTable(&r, count, &d->labelsByValue);
}

bool ParseTextList(std::u16string_view text, TextList_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->nameItemId) && r.Number(&d->entryCount) &&
         ReadLabelTable(&r, d->entryCount, &d->labelsByValue);
}

bool ParseTrayPriority(std::u16string_view text, TrayPriority_ItemGUIData* d) {
  SettingInfoReader r(text);
  return r.Label(&d->title) && r.Number(&d->sourceItemId) && r.Number(&d->trayCount) &&
         ReadLabelTable(&r, d->trayCount, &d->trayNames);
}

bool ParseMultiSetting(std::u16string_view text, const SelectionList& selection,
                       MultiSetting_ItemGUIData* d) {
  SettingInfoReader r(text);
  int32_t target_count = 0;
  if (!r.Label(&d->title) || !r.Number(&target_count)) return false;
  for (int32_t i = 0; i < target_count; ++i) {
    int32_t target = 0;
    if (!r.Number(&target)) return false;
    d->targetItemIds.push_back(target);
  }
  int32_t choice_count = 0;
  if (!r.Number(&choice_count)) return false;
  // Without a selection list exactly the counted pairs; with one, pairs up to the list's
  // end, every one of them required.
  const bool filtered = !selection.empty();
  size_t next = 0;
  int32_t position = 0;
  // With a list of 1 and 3, pairs 0 to 3 are read, 1 and 3 are kept at positions 0 and 1, and the
  // loop ends whatever the count says. The list must ascend from 0 or above: a number already
  // passed is never met again, so reading would run to the end of the text and fail.
  for (int32_t pair = 0; filtered ? next < selection.size() : pair < choice_count; ++pair) {
    std::u16string label;
    std::u16string value_text;
    if (!r.Label(&label) || !r.Key(&value_text)) return false;
    if (filtered) {
      if (selection[next] != pair) continue;
      ++next;
    }
    // Values stay text here, so "1" and "01" are two different choices.
    d->valueTextsByPosition[position++] = value_text;
    d->labelsByValueText[value_text] = std::move(label);
  }
  return true;
}

bool ParseMultiList(std::u16string_view text, MultiList_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->labelItemId) || !r.Number(&d->valueItemId)) {
    return false;
  }
  std::u16string_view message_id;
  if (!r.Field(&message_id)) return true;  // no optional group: countItemId stays -1
  // The group's first field must be a message the catalog holds.
  bool found = false;
  // Unlike a Label field, plain text is not accepted here: a wrong length or an id the catalog
  // lacks fails the whole descriptor.
  if (message_id.size() != kMessageIdLength) return false;
  d->emptyListText = GetCatalogString(message_id, &found);
  if (!found) return false;
  return r.Number(&d->countItemId) && r.Number(&d->noChoicesValue);
}

bool ParseConditionalList(std::u16string_view text, const SelectionList& selection,
                          Conditional_List_ItemGUIData* d) {
  SettingInfoReader r(text);
  if (!r.Label(&d->title) || !r.Number(&d->conditionItemId) || !r.Number(&d->conditionValue)) {
    return false;
  }
  const bool read = ReadChoiceList(&r, selection, false, [d](const ChoicePair& pair) {
    d->labelsByValue[pair.value] = SettingInfoReader::LabelOf(pair.labelField);
    d->valuesByPosition[pair.position] = pair.value;
  });
  if (!read) return false;
  // Copied only once both maps are filled. The copies hold the choices left after the selection
  // list, so a pair it dropped is in neither set.
  d->allLabelsByValue = d->labelsByValue;
  d->allValuesByPosition = d->valuesByPosition;
  return true;
}

}  // namespace unitconf
