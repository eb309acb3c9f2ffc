// The panes of secret values.
//
// CSettingItemDlg_TwoEdit (kind 3: GUI types 42, 53 and 76) takes a password twice and
// enables Apply only when both entries agree and fit the length rules. Apply stores it; a
// closing item (the device restarts with it) is sent at once instead: to one device after
// the closing question, to several after the password prompt and a check of the entered
// password against the first device, after which the entry is emptied.
//
// CSettingitemDlg_WepKey (kind 15: category 17, pages 2 and 5) edits the four WEP keys and
// which of them is in use. Keys read from a device are shown only as "*****"; only keys
// typed since the last store are taken, so an untouched mask never becomes a key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

inline constexpr int32_t kMaximumPasswordLength = 32;

struct TwoEditState {
  std::u16string heading;       // static 1061
  std::u16string firstLabel;    // 1018
  std::u16string secondLabel;   // 1019
  std::u16string first;         // edit 1015
  std::u16string second;        // edit 1014 (confirmation)
  std::u16string applyText;     // button 1016
  bool applyEnabled = false;
  bool focusFirst = false;      // the view puts the focus on 1015 (and clears the request)
};

class CSettingItemDlg_TwoEdit : public CSettingItemDlg {
 public:
  CSettingItemDlg_TwoEdit(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key,
                          int32_t minimum_length);
  std::string Kind() const override { return "unitconf-pane-two-edit"; }
  void OnInitDialog() override;
  // Either entry changed (the view has put both texts into the state).
  void OnEntryChanged();
  void OnApply();

  bool IsClosing() const;
  const int32_t minimumLength;
  const int32_t maximumLength = kMaximumPasswordLength;
  TwoEditState state;

 private:
  void PutBackSetValue();
  // Several devices: the entered password against the first device; false when refused.
  bool FirstDeviceAccepts(const std::string& entered);
  std::string password_;
};

inline constexpr int kWepKeyCount = 4;
inline constexpr char16_t kWepKeyMask[] = u"*****";

struct WepKeyState {
  std::u16string heading;   // static 1061
  std::u16string note;      // static 1099
  std::array<std::u16string, kWepKeyCount> keys;  // edits 1125 to 1128
  int32_t selected = 0;     // radio buttons 1065 to 1068
  int32_t focusKey = -1;    // the view moves the focus to this key edit (and clears it)
};

class CSettingitemDlg_WepKey : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-wep-key"; }
  void OnInitDialog() override;
  // The user typed into key edit k (the view has put the text into the state).
  void OnKeyEdited(int k);
  // A radio button clicked or a key edit left.
  void Store();

  std::array<bool, kWepKeyCount> keyChanged{};   // typed since the last store
  WepKeyState state;

 private:
  LeafTreeNode* KeyInUseItem() const;
  LeafTreeNode* KeyItem(int k) const;
  void StoreKeySizes(const LeafTreeNode& key_item, size_t key_length);
};

// 5 or 13 characters of any kind, 10 or 26 hexadecimal digits, or nothing.
bool IsValidWepKey(const std::u16string& key);

}  // namespace unitconf
