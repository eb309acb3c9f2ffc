/*
 * Edits secrets in two panes: one that takes a password twice, and one that holds a set of WEP
 * keys with the number of the key in use. The two-edit pane enables Apply when both entries agree
 * and fit the rule of the item's GUI type; OnApply then either stores the value for a later send
 * or, for a closing item, sends it immediately. The WEP pane keeps a changed mark per key, and
 * Store checks and writes just the marked keys, together with the key sizes that depend on them.
 * Both write into the leaf's maps under valueKey.
 */
#include "unitconf/panes/password_panes.h"

#include "platform/text.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/items/item_descriptors.h"
#include "unitconf/items/setting_info_reader.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/panes/date_time_panes.h"
#include "unitconf/panes/immediate_send.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/shell/unitconf_doc.h"
#include "unitconf/values/page_items.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace unitconf {

namespace {

constexpr int16_t kPasswordGuiType = 42;
constexpr int16_t kJudgedPasswordGuiType = 53;
constexpr int16_t kMinMaxPasswordGuiType = 76;
constexpr int16_t kKeySizeGuiType = 64;
constexpr size_t kMostAnsiPassword = 255;   // the 256-byte buffer of the check

void Mark(LeafTreeNode* item, const std::u16string& key) {
  item->changed = 1;
  item->changedFlags[key] = 1;
}

// Looks the key up without inserting it, unlike operator[], so asking for a flag leaves the map as
// it was; a missing key reads 0.
int32_t FlagOf(const ValueFlags& flags, const std::u16string& key) {
  const auto it = flags.find(key);
  return it == flags.end() ? 0 : it->second;
}

std::u16string ReadValueOf(const LeafTreeNode& leaf, const std::u16string& key) {
  const auto it = leaf.readValues.find(key);
  return it == leaf.readValues.end() ? std::u16string() : it->second;
}

void ShowLengthMessage(int32_t shortest, int32_t longest) {
  winkit::ShowTextMessage(winkit::FormatText(GetCatalogString("PRO000000109"), {shortest, longest}), winkit::MB_OK,
                          "PRO000000109");
}

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

}  // namespace

// ---- two-edit pane ----

CSettingItemDlg_TwoEdit::CSettingItemDlg_TwoEdit(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key,
                                                 int32_t minimum_length)
    : CSettingItemDlg(leaf, page, std::move(value_key)), minimumLength(minimum_length) {}

// Chooses both the caption of the Apply button and the way OnApply takes, so the two stay in step.
bool CSettingItemDlg_TwoEdit::IsClosing() const {
  return leaf != nullptr && page != nullptr && IsClosingItem(*leaf, page->categoryId);
}

void CSettingItemDlg_TwoEdit::OnInitDialog() {
  state = TwoEditState{};
  state.heading = GetCatalogString("PRO000100010");
  if (ConfiguratorDocument* doc = Seam<ConfiguratorDocument>()) password_ = doc->Fields().password;
  if (leaf == nullptr) return;
  const int16_t gui = leaf->GuiType();
  if (const auto* d = DescriptorAs<ConfirmPasswd_ItemGUIData>(leaf->guiData.get())) {
    // The labels of this type carry places for the two lengths; for the other types the label is
    // used as it stands and nothing is filled in.
    if (gui == kPasswordGuiType) {
      state.firstLabel = winkit::FormatText(d->title, {minimumLength, maximumLength});
      state.secondLabel = winkit::FormatText(d->confirmLabel, {minimumLength, maximumLength});
    } else {
      state.firstLabel = d->title;
      state.secondLabel = d->confirmLabel;
    }
  }
  state.applyText = GetCatalogString(IsClosing() ? "MES000000114" : "MES000000115");
  state.first = state.second = SetValueOf(*leaf, valueKey);
  // Both entries hold the set value: Apply as soon as it is long enough.
  state.applyEnabled = static_cast<int32_t>(state.first.size()) >= minimumLength;
  const auto* m = DescriptorAs<ConfirmMinMaxPasswd_ItemGUIData>(leaf->guiData.get());
  // The length test above knows nothing of allowEmpty. With minimumLength 0 an empty value passes
  // it as 0 >= 0, and for a type 76 item with allowEmpty 0 Apply has to be disabled again here.
  if ((gui == kPasswordGuiType && minimumLength > 0 && state.first.empty()) ||
      (gui == kMinMaxPasswordGuiType && m != nullptr && m->allowEmpty == 0 && state.first.empty())) {
    state.applyEnabled = false;
  }
  StateChanged();
}

