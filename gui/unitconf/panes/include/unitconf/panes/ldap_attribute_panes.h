// The LDAP attribute panes of the network interface (page 37 of category 11).
// CSettingItemDlg_LDAP_AttSearchKey (kind 11): the four search-key attribute names of an item
// group (master and members 0 to 2), entered together: each a name of 1 to 64 characters by
// the name rule, not all four empty; a change marks all four items.
// CSettingItemDlg_LDAP_AttOptional (kind 12): a choice of two options (the master) and one
// attribute name (member 0), entered and checked only under an option other than 0.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

inline constexpr size_t kLdapNameLongest = kNameRuleLongest;
inline constexpr int kSearchKeyCount = 4;

struct SearchKeyState {
  std::u16string heading;                            // static 1061
  std::array<std::u16string, kSearchKeyCount> names; // edits 1125 to 1128
  int32_t focusEdit = -1;                            // the view moves the focus there (and clears it)
};

class CSettingItemDlg_LDAP_AttSearchKey : public CSettingItemDlg {
 public:
  CSettingItemDlg_LDAP_AttSearchKey(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key,
                                    std::array<LeafTreeNode*, kSearchKeyCount> items);
  std::string Kind() const override { return "unitconf-pane-ldap-search-key"; }
  void OnInitDialog() override;
  // Edit e (0 to 3) left; runs only while armed, so a refusal's box and focus change do not
  // start it again.
  void OnEditLeft(int e);

  bool armed = true;
  const std::array<LeafTreeNode*, kSearchKeyCount> items;   // master, members 0, 1, 2
  SearchKeyState state;

 private:
  void ShowStored();
};

struct OptionalAttributeState {
  std::u16string heading;
  std::u16string firstLabel, secondLabel;   // radio buttons 1065, 1066
  int32_t option = 0;                       // the radio index
  bool nameEnabled = true;                  // edit 1125
  std::u16string name;
};

class CSettingItemDlg_LDAP_AttOptional : public CSettingItemDlg {
 public:
  CSettingItemDlg_LDAP_AttOptional(LeafTreeNode* leaf, InterTreeNode* page, std::u16string value_key,
                                   LeafTreeNode* option_item, LeafTreeNode* name_item);
  std::string Kind() const override { return "unitconf-pane-ldap-optional"; }
  void OnInitDialog() override;
  // A radio button clicked (the view has put the index into the state).
  void OnOptionClicked();
  // Edit 1125 left.
  void OnNameLeft();

  LeafTreeNode* const optionItem;
  LeafTreeNode* const nameItem;
  OptionalAttributeState state;

 private:
  // The option values of the two buttons: the two-choice descriptor's, else 1 and 0.
  int32_t FirstValue() const;
  int32_t SecondValue() const;
};

}  // namespace unitconf
