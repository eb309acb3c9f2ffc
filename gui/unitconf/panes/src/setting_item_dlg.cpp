/*
 * Holds what the setting panes share: the title band and the line at its lower edge, a name check,
 * a lookup among the page's items, and storing a value. StoreValue updates the item before OnOk
 * runs the commit handler, so the handler sees the new text.
 */
#include "unitconf/panes/setting_item_dlg.h"

#include "unitconf/items/setting_tree.h"

namespace unitconf {

namespace {

bool IsLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

PaneRect PaneTitleBand(const PaneRect& client) {
  return {client.left + 10, client.top + 5, client.right - 10, client.top + 21};
}

PaneRect PaneTitleLine(const PaneRect& client) {
  const int bottom = client.top + 21;
  return {client.left, bottom, client.right, bottom + 1};
}

bool FailsNameRule(const std::u16string& text, size_t shortest, size_t longest) {
  if (text.size() < shortest || text.size() > longest) return true;
  // Reached with an empty text only if shortest is 0; it then passes, and front() below is sure of
  // a character.
  if (text.empty()) return false;
  if (!IsLetter(text.front())) return true;
  for (size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (!IsLetter(c) && !IsDigit(c) && c != u'-') return true;
  }
  return false;
}

bool CSettingItemDlg::OnOk() {
  if (commit_) commit_();
  return false;   // the pane stays open
}

LeafTreeNode* CSettingItemDlg::FindPageItem(uint32_t item_id) const {
  if (page == nullptr) return nullptr;
  for (auto& child : page->children) {
    LeafTreeNode* item = child->AsLeaf();
    if (item != nullptr && item->ItemId() == item_id) return item;
  }
  return nullptr;
}

void CSettingItemDlg::StoreValue(LeafTreeNode* item, const std::u16string& text) {
  if (item != nullptr) {
    item->setValues[valueKey] = text;
    // A value that was never read counts as changed; a text equal to the read one sets no mark.
    const auto read = item->readValues.find(valueKey);
    if (read == item->readValues.end() || read->second != text) {
      item->changed = 1;
      item->changedFlags[valueKey] = 1;
    }
  }
  OnOk();
}

}  // namespace unitconf