void CSettingItemDlg_TwoEdit::PutBackSetValue() {
  state.first = state.second = SetValueOf(*leaf, valueKey);
}

// Apply starts disabled and is enabled again where the rule holds, so a plain break means refused.
// Once the entries are known to be equal, the length of the first stands for both.
void CSettingItemDlg_TwoEdit::OnEntryChanged() {
  if (leaf == nullptr) return;
  const auto length = static_cast<int32_t>(state.first.size());
  state.applyEnabled = false;
  if (state.first != state.second) {
    StateChanged();
    return;
  }
  switch (leaf->GuiType()) {
    case kPasswordGuiType:
      // Too short is no error yet: Apply stays disabled and no message appears. With limits 4 and
      // 8, three characters end here silently, while nine bring the message and empty both
      // entries.
      if (length < minimumLength) break;
      if (length > maximumLength) {
        ShowLengthMessage(minimumLength, maximumLength);
        state.first.clear();
        state.second.clear();
        // Both entries are empty now, which is a valid password when the minimum is 0.
        state.applyEnabled = minimumLength == 0;
        state.focusFirst = true;
        break;
      }
      state.applyEnabled = true;
      break;
    case kJudgedPasswordGuiType:
      if (length > leaf->MaxLength()) {
        ShowLengthMessage(0, leaf->MaxLength());
        PutBackSetValue();
        break;
      }
      state.applyEnabled = true;
      break;
    case kMinMaxPasswordGuiType: {
      const auto* d = DescriptorAs<ConfirmMinMaxPasswd_ItemGUIData>(leaf->guiData.get());
      // An allowed empty entry passes even below minLength: with 6 to 12 and allowEmpty set, 0 and
      // 6 to 12 characters fit, 1 to 5 do not. Without a descriptor nothing fits.
      const bool fits = d != nullptr && ((length == 0 && d->allowEmpty != 0) ||
                                         (length >= d->minLength && length <= d->maxLength));
      if (!fits) {
        ShowLengthMessage(d != nullptr ? d->minLength : 0, d != nullptr ? d->maxLength : 0);
        PutBackSetValue();
        break;
      }
      state.applyEnabled = true;
      break;
    }
    default:
      state.applyEnabled = true;
      break;
  }
  StateChanged();
}

// Tests an entered password against the first record's device. Without shell services, a document
// or a record it returns false and shows nothing; a check result of 1 shows the message and moves
// the focus to the first entry.
bool CSettingItemDlg_TwoEdit::FirstDeviceAccepts(const std::string& entered) {
  ShellServices* shell = Seam<ShellServices>();
  ConfiguratorDocument* doc = Seam<ConfiguratorDocument>();
  if (shell == nullptr || doc == nullptr || doc->Fields().records.empty()) return false;
  const DeviceRecord& first = doc->Fields().records.front();
  const std::string key = doc->Fields().deviceKeys.empty() ? std::string() : plat::FromUtf16(doc->Fields().deviceKeys.front());
  const std::string password = entered.substr(0, kMostAnsiPassword);
  int result = shell->CheckDevicePassword(first.ipAddress, kPasswordCheckIPv4, password, key);
  // A record without an IPX address has nothing more to check.
  if (result != 1 && first.ipxAddress[0] != '\0') {
    result = shell->CheckDevicePassword(first.ipxAddress, kPasswordCheckIpx, password, key);
  }
  if (result != 1) return true;
  winkit::ShowTextMessage(winkit::FormatText(u"%s", {GetCatalogString("PRO000000111")}), winkit::MB_OK,
                          "PRO000000111");
  state.focusFirst = true;
  StateChanged();
  return false;
}

