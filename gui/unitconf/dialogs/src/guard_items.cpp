/*
 * Helpers that the guard dialogs share for reading and changing the leaf items of a settings page.
 * An item keeps what was read and what is to be set in separate maps under the same text keys,
 * with flags per key and one changed mark for the whole item. Lookups accept a null item and
 * answer with empty text, null or false, so callers can chain them after FindItem.
 */
#include "unitconf/dialogs/guard_items.h"

#include "unitconf/shell/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

// Looks at direct children only and returns the first match; children that are not leaves are
// passed over.
LeafTreeNode* FindItem(InterTreeNode* page, uint32_t item_id) {
  if (page == nullptr) return nullptr;
  for (auto& child : page->children) {
    LeafTreeNode* leaf = child->AsLeaf();
    if (leaf != nullptr && leaf->ItemId() == item_id) return leaf;
  }
  return nullptr;
}

namespace {

std::u16string ValueAt(const ValueTexts& values, const std::u16string& key) {
  const auto found = values.find(key);
  return found != values.end() ? found->second : std::u16string();
}

}  // namespace

std::u16string ReadValueOf(const LeafTreeNode* item, const std::u16string& key) {
  return item != nullptr ? ValueAt(item->readValues, key) : std::u16string();
}

std::u16string SetValueOf(const LeafTreeNode* item, const std::u16string& key) {
  return item != nullptr ? ValueAt(item->setValues, key) : std::u16string();
}

// A value edited here wins over the one read, but only once its changed flag is set; a set value
// alone is not shown.
std::u16string ShownValueOf(const LeafTreeNode* item, const std::u16string& key) {
  if (item == nullptr) return {};
  const auto mark = item->changedFlags.find(key);
  if (mark != item->changedFlags.end() && mark->second != 0) return ValueAt(item->setValues, key);
  return ValueAt(item->readValues, key);
}

// Parses an optional sign and the digits after it, and ignores the rest: "2:bob" gives 2, "-5"
// gives -5, and empty text gives 0.
int64_t LeadingNumber(const std::u16string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Stopping here keeps the next multiplication inside 64 bits; the remaining digits are
    // dropped.
    if (value > 100000000000000LL) break;  // far beyond any count or value these items hold
    value = value * 10 + (text[i] - u'0');
  }
  return negative ? -value : value;
}

bool HasReadValues(const LeafTreeNode* item) { return item != nullptr && !item->readValues.empty(); }

namespace {

void MarkChanged(LeafTreeNode* item, ChangeRule rule) {
  if (rule == ChangeRule::kMarkChanged || (rule == ChangeRule::kMarkUnlessChecked && item->checked != 1)) {
    item->changed = 1;
  }
}

}  // namespace

void WriteSetValue(LeafTreeNode* item, const std::u16string& key, const std::u16string& text,
                   ChangeRule rule) {
  if (item == nullptr) return;
  item->setValues[key] = text;
  // The count test matters because a missing key also reads as empty text: writing "" where
  // nothing was read still counts as a change.
  if (ReadValueOf(item, key) == text && item->readValues.count(key) != 0) return;
  item->setFlags[key] = 1;
  item->changedFlags[key] = 1;
  MarkChanged(item, rule);
}

// Makes the same comparison as WriteSetValue but for a value already stored, and touches only the
// item's mark, not the flags of the key.
void ApplyChangeRule(LeafTreeNode* item, const std::u16string& key, ChangeRule rule) {
  if (item == nullptr || item->setValues.count(key) == 0) return;
  if (item->readValues.count(key) != 0 && ReadValueOf(item, key) == SetValueOf(item, key)) return;
  MarkChanged(item, rule);
}

std::u16string TitleOf(const LeafTreeNode* item) {
  return item != nullptr && item->guiData != nullptr ? item->guiData->title : std::u16string();
}

const Radio_ItemGUIData* RadioOf(const LeafTreeNode* item) {
  return item != nullptr ? DescriptorAs<Radio_ItemGUIData>(item->guiData.get()) : nullptr;
}

const IndexOidSupportRadios_ItemGUIData* FunctionRadiosOf(const LeafTreeNode* item) {
  return item != nullptr ? DescriptorAs<IndexOidSupportRadios_ItemGUIData>(item->guiData.get()) : nullptr;
}

const Radio_ItemGUIData* FunctionRadio(const LeafTreeNode* item, size_t index) {
  const auto* radios = FunctionRadiosOf(item);
  if (radios == nullptr || index >= radios->indexRadios.size()) return nullptr;
  return radios->indexRadios[index].get();
}

LeafTreeNode* SupportItemOf(InterTreeNode* page, const LeafTreeNode* item) {
  const auto* radios = FunctionRadiosOf(item);
  return radios != nullptr ? FindItem(page, static_cast<uint32_t>(radios->sourceItemId)) : nullptr;
}

bool FunctionSupported(InterTreeNode* page, const LeafTreeNode* item, const std::u16string& key) {
  const auto* radios = FunctionRadiosOf(item);
  const LeafTreeNode* support = SupportItemOf(page, item);
  if (radios == nullptr || support == nullptr) return false;
  const auto read = support->readValues.find(key);
  // The empty test comes first because LeadingNumber turns empty text into 0, which would match a
  // supportedMark of 0.
  return read != support->readValues.end() && !read->second.empty() &&
         LeadingNumber(read->second) == radios->supportedMark;
}

// Text that does not begin with a digit counts as 0, so "50" and "" add up to "50", and a signed
// "-3" adds nothing.
std::u16string CounterSum(const std::u16string& a, const std::u16string& b) {
  auto count = [](const std::u16string& t) { return !t.empty() && t[0] >= u'0' && t[0] <= u'9' ? LeadingNumber(t) : 0; };
  return NumberText(count(a) + count(b));
}

bool ConfirmCounterReset(LeafTreeNode* trigger) {
  // The null test comes first, so no question is asked when there is nothing to trigger.
  if (trigger == nullptr || ShowCatalogMessage("MES000080114", winkit::MB_OKCANCEL) != winkit::IDOK) return false;
  trigger->setValues[u"0"] = u"1";
  trigger->setFlags[u"0"] = 1;
  trigger->changed = 1;
  return true;
}

// Windows control text takes a single ampersand as the mark of an access key, so "R&D" has to
// become "R&&D" to show as written.
std::u16string DoubleAmpersands(const std::u16string& text) {
  std::u16string doubled;
  for (char16_t c : text) {
    doubled.push_back(c);
    if (c == u'&') doubled.push_back(u'&');
  }
  return doubled;
}

std::u16string NumberText(int64_t value) {
  const std::string narrow = std::to_string(value);
  // Widening char by char is enough because the text holds only ASCII digits and perhaps a minus
  // sign.
  return std::u16string(narrow.begin(), narrow.end());
}

std::u16string RowKey(int32_t row) { return NumberText(row); }

// Row 2 with function 7 gives "2.7", the key form for items that hold one value per row and
// function.
std::u16string RowFunctionKey(int32_t row, int32_t function_number) {
  return NumberText(row) + u"." + NumberText(function_number);
}

}  // namespace unitconf
