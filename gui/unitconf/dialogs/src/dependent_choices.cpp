/*
 * Narrows the choices of one setting to those the card catalog allows for the values of other
 * settings. ChoicesOf takes the full list from an item, DependencyCatalog asks the catalog for the
 * allowed positions, and RestrictedChoices or ChoicesAt picks those entries by index. ChoiceList
 * then keeps or replaces the selection. Positions are indexes into the full list and not setting
 * values, so the order from ChoicesOf must be kept until the narrowing is done.
 */
#include "unitconf/dialogs/dependent_choices.h"

#include "catalog_binding/card_family_binding.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf {

namespace {

// The catalog never lists more choices than a list holds; a count beyond this is no answer.
constexpr int32_t kMostPositions = 1024;

// Asks for the count, then has the list written into a buffer of that size. True with an empty
// list means the catalog names no positions; false means it gave no usable answer. The list is
// empty after any failure.
template <typename CountFn, typename ListFn>
bool ReadPositions(CountFn count_of, ListFn list_of, std::vector<int32_t>* out) {
  out->clear();
  int32_t count = 0;
  // The range is checked before resize, so a bad count never becomes an allocation.
  if (count_of(&count) != 0 || count < 0 || count > kMostPositions) return false;
  if (count == 0) return true;
  out->resize(static_cast<size_t>(count));
  if (list_of(count, out->data()) != 0) {
    out->clear();
    return false;
  }
  return true;
}

}  // namespace

std::vector<Choice> ChoicesOf(const LeafTreeNode* item) {
  std::vector<Choice> choices;
  const auto* list = item != nullptr ? DescriptorAs<List_ItemGUIData>(item->guiData.get()) : nullptr;
  if (list == nullptr) return choices;
  for (const auto& [position, value] : list->valuesByPosition) {
    const auto label = list->labelsByValue.find(value);
    // A value without a label is kept with an empty text, because dropping it would shift the
    // indexes of the choices after it.
    choices.push_back({value, label != list->labelsByValue.end() ? label->second : std::u16string()});
  }
  return choices;
}

// Follows the order of positions and drops those out of range: {2, 0, 9} on three choices gives
// the third, then the first.
std::vector<Choice> ChoicesAt(const std::vector<Choice>& choices, const std::vector<int32_t>& positions) {
  std::vector<Choice> out;
  for (int32_t position : positions) {
    if (position >= 0 && static_cast<size_t>(position) < choices.size()) out.push_back(choices[position]);
  }
  return out;
}

std::vector<Choice> RestrictedChoices(const std::vector<Choice>& choices, bool ok,
                                      const std::vector<int32_t>& positions) {
  // No answer and an empty answer both mean no restriction. Callers that need an empty list in
  // that case have to use ChoicesAt.
  if (!ok || positions.empty()) return choices;
  return ChoicesAt(choices, positions);
}

// Takes the first entry with the value. Without a match it falls back to the first entry, or to -1
// for an empty list, so callers use Has to tell a match from the fallback.
void ChoiceList::SelectValue(int32_t value) {
  selected = entries.empty() ? -1 : 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].value == value) {
      selected = static_cast<int32_t>(i);
      return;
    }
  }
}

bool ChoiceList::Has(int32_t value) const {
  for (const Choice& c : entries) {
    if (c.value == value) return true;
  }
  return false;
}

// The fallback is returned both for no selection and for an index left over from a longer list.
int32_t ChoiceList::SelectedValue(int32_t fallback) const {
  if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) return fallback;
  return entries[static_cast<size_t>(selected)].value;
}

DependencyCatalog::DependencyCatalog(CardFamilyBinding& table, const DeviceRecord& record)
    : table_(table), record_(record) {}

bool DependencyCatalog::TwoLevel(int32_t child, int32_t parent, int32_t parent_value,
                                 std::vector<int32_t>* positions) {
  const DeviceRecord& r = record_;
  return ReadPositions(
      [&](int32_t* n) {
        // The catalog takes the parent's value before the parent, the reverse of this method's
        // parameters. All are integers, so a swap would still compile.
        return table_.GetNumOfTwoDimDependSelectOidValue(r.descriptionText, r.nicText, r.itemText82, r.deviceKind,
                                                         child, parent_value, parent, n);
      },
      [&](int32_t n, int32_t* out) {
        return table_.GetTwoDimDependSelectOidValue(r.descriptionText, r.nicText, r.itemText82, r.deviceKind, child,
                                                    parent_value, parent, n, out);
      },
      positions);
}

bool DependencyCatalog::ThreeLevel(int32_t child, int32_t first_parent, int32_t first_value, int32_t second_parent,
                                   int32_t second_value, std::vector<int32_t>* positions) {
  const DeviceRecord& r = record_;
  return ReadPositions(
      [&](int32_t* n) {
        // Here too each parent's value comes before the parent itself, and the count and list
        // calls must get the same arguments.
        return table_.GetNumOfThreeDimDependSelectOidValue(r.descriptionText, r.nicText, r.itemText82, r.deviceKind,
                                                           child, first_value, first_parent, second_value,
                                                           second_parent, n);
      },
      [&](int32_t n, int32_t* out) {
        return table_.GetThreeDimDependSelectOidValue(r.descriptionText, r.nicText, r.itemText82, r.deviceKind, child,
                                                      first_value, first_parent, second_value, second_parent, n, out);
      },
      positions);
}

// The list read here holds the parent values under which the item applies, not positions. A failed
// read and an empty list both make the item invalid, whereas RestrictedChoices treats them as no
// limit.
bool DependencyCatalog::Valid(int32_t item, int32_t parent, int32_t parent_value) {
  const DeviceRecord& r = record_;
  std::vector<int32_t> values;
  const bool ok = ReadPositions(
      [&](int32_t* n) {
        return table_.GetNumOfTwoDimDependValid(r.descriptionText, r.nicText, r.itemText82, r.deviceKind, item,
                                                parent, n);
      },
      [&](int32_t n, int32_t* out) {
        return table_.GetTwoDimDependValidList(r.descriptionText, r.nicText, r.itemText82, r.deviceKind, item, parent,
                                               n, out);
      },
      &values);
  if (!ok) return false;
  for (int32_t v : values) {
    if (v == parent_value) return true;
  }
  return false;
}

}  // namespace unitconf
