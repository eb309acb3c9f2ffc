/*
 * Turns an item's value into the text shown for it. FormatItemValue is the entry: group masters
 * are handled first, then the effective GUI type picks a formatter in TextByGuiType, which may
 * consult other items on the same page through FindPageItem. The caller chooses between set and
 * read values, though several types show the read value regardless. A missing descriptor or label
 * mostly yields an empty text or the bare value. Formatting is not free of side effects: the date,
 * notification and auto-list types write to descriptors or companion items.
 */
#include "unitconf/values/value_text.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/error_text.h"
#include "platform/text.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/date_texts.h"
#include "unitconf/values/item_output_mode.h"
#include "unitconf/values/page_items.h"

namespace unitconf {

namespace {

constexpr int kErrorTextBuffer = 256;
constexpr int kErrorTextColumn = 1;

// Values are looked up without adding keys.
std::u16string ValueIn(const ValueTexts& values, const std::u16string& key) {
  auto it = values.find(key);
  return it != values.end() ? it->second : std::u16string();
}

// Set selects the edited values; any other source falls back to the read ones.
const ValueTexts& SourceOf(const LeafTreeNode& leaf, ValueSource source) {
  return source == ValueSource::Set ? leaf.setValues : leaf.readValues;
}

int32_t Number(const std::u16string& text) { return SettingInfoReader::NumberOf(text); }

template <class T>
T* Descriptor(LeafTreeNode* leaf) {
  return DescriptorAs<T>(leaf->guiData.get());
}

template <class Map>
std::u16string LabelIn(const Map& labels, int32_t value) {
  // Uses find so that an unknown value gives an empty label without growing the map.
  auto it = labels.find(value);
  return it != labels.end() ? it->second : std::u16string();
}

std::u16string Catalog(const char* id) { return GetCatalogString(std::string_view(id)); }

std::u16string Printf(const char* format, int32_t a, int32_t b) {
  // Large enough for the formats used here: two int32_t values and a colon need at most 24 bytes
  // with the terminator.
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return plat::ToUtf16(text);
}

std::u16string RadioLabel(const Radio_ItemGUIData* d, int32_t n) {
  if (d == nullptr) return u"";
  // The first label wins if both values are equal; a number matching neither shows nothing.
  if (n == d->value1) return d->label1;
  if (n == d->value2) return d->label2;
  return u"";
}

std::u16string DivideText(const DivideText_ItemGUIData* d, int32_t n) {
  if (d == nullptr || d->divisor == 0) return u"";
  // Rounds up for a non-negative n and a positive divisor: 25 with divisor 10 gives (25 + 9) / 10
  // = 3.4, cut to 3. The sum is formed in double, so it cannot overflow int32_t.
  const auto quotient = static_cast<int32_t>(
      (static_cast<double>(n) + d->divisor - 1) / static_cast<double>(d->divisor));
  // The format has one placeholder, so the trailing 0 is an unused argument.
  return Printf("%d", quotient, 0) + u" " + d->afterText;
}

std::u16string DateText(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& value) {
  auto* d = Descriptor<TimeData_ItemGUIData>(leaf);
  if (d == nullptr) return u"";
  // The order is worked out anew on each call and left in the descriptor. Starting from 0 keeps an
  // earlier order from surviving when the order item is absent.
  d->dateFormat = 0;
  if (LeafTreeNode* order = FindPageItem(page, d->dateFormatItemId)) {
    // The order comes from the set value even when read values are being shown, so dates follow an
    // order the user has just picked.
    d->dateFormat = Number(ValueIn(order->setValues, u"0"));
  }
  DateFields f;
  int32_t offset = kNoUtcOffset;
  DateAndTimeToDateFields(value, d->dateFormat, &f, &offset);
  // The fields already arrive in display order. With order 2, " 7e8 511 91e2d 51e   0" becomes
  // "17/5/2024 09:30".
  std::u16string text = f[0] + u"/" + f[1] + u"/" + f[2] + u" " + f[3] + u":" + f[4];
  auto* zones = Descriptor<TimeGMTData_ItemGUIData>(leaf);
  // The zone is added for type 24 alone, and only if the text carried an offset.
  if (offset != kNoUtcOffset && leaf->GuiType() == 24 && zones != nullptr) {
    text += u" " + LabelIn(zones->zoneLabelsByValue, offset);
  }
  return text;
}

std::u16string TextListText(LeafTreeNode* leaf, InterTreeNode* page) {
  auto* d = Descriptor<TextList_ItemGUIData>(leaf);
  if (d == nullptr) return u"";
  LeafTreeNode* names = FindPageItem(page, d->nameItemId);
  if (names == nullptr) return u"";
  std::u16string text;
  // Names and values are paired by key, and both come from the read values whatever source was
  // asked for. A key without a name still produces a line, with nothing before the colon.
  for (const auto& [key, value] : leaf->readValues) {
    text += ValueIn(names->readValues, key) + u" : " + LabelIn(d->labelsByValue, Number(value)) +
            u" \r\n";
  }
  return text;
}

std::u16string MultiSettingText(LeafTreeNode* leaf, InterTreeNode* page,
                                const std::u16string& key, ValueSource source) {
  auto* d = Descriptor<MultiSetting_ItemGUIData>(leaf);
  if (d == nullptr) return u"";
  // The values of all the items form one lookup key: an own value of 1 with targets 0 and 2 gives
  // "1;0;2", which must match a table entry as a whole.
  std::u16string combined = ValueIn(SourceOf(*leaf, source), key);
  for (int32_t id : d->targetItemIds) {
    LeafTreeNode* target = FindPageItem(page, id);
    // A missing target ends the key early, so only a shorter table entry can still match.
    if (target == nullptr) break;
    combined += u";" + ValueIn(SourceOf(*target, source), key);
  }
  auto it = d->labelsByValueText.find(combined);
  return it != d->labelsByValueText.end() ? it->second : u"";
}

// The bits of the notification item and its companions; each companion's bit is written
// into that companion under the same key.
std::u16string NotificationText(LeafTreeNode* leaf, InterTreeNode* page,
                                const std::u16string& key, ValueSource source, int32_t n) {
  auto* d = Descriptor<NotificationOld_ItemGUIData>(leaf);
  if (d == nullptr) return u"";
  std::u16string text;
  // bits is the masked value, not shifted down, so a companion on bit 2 is compared with its radio
  // values as 0 or 4.
  auto append = [&text](const Radio_ItemGUIData* r, int32_t bits) {
    if (r == nullptr) return;
    if (bits == r->value1) text += r->label1 + u" / ";
    else if (bits == r->value2) text += r->label2 + u" / ";
  };
  append(d, n & 1);
  // The item itself owns bit 0 and companion j - 1 owns bit j. The limit of 31 keeps the shift
  // below the sign bit of int32_t.
  for (size_t j = 1; j <= d->companionItemIds.size() && j < 31; ++j) {
    LeafTreeNode* companion = FindPageItem(page, d->companionItemIds[j - 1]);
    // Stops here, so the companions after a missing one get neither a text nor a new value.
    if (companion == nullptr) break;
    // For n = 5 the first companion gets 0 and the second 4, stored as "0" and "4".
    const int32_t m = n & (int32_t{1} << j);
    append(DescriptorAs<Radio_ItemGUIData>(companion->guiData.get()), m);
    if (source == ValueSource::Set) {
      companion->setValues[key] = DecimalText(m);
      // The flag is raised even if the stored text is the same as before, so showing set values
      // marks the companions as changed.
      companion->changedFlags[key] = 1;
    } else {
      companion->readValues[key] = DecimalText(m);
    }
  }
  return text;
}

std::u16string ChangedPasswordText(const LeafTreeNode& leaf, const std::u16string& key) {
  const std::u16string set = ValueIn(leaf.setValues, key);
  // An unchanged password shows nothing. Otherwise the message depends on whether the new one is
  // empty, that is, whether the password was cleared.
  if (set == ValueIn(leaf.readValues, key)) return u"";
  return Catalog(set.empty() ? "MES000170111" : "MES000170110");
}

// Returns a catalog message or an empty text, never the password itself. Which message depends on
// the type, the source, the item's set flag and, for types 53 and 76, a judge item on the page.
std::u16string PasswordText(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                            ValueSource source, int32_t gui_type) {
  const bool set_source = source == ValueSource::Set;
  auto flagged = [&] {
    auto it = leaf->setFlags.find(key);
    // A key without a flag counts as not flagged.
    return it != leaf->setFlags.end() && it->second == 1;
  };
  auto read_marker = [&](bool empty_shows_nothing) {
    const bool empty = ValueIn(leaf->readValues, key).empty();
    if (empty && empty_shows_nothing) return std::u16string();
    return Catalog(empty ? "MES000170109" : "MES000170108");
  };
  auto judge_holds = [&](int32_t item_id, int32_t value) {
    LeafTreeNode* judge = item_id < 0 ? nullptr : FindPageItem(page, item_id);
    // The judge is compared by its read value under key "0", independent of the key and source
    // being formatted. An absent judge fails.
    return judge != nullptr && Number(ValueIn(judge->readValues, u"0")) == value;
  };
  switch (gui_type) {
    case 12: case 42:
      return set_source ? ChangedPasswordText(*leaf, key) : u"";
    case 53: {
      auto* d = Descriptor<JudgeConfirmPasswd_ItemGUIData>(leaf);
      if (!set_source || d == nullptr || !judge_holds(d->judgeItemId, d->judgeValue)) return u"";
      const std::u16string set = ValueIn(leaf->setValues, key);
      // Unlike ChangedPasswordText, clearing the password shows nothing for this type.
      return set != ValueIn(leaf->readValues, key) && !set.empty() ? Catalog("MES000170110")
                                                                   : u"";
    }
    case 63: case 65:
      if (!set_source) return read_marker(false);
      // For these types a differing value is reported only when the set flag is 1 as well.
      return flagged() ? ChangedPasswordText(*leaf, key) : u"";
    case 76: {
      auto* d = Descriptor<ConfirmMinMaxPasswd_ItemGUIData>(leaf);
      if (d == nullptr || !judge_holds(d->judgeItemId, d->judgeValue)) return u"";
      // An empty read password normally has its own message; items 537 and 539 show nothing
      // instead.
      if (!set_source) return read_marker(leaf->ItemId() == 537 || leaf->ItemId() == 539);
      return flagged() ? ChangedPasswordText(*leaf, key) : u"";
    }
    default:
      return u"";
  }
}

// The text after the marker and its quote, without the entry's last character.
bool MarkedText(const std::u16string& entry, std::u16string_view marker, std::u16string* out) {
  const size_t at = entry.find(marker);
  if (at == std::u16string::npos) return false;
  // With the marker FIRMID=" the entry FIRMID="A1" gives A1, as the closing quote is the dropped
  // last character. An entry that ends right at the marker gives an empty text, which also keeps
  // the length from wrapping below zero.
  const size_t from = at + marker.size();
  *out = entry.size() > from ? entry.substr(from, entry.size() - from - 1) : u"";
  return true;
}

std::u16string FirmwareListText(LeafTreeNode* leaf) {
  auto* d = Descriptor<FirmUpConfig_ItemGUIData>(leaf);
  std::u16string text;
  const auto& values = leaf->readValues;
  // Walks the keys "1", "2" and so on, expecting an id entry followed directly by its version
  // entry. The first missing key ends the list.
  for (size_t i = 1; i < values.size(); ++i) {
    auto entry = values.find(DecimalText(static_cast<int64_t>(i)));
    if (entry == values.end()) break;
    std::u16string id;
    if (!MarkedText(entry->second, u"FIRMID=\"", &id)) continue;
    // Steps onto the version entry; the loop's own increment then moves past it. An id under key 1
    // takes its version from key 2, and the search resumes at key 3.
    ++i;
    auto next = values.find(DecimalText(static_cast<int64_t>(i)));
    if (next == values.end()) break;
    std::u16string version;
    // The result is ignored on purpose: without the marker, version stays empty and the line is
    // still written.
    MarkedText(next->second, u"FIRMVER=\"", &version);
    // Checked after the version entry has been consumed, so the pair is skipped as a whole.
    if (id.empty()) continue;
    // An id missing from the name table is shown as it is.
    std::u16string name = id;
    if (d != nullptr) {
      auto named = d->namesByFirmwareId.find(id);
      if (named != d->namesByFirmwareId.end()) name = named->second;
    }
    text += name + u" : " + version + u"\r\n";
  }
  return text;
}

std::u16string IndexAutoListText(LeafTreeNode* leaf, InterTreeNode* page) {
  auto* d = Descriptor<IndexAutoList_ItemGUIData>(leaf);
  if (d == nullptr) return u"";
  if (LeafTreeNode* source = FindPageItem(page, d->sourceItemId)) {
    // Joins three tables: a key shared by both items links a source text to this item's number,
    // and that number is searched for among the descriptor's values to find the position to mark.
    for (const auto& [key, text] : source->readValues) {
      auto own = leaf->readValues.find(key);
      if (own == leaf->readValues.end()) continue;
      const int32_t n = Number(own->second);
      for (const auto& [position, value] : d->valuesByPosition) {
        if (value != n) continue;
        d->matchFlags[position] = 1;
        d->matchTexts[position] = text;
        break;
      }
    }
  }
  // Prints from the marks stored in the descriptor, so the loop above has to run first.
  return FormatSubValueList(*leaf);
}

std::u16string SecondField(const std::u16string& value) {
  SettingInfoReader r(value);
  std::u16string_view field;
  // Both calls write to the same view, so the second field replaces the first; a text with fewer
  // than two fields gives an empty result.
  if (!r.Field(&field) || !r.Field(&field)) return u"";
  return std::u16string(field);
}

std::u16string ErrorText(int32_t code) {
  char buffer[kErrorTextBuffer] = {};
  if (Get_ErrorCodeText(buffer, kErrorTextBuffer, code, kErrorTextColumn) < 0) return u"";
  return plat::ToUtf16(buffer);
}

std::u16string WithAfterText(const std::u16string& value, const ItemGUIData_AfterStr* d,
                             bool blank_always) {
  if (d == nullptr) return value;
  // With an empty after-text, "5" stays "5", or becomes "5 " when blank_always is set.
  if (d->afterText.empty() && !blank_always) return value;
  return value + u" " + d->afterText;
}

// Maps each GUI type to its formatter; page and leaf must be non-null, which FormatItemValue
// ensures. Types without a case give an empty text.
std::u16string TextByGuiType(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
                             ValueSource source, int32_t gui_type) {
  const std::u16string value = ValueIn(SourceOf(*leaf, source), key);
  // Types 20, 28, 35, 48 and 60 to 62 format this one, so for them an edited value does not show.
  const std::u16string read = ValueIn(leaf->readValues, key);
  const int32_t n = Number(value);
  ItemGUIData* data = leaf->guiData.get();
  auto* list = DescriptorAs<List_ItemGUIData>(data);
  switch (gui_type) {
    case 1: case 10: case 13: case 23: case 25: case 41: case 49: case 56: case 68: case 71:
    case 74: case 84: case 94:
      return WithAfterText(value, DescriptorAs<ItemGUIData_AfterStr>(data), false);
    case 3: case 7:
      return WithAfterText(value, DescriptorAs<ItemGUIData_AfterStr>(data), true);
    case 32: case 33: case 38: case 51: case 66: case 82: case 90: {
      auto* d = DescriptorAs<ItemGUIData_AfterStr>(data);
      // Differs from the types above in adding the blank even without a descriptor.
      return d != nullptr ? value + u" " + d->afterText : value + u" ";
    }
    case 97: {
      auto* d = DescriptorAs<CustomStr_Spin_ItemGUIData>(data);
      return d != nullptr ? value + u" " + d->unitText : value;
    }
    case 6:
      return value;
    case 2: case 40: case 80: case 81: case 85: case 86: case 89: case 96:
      return RadioLabel(DescriptorAs<Radio_ItemGUIData>(data), n);
    case 4: case 5: case 8: case 29: case 58: case 59: case 91:
      if (gui_type == 29 && source == ValueSource::Set) return u"";
      // This value has its own catalog text on wireless pages, which takes precedence over the
      // list's label.
      if (page->categoryId == kWirelessCategory && leaf->ItemId() == 430 && n == 3) {
        return Catalog("NIC004300003");
      }
      return list != nullptr ? LabelIn(list->labelsByValue, n) : u"";
    case 39: case 52: case 57: case 73: case 75: case 78: case 83: case 88: case 92: case 95:
      return list != nullptr ? LabelIn(list->labelsByValue, n) : u"";
    case 14: case 77: {
      auto* d = DescriptorAs<MultiList_ItemGUIData>(data);
      if (d == nullptr) return u"";
      auto it = d->labelsByValue.find(n);
      if (it != d->labelsByValue.end()) return it->second;
      // Only type 77 has a text for a value outside the list, such as when no choices were
      // offered.
      return gui_type == 77 ? d->emptyListText : u"";
    }
    case 87: {
      auto* d = DescriptorAs<IndexDataList_ItemGUIData>(data);
      if (d == nullptr) return u"";
      // The map runs from label to value, so this is a reverse search; the first label carrying
      // the value is taken.
      for (const auto& [label, v] : d->valuesByLabel) {
        if (v == n) return label;
      }
      return u"";
    }
    case 17:
      return DivideText(DescriptorAs<DivideText_ItemGUIData>(data), n);
    case 19: case 24:
      return DateText(leaf, page, value);
    case 20: {
      auto* d = DescriptorAs<DuplexSupport_ItemGUIData>(data);
      return d != nullptr ? LabelIn(d->labelsByValue, Number(read)) : u"";
    }
    case 21:
      return TextListText(leaf, page);
    case 22: {
      if (list == nullptr) return u"";
      std::u16string label = LabelIn(list->labelsByValue, n);
      // These two device items fall back to the label of choice 1 when the value has no label or
      // an empty one.
      if (label.empty() && page->categoryId == kDeviceCategory &&
          (leaf->ItemId() == 197 || leaf->ItemId() == 5337)) {
        label = LabelIn(list->labelsByValue, 1);
      }
      return label;
    }
    case 26: {
      auto* d = DescriptorAs<IndexAllShow_ItemGUIData>(data);
      if (d == nullptr) return u"";
      std::u16string text;
      for (const auto& [k, v] : leaf->readValues) {
        // Values are compared as exact texts. Those left in get a line each, except empty ones,
        // which add nothing.
        if (std::find(d->omittedValues.begin(), d->omittedValues.end(), v) !=
            d->omittedValues.end()) {
          continue;
        }
        text += v;
        if (!v.empty()) text += u" \r\n";
      }
      return text;
    }
    case 27: {
      auto* d = DescriptorAs<NICType_ItemGUIData>(data);
      return d != nullptr ? d->nicName : u"";
    }
    case 28: {
      auto* d = DescriptorAs<JudgeText_ItemGUIData>(data);
      if (d == nullptr) return u"";
      const bool equal = Number(read) == d->compareValue;
      // Shows the text on equality if showWhenEqual is non-zero, and on inequality if it is 0.
      // With compareValue 3, showWhenEqual 0 and a read value of 5, both sides are false, so the
      // text appears.
      return (d->showWhenEqual != 0) == equal ? d->afterText : u"";
    }
    case 31: {
      auto* d = DescriptorAs<ItemGUIData_AfterStr>(data);
      return d != nullptr && !(d->title.empty() && d->afterText.empty()) ? d->afterText : u"";
    }
    case 34:
      return MultiSettingText(leaf, page, key, source);
    case 35:
      return data != nullptr ? SecondField(read) : u"";
    case 36:
      return NotificationText(leaf, page, key, source, n);
    case 48:
      return data != nullptr ? ErrorText(Number(read)) : u"";
    case 60: case 61: case 62: {
      auto* d = DescriptorAs<IndexOneLine_ItemGUIData>(data);
      return d != nullptr ? d->lineText + u" : " + read : u"";
    }
    case 12: case 42: case 53: case 63: case 65: case 76:
      return PasswordText(leaf, page, key, source, gui_type);
    case 79:
      return page->categoryId == kDeviceCategory && leaf->ItemId() == 304
                 ? FirmwareListText(leaf)
                 : u"";
    case 93: {
      // The hex text becomes an hhmm number that is split by 100: "0c1e" gives 1230 and so
      // "12:30".
      const int32_t t = Number(HexTextToTime(value));
      auto* d = DescriptorAs<ItemGUIData_AfterStr>(data);
      return Printf("%d:%d", t / 100, t % 100) + u" " + (d != nullptr ? d->afterText : u"");
    }
    case 98:
      return IndexAutoListText(leaf, page);
    default:
      return u"";
  }
}

// Group masters that show their members' values with their own.
bool GroupText(LeafTreeNode* leaf, InterTreeNode* page, const std::u16string& key,
               ValueSource source, std::u16string* text) {
  // Returning false leaves text untouched and lets the caller format the item by its type.
  if (leaf->groupRole != kGroupMaster) return false;
  const uint32_t id = leaf->ItemId();
  const auto member_value = [&](size_t index) {
    // A member that is absent or null reads as an empty text, so callers need no check of their
    // own.
    return index < leaf->groupMembers.size() && leaf->groupMembers[index] != nullptr
               ? ValueIn(SourceOf(*leaf->groupMembers[index], source), key)
               : std::u16string();
  };
  const std::u16string own = ValueIn(SourceOf(*leaf, source), key);
  if (page->categoryId == kDeviceCategory && id >= 310 && id <= 312) {
    // Member 1 decides whether there is a value to show; if so, member 0 and the master's own
    // value are placed between the catalog words.
    if (Number(member_value(1)) == 0) {
      *text = Catalog("DEV002960002");
    } else {
      *text = member_value(0) + u" " + Catalog("DEV002960100") + u" " + own + u" " +
              Catalog("DEV002960101");
    }
    return true;
  }
  if (page->categoryId == kNetworkCategory && id >= 129 && id <= 188) {
    const int32_t n = Number(member_value(0));
    const LeafTreeNode* first = leaf->groupMembers.empty() ? nullptr : leaf->groupMembers[0];
    const auto* labels =
        first != nullptr ? DescriptorAs<List_ItemGUIData>(first->guiData.get()) : nullptr;
    *text = n == 1 || n == 2 ? u""
                             : own + u" " + (labels ? LabelIn(labels->labelsByValue, n) : u"");
    // Also true when the text is empty, as for member values 1 and 2; the caller then shows
    // nothing instead of falling back to the item's type.
    return true;
  }
  return false;
}

}  // namespace

std::u16string FormatItemValue(LeafTreeNode* leaf, InterTreeNode* page,
                               const std::u16string& value_key, ValueSource source) {
  // The null check comes first because the helpers read the page's category without testing the
  // pointer.
  if (leaf == nullptr || page == nullptr) return u"";
  std::u16string text;
  // Group masters must come before the type dispatch, which would format their own value without
  // the members.
  if (GroupText(leaf, page, value_key, source, &text)) return text;
  if (page->categoryId == kNetworkCategory && page->pageId == 12 &&
      (leaf->ItemId() == 231 || leaf->ItemId() == 232)) {
    return u"";
  }
  int32_t gui_type = EffectiveOutputGuiType(*leaf, *page);
  if (leaf->GuiType() == 79 && gui_type == 13) gui_type = 79;  // item 304: the firmware list
  if (gui_type < 1 || gui_type > 98) return u"";
  return TextByGuiType(leaf, page, value_key, source, gui_type);
}

std::u16string FormatSubValueList(const LeafTreeNode& leaf) {
  auto* d = DescriptorAs<IndexAutoList_ItemGUIData>(leaf.guiData.get());
  if (d == nullptr) return u"";
  std::u16string text;
  for (const auto& [position, flag] : d->matchFlags) {
    // Only positions marked with 1 are listed; one without a stored text still gets its line, with
    // nothing after the colon.
    if (flag != 1) continue;
    auto sub = d->matchTexts.find(position);
    text += LabelIn(d->labelsByValue, position) + u" : " +
            (sub != d->matchTexts.end() ? sub->second : u"") + u"\r\n";
  }
  return text;
}

}  // namespace unitconf