void CSettingItemDlg_TwoEdit::OnApply() {
  if (leaf == nullptr) return;
  leaf->setValues[valueKey] = state.first;
  if (!IsClosing()) {
    // With the flag already set, the item is marked when the text differs from the read value. The
    // first store under the key sets the flag and marks the item in either case, so confirming an
    // unchanged password still counts as setting it.
    if (FlagOf(leaf->setFlags, valueKey) == 1) {
      if (state.first != ReadValueOf(*leaf, valueKey)) Mark(leaf, valueKey);
    } else {
      leaf->setFlags[valueKey] = 1;
      Mark(leaf, valueKey);
    }
    OnOk();
    return;
  }
  leaf->setFlags[valueKey] = 1;
  ConfiguratorDocument* doc = Seam<ConfiguratorDocument>();
  const bool several = doc != nullptr && doc->Fields().records.size() >= 2;
  ImmediateSendOptions options;
  // With two or more records SendItemNow gets FirstDeviceAccepts as a test for the entered
  // password; with one record or none the option stays at its default. The lambda holds this
  // pane's pointer, so the pane must outlive the send.
  if (several) options.acceptEntered = [this](const std::string& entered) { return FirstDeviceAccepts(entered); };
  const ImmediateSendEnd end = SendItemNow(*this, password_, nullptr, options);
  // After a send to several records the password is removed from the tree and from both entries,
  // and the flag goes back to 0. A declined or failed send keeps them, so the entry is not lost.
  if (several && end != ImmediateSendEnd::kDeclined && end != ImmediateSendEnd::kFailed) {
    leaf->setValues[valueKey].clear();
    leaf->setFlags[valueKey] = 0;
    state.first.clear();
    state.second.clear();
    StateChanged();
  }
  OnOk();
}

// ---- WEP key pane ----

bool IsValidWepKey(const std::u16string& key) {
  // 5 and 13 characters are the key bytes themselves and may be anything; 10 and 26 are the same
  // keys written as two hexadecimal digits per byte, so there the digits are checked. An empty key
  // is valid too.
  const size_t n = key.size();
  if (n == 0 || n == 5 || n == 13) return true;
  if (n != 10 && n != 26) return false;
  for (char16_t c : key) {
    if (!IsHexDigit(c)) return false;
  }
  return true;
}

// The same setting has one of two ids, depending on the page; the first one found is used.
LeafTreeNode* CSettingitemDlg_WepKey::KeyInUseItem() const {
  if (LeafTreeNode* item = FindPageItem(436)) return item;
  return FindPageItem(511);
}

// k must lie between 0 and kWepKeyCount - 1, as it indexes both tables unchecked. The result is
// null when neither id is found, and the callers skip such a key.
LeafTreeNode* CSettingitemDlg_WepKey::KeyItem(int k) const {
  static constexpr uint32_t kPage2[kWepKeyCount] = {437, 440, 443, 446};
  static constexpr uint32_t kPage5[kWepKeyCount] = {512, 515, 518, 521};
  if (LeafTreeNode* item = FindPageItem(kPage2[k])) return item;
  return FindPageItem(kPage5[k]);
}

void CSettingitemDlg_WepKey::OnInitDialog() {
  state = WepKeyState{};
  // Must be cleared with the state: the entries may show kWepKeyMask, and a key left marked would
  // make Store take that mask for a typed key.
  keyChanged = {};
  state.heading = GetCatalogString("PRO000100010");
  state.note = GetCatalogString("MES000170102");
  int32_t number = 0;
  if (LeafTreeNode* in_use = KeyInUseItem()) number = SettingInfoReader::NumberOf(SetValueOf(*in_use, valueKey));
  for (int k = 0; k < kWepKeyCount; ++k) {
    LeafTreeNode* item = KeyItem(k);
    if (item == nullptr) continue;
    // A key set under this valueKey is shown as it is. One that was merely read appears as the
    // mask, which tells that a key exists without showing it; otherwise the entry stays empty.
    if (FlagOf(item->setFlags, valueKey) == 1) {
      state.keys[k] = SetValueOf(*item, valueKey);
    } else if (!ReadValueOf(*item, valueKey).empty()) {
      state.keys[k] = kWepKeyMask;
    }
  }
  // The item counts keys from 1 and the pane from 0: 3 selects index 2. A missing or unreadable
  // number, or one out of range, selects the first key.
  state.selected = number >= 1 && number <= kWepKeyCount ? number - 1 : 0;
  StateChanged();
}

