/*
 * Two dialogs for LDAP attribute names: a set of search keys edited together, and one name
 * governed by a two-way option. Both load their state from the items' set values, check names when
 * an edit is left, and write accepted texts to setValues before calling OnOk. An item is flagged
 * as changed when its text differs from the value read, but the search keys are flagged as a
 * group. A refused entry shows a message and brings the stored text back.
 */
#include "unitconf/panes/ldap_attribute_panes.h"

#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/date_time_panes.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/values/item_output_mode.h"
#include "unitconf/values/page_items.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

std::u16string ReadValueOf(const LeafTreeNode& leaf, const std::u16string& key) {
  const auto it = leaf.readValues.find(key);
  return it == leaf.readValues.end() ? std::u16string() : it->second;
}

// The set value is written even when it equals the read one; only the flags depend on the
// difference. A key with no read value compares as empty text.
void StoreAndMarkIfChanged(LeafTreeNode* item, const std::u16string& key, const std::u16string& text) {
  item->setValues[key] = text;
  if (text != ReadValueOf(*item, key)) {
    item->changed = 1;
    item->changedFlags[key] = 1;
  }
}

bool FailsAttributeName(const std::u16string& name) { return FailsNameRule(name, 1, kLdapNameLongest); }

// The search keys refused: none given, or one that breaks the name rule.
constexpr char kSearchKeysMessage[] = "PRO000100179";

}  // namespace

// ---- search keys ----

CSettingItemDlg_LDAP_AttSearchKey::CSettingItemDlg_LDAP_AttSearchKey(
    LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key, std::array<LeafTreeNode*, kSearchKeyCount> items)
    : CSettingItemDlg(leaf, page, std::move(value_key)), items(items) {}

void CSettingItemDlg_LDAP_AttSearchKey::ShowStored() {
  for (int i = 0; i < kSearchKeyCount; ++i) state.names[i] = SetValueOf(*items[i], valueKey);
}

void CSettingItemDlg_LDAP_AttSearchKey::OnInitDialog() {
  state = SearchKeyState{};
  state.heading = GetCatalogString("PRO000100010");
  title = GetItemTitle(*items[0]);
  ShowStored();
  StateChanged();
}

void CSettingItemDlg_LDAP_AttSearchKey::OnEditLeft(int e) {
  // Showing the message can move the focus and so raise this event again. The flag is down from
  // before the message until the stored names are back, which makes such a nested call return at
  // once.
  if (!armed) return;
  bool all_empty = true;
  bool refused = false;
  for (std::u16string& name : state.names) {
    if (name.size() > kLdapNameLongest) name.resize(kLdapNameLongest);
    // Single empty names are fine as long as one box is filled, so only names with text go through
    // the rule.
    if (!name.empty()) {
      all_empty = false;
      refused = refused || FailsAttributeName(name);
    }
  }
  if (refused || all_empty) {
    armed = false;
    // At least one name, each by the name rule.
    ShowCatalogMessage(kSearchKeysMessage, winkit::MB_OK);
    // All boxes return to their stored names, not just box e, which then gets the focus.
    ShowStored();
    state.focusEdit = e;
    StateChanged();
    armed = true;
    return;
  }
  bool any_differs = false;
  for (int i = 0; i < kSearchKeyCount; ++i) {
    items[i]->setValues[valueKey] = state.names[i];
    any_differs = any_differs || state.names[i] != ReadValueOf(*items[i], valueKey);
  }
  // One differing key flags the whole set: if only the second name changed, the others are marked
  // as well.
  if (any_differs) {
    for (LeafTreeNode* item : items) {
      item->changed = 1;
      item->changedFlags[valueKey] = 1;
    }
  }
  StateChanged();
  OnOk();
}

// ---- optional attribute ----

CSettingItemDlg_LDAP_AttOptional::CSettingItemDlg_LDAP_AttOptional(LeafTreeNode* leaf, InterTreeNode* page,
                                                                   std::u16string value_key,
                                                                   LeafTreeNode* option_item, LeafTreeNode* name_item)
    : CSettingItemDlg(leaf, page, std::move(value_key)), optionItem(option_item), nameItem(name_item) {}

// Without a radio descriptor the choices default to 1 for the first and 0 for the second.
int32_t CSettingItemDlg_LDAP_AttOptional::FirstValue() const {
  const auto* d = DescriptorAs<Radio_ItemGUIData>(optionItem->guiData.get());
  return d != nullptr ? d->value1 : 1;
}

int32_t CSettingItemDlg_LDAP_AttOptional::SecondValue() const {
  const auto* d = DescriptorAs<Radio_ItemGUIData>(optionItem->guiData.get());
  return d != nullptr ? d->value2 : 0;
}

void CSettingItemDlg_LDAP_AttOptional::OnInitDialog() {
  state = OptionalAttributeState{};
  state.heading = GetCatalogString("PRO000100010");
  title = GetItemTitle(*optionItem);
  if (const auto* d = DescriptorAs<Radio_ItemGUIData>(optionItem->guiData.get())) {
    state.firstLabel = d->label1;
    state.secondLabel = d->label2;
  }
  const int32_t v = SettingInfoReader::NumberOf(SetValueOf(*optionItem, valueKey));
  // A stored value that matches neither choice shows the first one, and so do two choices with
  // equal values. Only the first choice leaves the name editable.
  state.option = v == SecondValue() && v != FirstValue() ? 1 : 0;
  state.nameEnabled = state.option == 0;
  state.name = SetValueOf(*nameItem, valueKey);
  StateChanged();
}

void CSettingItemDlg_LDAP_AttOptional::OnOptionClicked() {
  const int32_t value = state.option == 1 ? SecondValue() : FirstValue();
  state.nameEnabled = state.option != 1;
  StoreAndMarkIfChanged(optionItem, valueKey, DecimalText(value));
  StateChanged();
  OnOk();
}

void CSettingItemDlg_LDAP_AttOptional::OnNameLeft() {
  if (state.name.size() > kLdapNameLongest) state.name.resize(kLdapNameLongest);
  // The option's set value decides here, not the button state. At 0 the name skips the rule and
  // may be empty; the length cut above applies either way.
  const int32_t option = SettingInfoReader::NumberOf(SetValueOf(*optionItem, valueKey));
  if (option != 0 && FailsAttributeName(state.name)) {
    ShowCatalogMessage(kNameRuleMessage, winkit::MB_OK);
    state.name = SetValueOf(*nameItem, valueKey);
    StateChanged();
    return;
  }
  StoreAndMarkIfChanged(nameItem, valueKey, state.name);
  StateChanged();
  OnOk();
}

}  // namespace unitconf
