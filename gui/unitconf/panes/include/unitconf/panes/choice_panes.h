// The panes whose value is chosen: CSettingItemDlg_Radio (kind 4) with the two choices of a
// radio descriptor and the notice some choices show; CSettingItemDlg_RadioEdit (kind 23) for
// a two-way choice with a number of 1 to 99 that applies under its second choice (items
// 5338 and 5339); CSettingItemDlg_Slider (kind 6) with its track bar. Each stores at once by
// the store rule; none sends anything.
#pragma once

#include <cstdint>
#include <string>

#include "unitconf/panes/setting_item_dlg.h"

namespace unitconf {

struct RadioState {
  std::u16string newValueLabel;   // "PRO000100010"
  std::u16string label1, label2;  // buttons 1023 and 1024
  int32_t selected = 0;           // 0 or 1
};

class CSettingItemDlg_Radio : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-radio"; }
  void OnInitDialog() override;
  // BN_CLICKED of button 1023 (0) or 1024 (1): the choice store, a notice, the commit.
  void OnChoice(int32_t index);

  RadioState state;
};

struct RadioEditState {
  std::u16string newValueLabel;
  std::u16string label1, label2;
  int32_t selected = 0;
  std::u16string number;          // edit 1119
  bool numberEnabled = false;     // only under the second choice
  std::u16string frontText;       // "DEV053390001"
  std::u16string afterText;       // "DEV053390002"
};

class CSettingItemDlg_RadioEdit : public CSettingItemDlg {
 public:
  // `choice` is the group's master, `number` its first member.
  CSettingItemDlg_RadioEdit(LeafTreeNode* choice, LeafTreeNode* number, LeafTreeNode* leaf, InterTreeNode* page,
                            std::u16string value_key);
  std::string Kind() const override { return "unitconf-pane-radio-edit"; }
  void OnInitDialog() override;
  // On showing: the edit gets the number item's read value (which the change then stores).
  void OnShow();
  void OnChoice(int32_t index);
  // EN_CHANGE of 1119: held to 1..99, written back and stored.
  void OnNumberChange(const std::u16string& typed);

  LeafTreeNode* const choiceItem;
  LeafTreeNode* const numberItem;
  RadioEditState state;
};

struct SliderState {
  std::u16string newValueLabel;
  int32_t minValue = 0, maxValue = 0, tickStep = 0;
  int32_t position = 0;            // the set value; the track bar holds it within its range
  std::u16string minText, maxText;  // statics 1027 and 1028
};

class CSettingItemDlg_Slider : public CSettingItemDlg {
 public:
  using CSettingItemDlg::CSettingItemDlg;
  std::string Kind() const override { return "unitconf-pane-slider"; }
  void OnInitDialog() override;
  // WM_HSCROLL: the track bar's position.
  void OnPosition(int32_t position);

  SliderState state;
};

}  // namespace unitconf
