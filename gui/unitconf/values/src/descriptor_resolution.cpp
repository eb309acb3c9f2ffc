/*
 * Brings an item's GUI descriptor in line with the values of other items on the same page.
 * ResolveItemGUIData picks a resolver by the item's effective GUI type; the resolver finds its
 * source items through ids kept in the descriptor and derives a choice list or a name from them.
 * Choice lists live in two maps of the descriptor, valuesByPosition and labelsByValue, which have
 * to be rebuilt together. When a source item is not on the page, the single-source resolvers
 * return early and leave the earlier list as it was.
 */
#include "unitconf/values/descriptor_resolution.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/text.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/page_items.h"

namespace unitconf {

namespace {

constexpr size_t kNicTextBytes = 255;
constexpr char16_t kNicPlaceholder[] = u"NIC000000001";

// Position leads to value and value leads to label, so both maps go together; clearing one alone
// would leave labels for values no longer offered.
void ClearList(List_ItemGUIData* d) {
  d->labelsByValue.clear();
  d->valuesByPosition.clear();
}

// Pairs two parallel items: the entry at position 0 takes its value and label from key "1" of
// each, position 1 from key "2", and so on. The list is cleared before the null check, so a
// missing label or value item leaves it empty.
void ResolveMultiList(LeafTreeNode* leaf, InterTreeNode* page, MultiList_ItemGUIData* d) {
  const bool with_count = leaf->GuiType() == 77;
  LeafTreeNode* found[3] = {};
  // Type 14 asks for two items only; found[2] then stays null and the number of read labels
  // decides the length.
  FindPageItems(page, {d->labelItemId, d->valueItemId, with_count ? d->countItemId : 0},
                with_count ? 3 : 2, found);
  ClearList(d);
  LeafTreeNode* labels = found[0];
  LeafTreeNode* values = found[1];
  if (labels == nullptr || values == nullptr) return;
  size_t n = labels->readValues.size();
  if (found[2] != nullptr) {
    const int32_t count = ValueAsNumber(found[2], u"0");
    if (count == d->noChoicesValue) return;
    // A negative count becomes 0 before the cast, since -1 as size_t would be huge and min would
    // not limit it. The count can only shorten the list: 5 labels with a count of 8 still give 5
    // entries.
    n = std::min(n, static_cast<size_t>(std::max(count, 0)));
  }
  n = std::min(n, kMaxDeviceListEntries);
  for (size_t j = 0; j < n; ++j) {
    const std::u16string key = DecimalText(static_cast<int64_t>(j) + 1);
    const int32_t v = ValueAsNumber(values, key);
    d->valuesByPosition[static_cast<int32_t>(j)] = v;
    // When two positions hold the same value, both positions stay but the later label replaces the
    // earlier one.
    d->labelsByValue[v] = ValueOf(labels, key);
  }
}

std::u16string TrayName(const TrayPriority_ItemGUIData& d, int32_t tray) {
  auto it = d.trayNames.find(tray);
  return it != d.trayNames.end() ? it->second : std::u16string();
}

void ResolveTrayPriority(LeafTreeNode* leaf, InterTreeNode* page, TrayPriority_ItemGUIData* d) {
  LeafTreeNode* source = FindPageItem(page, d->sourceItemId);
  if (source == nullptr) return;
  ClearList(d);
  const bool fixed_trays = page->categoryId == kDeviceCategory &&
                           (leaf->ItemId() == 197 || leaf->ItemId() == 5337);
  if (fixed_trays) {
    // Without any tray name there is no first tray to offer: the list stays empty.
    if (d->trayNames.empty()) return;
    d->valuesByPosition[0] = d->trayNames.begin()->first;
    d->labelsByValue[d->trayNames.begin()->first] = d->trayNames.begin()->second;
    int32_t k = 0;
    for (const auto& [key, text] : source->readValues) {
      static const std::u16string kTrays[] = {u"TRAY2", u"TRAY3", u"TRAY4", u"TRAY5"};
      auto it = std::find(std::begin(kTrays), std::end(kTrays), text);
      if (it == std::end(kTrays)) continue;
      // The index in kTrays starts at TRAY2, so "TRAY4" has index 2 and gives tray 4.
      const int32_t tray = static_cast<int32_t>(it - std::begin(kTrays)) + 2;
      // Values follow the order of finding, not the tray number: if only TRAY3 and TRAY5 are read,
      // they take positions 1 and 2 with values 2 and 3, labelled with the names of trays 3 and 5.
      // Position 0 is already taken by the first named tray.
      d->valuesByPosition[k + 1] = k + 2;
      d->labelsByValue[k + 2] = TrayName(*d, tray);
      ++k;
    }
    return;
  }
  int32_t position = 0;
  for (const auto& [key, text] : source->readValues) {
    std::u16string label;
    // An order that cannot be formatted uses up no position, so the positions stay without gaps;
    // the value comes from the key, not from the position.
    if (!FormatPriorityOrder(text, *d, &label)) continue;
    const int32_t value = SettingInfoReader::NumberOf(key);
    d->valuesByPosition[position++] = value;
    d->labelsByValue[value] = label;
  }
}

// The text cut to at most 255 bytes in the 8-bit code page, never inside a character.
std::string NicText(const std::u16string& text) {
  std::string bytes = plat::FromUtf16(text);
  if (bytes.size() <= kNicTextBytes) return bytes;
  size_t end = 0;
  // Walks whole characters up to the limit. With end at 254 and a lead byte next, 254 + 2 exceeds
  // 255, so that character is dropped and 254 bytes remain.
  while (end < bytes.size()) {
    const size_t step = plat::IsLeadByte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
    if (end + step > kNicTextBytes) break;
    end += step;
  }
  bytes.resize(end);
  return bytes;
}

// The search goes on behind the inserted text, so a replacement that itself contains the pattern
// is not replaced again. The pattern must not be empty, or the loop would find it forever.
void ReplaceAll(std::u16string* text, std::u16string_view what, const std::u16string& with) {
  for (size_t at = text->find(what); at != std::u16string::npos;
       at = text->find(what, at + with.size())) {
    text->replace(at, what.size(), with);
  }
}

// The third text comes from the second item if the page has it, otherwise from the descriptor's
// label for the leaf's own value. It stays empty if there is no such label.
void ResolveNicName(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                    NICType_ItemGUIData* d) {
  LeafTreeNode* found[2] = {};
  FindPageItems(page, {d->firstTextItemId, d->secondTextItemId}, 2, found);
  if (found[0] == nullptr) return;
  const std::u16string first = ValueOf(found[0], u"0");
  std::u16string third;
  if (found[1] != nullptr) {
    third = ValueOf(found[1], u"0");
  } else {
    auto it = d->labelsByValue.find(ValueAsNumber(leaf, key));
    if (it != d->labelsByValue.end()) third = it->second;
  }
  const std::u16string second = ValueOf(leaf, key);
  char name[kNicTextBytes + 1] = {};
  ProcessCatalogTables::Nic().GetNicName(1, NicText(first).c_str(), NicText(second).c_str(),
                                         NicText(third).c_str(), CatalogLanguage(), name);
  // Ends the text inside the buffer whatever the call wrote, as the conversion below reads up to
  // the terminator.
  name[kNicTextBytes] = '\0';
  d->nicName = plat::ToUtf16(name);
  ReplaceAll(&d->nicName, kNicPlaceholder, GetCatalogString(std::u16string_view(kNicPlaceholder)));
}

// The edit state of type 39 runs the same rebuild before it counts the choices, so both work on
// the same list.
void ResolveSelectedList(InterTreeNode* page, SelectedList_ItemGUIData* d) {
  LeafTreeNode* source = FindPageItem(page, d->sourceItemId);
  if (source == nullptr) return;
  RebuildSelectedList(*source, d);
}

// One token of the channel list: a channel, or a range "low-high" walked to its end.
void AddChannels(std::u16string_view token, ChannelSett_ItemGUIData* d) {
  const size_t dash = token.find(u'-');
  // A dash at the very start is taken as a sign and not as a range, so "-1" is one number.
  if (dash == std::u16string_view::npos || dash == 0) {
    const int32_t v = SettingInfoReader::NumberOf(token);
    // At the bound a new channel is dropped, while one already listed may still get a new label
    // because the map does not grow.
    if (d->valuesByPosition.size() >= kMaxDeviceListEntries && !d->valuesByPosition.count(v)) {
      return;
    }
    d->valuesByPosition[v] = v;
    d->labelsByValue[v] = std::u16string(token);
    return;
  }
  // "3-5" adds 3, 4 and 5; a low end above the high end adds nothing. The 64-bit counter can step
  // past the largest 32-bit number and end the loop without overflow.
  const int64_t low = SettingInfoReader::NumberOf(token.substr(0, dash));
  const int64_t high = SettingInfoReader::NumberOf(token.substr(dash + 1));
  for (int64_t c = low; c <= high && d->valuesByPosition.size() < kMaxDeviceListEntries; ++c) {
    const auto channel = static_cast<int32_t>(c);
    d->valuesByPosition[channel] = channel;
    d->labelsByValue[channel] = DecimalText(c);
  }
}

void ResolveChannels(InterTreeNode* page, ChannelSett_ItemGUIData* d) {
  LeafTreeNode* source = FindPageItem(page, d->sourceItemId);
  if (source == nullptr) return;
  ClearList(d);
  const std::u16string value = ValueOf(source, u"0");
  std::u16string_view rest(value);
  while (!rest.empty()) {
    // Without a further semicolon find returns npos, which min turns into the rest of the text.
    // "1;;3-5" gives "1" and "3-5"; the empty token is skipped.
    const size_t end = std::min(rest.find(u';'), rest.size());
    if (end > 0) AddChannels(rest.substr(0, end), d);
    // The last token has no semicolon behind it, so the step is capped: removing more than the
    // view holds is undefined.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
}

void ResolveSupportedList(InterTreeNode* page, SupportedList_ItemGUIData* d) {
  LeafTreeNode* source = FindPageItem(page, d->sourceItemId);
  if (source == nullptr) return;
  ClearList(d);
  // The source is keyed by the value in decimal: value 3 is offered when entry "3" of the source
  // equals supportedMark. Offered values keep their position from the full list, so the positions
  // may have gaps.
  for (const auto& [position, value] : d->allValuesByPosition) {
    if (ValueAsNumber(source, DecimalText(value)) != d->supportedMark) continue;
    auto label = d->allLabelsByValue.find(value);
    if (label == d->allLabelsByValue.end()) continue;
    d->valuesByPosition[position] = value;
    d->labelsByValue[value] = label->second;
  }
}

void ResolveConditionalList(InterTreeNode* page, Conditional_List_ItemGUIData* d) {
  LeafTreeNode* condition = FindPageItem(page, d->conditionItemId);
  if (condition == nullptr) return;
  // Only the matching condition value narrows the list to its entry at position 0. The full maps
  // are copied and never changed here, so a later call can bring all choices back.
  if (ValueAsNumber(condition, u"0") != d->conditionValue) {
    d->valuesByPosition = d->allValuesByPosition;
    d->labelsByValue = d->allLabelsByValue;
    return;
  }
  ClearList(d);
  auto first = d->allValuesByPosition.find(0);
  if (first == d->allValuesByPosition.end()) return;
  // The single choice keeps its own label.
  d->valuesByPosition[0] = first->second;
  auto label = d->allLabelsByValue.find(first->second);
  d->labelsByValue[first->second] = label != d->allLabelsByValue.end() ? label->second : u"";
}

void ResolveHiddenParam(LeafTreeNode* leaf, const std::u16string& key,
                        const HiddenParam_ItemGUIData* d) {
  if (d->hasFixedValue == 1) leaf->setValues[key] = DecimalText(d->fixedValue);
}

}  // namespace

// The order is a run of hex pairs, first the count and then one tray each: "020103" has count 2
// and joins the names of trays 1 and 3 with " > ". With a count below 1 the output text is left
// untouched.
bool FormatPriorityOrder(std::u16string_view order, const TrayPriority_ItemGUIData& trays,
                         std::u16string* text) {
  const int32_t count = HexPairAt(order, 0);
  if (count < 1) return false;
  *text = TrayName(trays, HexPairAt(order, 2));
  for (int32_t i = 1; i < count; ++i) {
    *text += u" > ";
    *text += TrayName(trays, HexPairAt(order, 2 * static_cast<size_t>(i) + 2));
  }
  return true;
}

// The effective type chooses the branch, and a descriptor that does not fit that branch is left
// alone. The key matters only to types 27, 37 and 79, which work on a value of the leaf itself.
void ResolveItemGUIData(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key) {
  if (leaf == nullptr || page == nullptr) return;
  ItemGUIData* data = leaf->guiData.get();
  const int32_t gui_type = EffectiveGuiType(*leaf, *page);
  switch (gui_type) {
    case 14: case 77:
      if (auto* d = DescriptorAs<MultiList_ItemGUIData>(data)) ResolveMultiList(leaf, page, d);
      return;
    case 22:
      if (auto* d = DescriptorAs<TrayPriority_ItemGUIData>(data)) ResolveTrayPriority(leaf, page, d);
      return;
    case 27:
      if (auto* d = DescriptorAs<NICType_ItemGUIData>(data)) ResolveNicName(leaf, page, key, d);
      return;
    case 37:
      if (auto* d = DescriptorAs<HiddenParam_ItemGUIData>(data)) ResolveHiddenParam(leaf, key, d);
      return;
    case 39:
      if (auto* d = DescriptorAs<SelectedList_ItemGUIData>(data)) ResolveSelectedList(page, d);
      return;
    case 58:
      if (auto* d = DescriptorAs<ChannelSett_ItemGUIData>(data)) ResolveChannels(page, d);
      return;
    case 59:
      if (auto* d = DescriptorAs<SupportedList_ItemGUIData>(data)) ResolveSupportedList(page, d);
      return;
    case 78:
      if (auto* d = DescriptorAs<Conditional_List_ItemGUIData>(data)) {
        ResolveConditionalList(page, d);
      }
      return;
    case 79:
      // The firmware file items start every read empty.
      if (page->categoryId == kDeviceCategory &&
          (leaf->ItemId() == 5295 || leaf->ItemId() == 5296)) {
        leaf->setValues[key] = u"";
      }
      return;
    default:
      return;
  }
}

}  // namespace unitconf