void CSettingitemDlg_WepKey::OnKeyEdited(int k) {
  if (k >= 0 && k < kWepKeyCount) keyChanged[k] = true;
}

// Sets the size items that belong to a key. Of the page's items, those of GUI type 64 whose id is
// listed in the key's descriptor are written; the size comes from their own table by key length,
// and a length not in the table gives 0.
void CSettingitemDlg_WepKey::StoreKeySizes(const LeafTreeNode& key_item, size_t key_length) {
  const auto* d = DescriptorAs<WepKeyEdit_ItemGUIData>(key_item.guiData.get());
  if (d == nullptr || page == nullptr) return;
  for (auto& child : page->children) {
    LeafTreeNode* size_item = child->AsLeaf();
    if (size_item == nullptr || size_item->GuiType() != kKeySizeGuiType) continue;
    if (d->keySizeItemIds.count(static_cast<int32_t>(size_item->ItemId())) == 0) continue;
    const auto* sizes = DescriptorAs<WepKeySizeType_ItemGUIData>(size_item->guiData.get());
    int32_t size = 0;
    if (sizes != nullptr) {
      const auto it = sizes->sizeByKeyLength.find(static_cast<int32_t>(key_length));
      if (it != sizes->sizeByKeyLength.end()) size = it->second;
    }
    size_item->setValues[valueKey] = DecimalText(size);
    size_item->changed = 1;
    size_item->setFlags[valueKey] = 1;
    size_item->changedFlags[valueKey] = 1;
  }
}

void CSettingitemDlg_WepKey::Store() {
  const int32_t number = state.selected + 1;
  bool any_change = false;
  LeafTreeNode* in_use = KeyInUseItem();
  if (in_use != nullptr) {
    const std::u16string text = DecimalText(number);
    if (SetValueOf(*in_use, valueKey) != text) any_change = true;
    in_use->setValues[valueKey] = text;
    in_use->changedFlags[valueKey] = 1;
  }
  int failed = -1;
  for (int k = 0; k < kWepKeyCount; ++k) {
    LeafTreeNode* item = KeyItem(k);
    // Keys that were not edited are left out, so a mask shown in the entry does not reach the
    // tree.
    if (item == nullptr || !keyChanged[k]) continue;
    const std::u16string& key = state.keys[k];
    if (!IsValidWepKey(key)) {
      keyChanged[k] = false;
      // The first refused key is remembered for the message and the focus; the loop goes on to the
      // remaining keys.
      if (failed < 0) failed = k;
      continue;
    }
    // The first entry under this key counts as a change whatever its text, since no earlier set
    // value exists to compare with; after that the new key is compared with the set value.
    if (FlagOf(item->setFlags, valueKey) == 0) {
      item->setFlags[valueKey] = 1;
      any_change = true;
    } else if (SetValueOf(*item, valueKey) != key) {
      any_change = true;
    }
    item->setValues[valueKey] = key;
    item->changedFlags[valueKey] = 1;
    StoreKeySizes(*item, key.size());
  }
  if (failed >= 0) {
    std::u16string text;
    const char* ids[] = {"MES000170103", "MES000170104", "MES000170105", "MES000170106", "MES000170107"};
    for (size_t i = 0; i < std::size(ids); ++i) text += (i == 0 ? u"" : u"  ") + GetCatalogString(ids[i]) + u"\n";
    winkit::ShowTextMessage(text, winkit::MB_OK, "MES000170103");
    LeafTreeNode* item = KeyItem(failed);
    // The refused entry returns to the set value, and the pane ends through OnCancel instead of
    // OnOk.
    state.keys[failed] = item != nullptr ? SetValueOf(*item, valueKey) : std::u16string();
    keyChanged[failed] = false;
    state.focusKey = failed;
    StateChanged();
    OnCancel();
    return;
  }
  // changedFlags was set above even for an unchanged number; the changed mark waits until the
  // number or a key really differs. It then goes to the item in use and to the members of its
  // group together.
  if (any_change && in_use != nullptr) {
    in_use->changed = 1;
    for (LeafTreeNode* member : in_use->groupMembers) member->changed = 1;
  }
  StateChanged();
  OnOk();
}

}  // namespace unitconf
