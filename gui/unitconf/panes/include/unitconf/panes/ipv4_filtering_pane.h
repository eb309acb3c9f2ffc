// The IPv4 filter pane (kind 16): one entry of the network interface's IPv4 access filter,
// an address item and the mask item after it on the page, edited together whichever of the
// two rows is selected. The pane shows each item's shown value: its set value while one is
// pending (its changedFlags entry is 1), else its read value; leaving an edit compares with
// and falls back to that same value. A new address sets the mask to 255.255.255.255 (or to
// 0.0.0.0 for the address 0.0.0.0); a zero mask under another address is refused
// ("PRO000100049").
#pragma once

#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct AddressMaskState {
  std::u16string heading;        // static 1061
  std::u16string addressLabel;   // 1018
  std::u16string maskLabel;      // 1019
  std::u16string address;        // edit 1100
  std::u16string mask;           // edit 1101
  bool paired = true;            // false: the partner item is missing, the edits are disabled
};

// The address and mask texts with their edit handling; showing and storing are the derived
// pane's.
class CSettingItemDlg_IPv4_Address_Mask : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  void OnInitDialog() override { ShowPair(); }
  virtual void ShowPair() = 0;
  // Edit 1100 or 1101 left (the view has put the text into the state).
  virtual void CommitAddress() = 0;
  virtual void CommitMask() = 0;
  AddressMaskState state;
};

class IPv4Filtering : public CSettingItemDlg_IPv4_Address_Mask {
 public:
  // Pairing: an even (item id - 293) is the address with the next page item as its mask; an
  // odd one is the mask with the previous item as its address.
  IPv4Filtering(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key);
  std::string Kind() const override { return "unitconf-pane-ipv4-filter"; }
  void ShowPair() override;
  void CommitAddress() override;
  void CommitMask() override;

  LeafTreeNode* addressLeaf = nullptr;
  LeafTreeNode* maskLeaf = nullptr;

 private:
  std::u16string Shown(const LeafTreeNode& item) const;
  void StoreMarked(LeafTreeNode* item, const std::u16string& text);
  // An accepted text that differs from the previous value; an invalid one is refused and
  // the previous value put back. False when there is nothing to store.
  bool TakeNewText(std::u16string* text, const std::u16string& previous);
};

// ParseIPv4Text with the rewrite: true when the text is an address (255.255.255.255 too),
// which is then written "%d.%d.%d.%d".
bool AcceptIPv4Text(std::u16string* text);

}  // namespace unitconf
