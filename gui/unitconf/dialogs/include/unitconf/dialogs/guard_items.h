// What the user function guard dialogs share: finding the page's items, the three views of
// a value (read, set, shown), the write with its change rule, the per-function support test
// of the indexed radios, and the label rule of check boxes. The dialogs never ask a device
// for these values: they read and write the setting tree only.
#pragma once

#include <cstdint>
#include <string>

#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf {

// The text shown in place of a function a device lacks, and of a PIN that is set.
inline constexpr char16_t kUnsupportedCell[] = u" - ";
inline constexpr char16_t kPinMask[] = u"xxxx";

// The first leaf of the page with that id, or null.
LeafTreeNode* FindItem(InterTreeNode* page, uint32_t item_id);

std::u16string ReadValueOf(const LeafTreeNode* item, const std::u16string& key);
std::u16string SetValueOf(const LeafTreeNode* item, const std::u16string& key);
// The set value when the key is marked in changedFlags, else the read value.
std::u16string ShownValueOf(const LeafTreeNode* item, const std::u16string& key);
// The number a text starts with (optional sign, digits); 0 for anything else.
int64_t LeadingNumber(const std::u16string& text);
bool HasReadValues(const LeafTreeNode* item);

// How a write marks the item when the new set value differs from the read one.
enum class ChangeRule {
  kMarkChanged,          // `changed` set
  kMarkUnlessChecked,    // `changed` set unless the item is already checked for sending
  kMarkKeyOnly,          // only the key's changedFlags (the PC permission table)
};
// Sets setValues[key]; a value that differs from the read one is also marked to be sent
// (setFlags and changedFlags of the key) and marks the item as the rule says. A mark is
// never taken back. Nothing happens for a null item.
void WriteSetValue(LeafTreeNode* item, const std::u16string& key, const std::u16string& text,
                   ChangeRule rule);
// The rule alone, for a value left as it is: the item is marked as the rule says when the
// key's set value differs from the read one.
void ApplyChangeRule(LeafTreeNode* item, const std::u16string& key, ChangeRule rule);

// The item's title, or empty for a null item or one without a descriptor.
std::u16string TitleOf(const LeafTreeNode* item);
// The item's two-choice descriptor (GUI types 2, 11, 89), or null.
const Radio_ItemGUIData* RadioOf(const LeafTreeNode* item);
// The item's per-function radios (GUI types 69, 72), or null.
const IndexOidSupportRadios_ItemGUIData* FunctionRadiosOf(const LeafTreeNode* item);
// The radio of function index `index` (0-based), or null.
const Radio_ItemGUIData* FunctionRadio(const LeafTreeNode* item, size_t index);
// Whether the function is supported at `key`: the descriptor's support item holds the
// supported mark there. False without a descriptor or support item.
bool FunctionSupported(InterTreeNode* page, const LeafTreeNode* item, const std::u16string& key);
// The support item of the per-function radios, or null.
LeafTreeNode* SupportItemOf(InterTreeNode* page, const LeafTreeNode* item);

// The sum of two counters; an empty or non-numeric value counts 0.
std::u16string CounterSum(const std::u16string& a, const std::u16string& b);
// The all-counter reset: after "MES000080114" is confirmed the trigger's set value at "0"
// becomes "1" and the item is marked; false when the item is missing or not confirmed.
bool ConfirmCounterReset(LeafTreeNode* trigger);

// Catalog labels on check boxes and radio buttons: every "&" doubled.
std::u16string DoubleAmpersands(const std::u16string& text);
// "%d" and "%d.%d" keys.
std::u16string RowKey(int32_t row);
std::u16string RowFunctionKey(int32_t row, int32_t function_number);
std::u16string NumberText(int64_t value);

}  // namespace unitconf
