// The third generation's small dialogs for one line of its lists: a restricted-function
// entry of a multifunction device (dialog 199: thirteen functions, the page limit, the page
// counters), one of the scanner series (dialog 203: ten destinations) and a user (dialog 200:
// name, PIN, e-mail, card id, output kind, restricted-function entry). The caller fills the
// fields, runs the dialog and reads them back after IDOK; the dialogs validate their fields.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace unitconf {

class LeafTreeNode;

inline constexpr size_t kV3Functions = 13;
inline constexpr size_t kV3Destinations = 10;
inline constexpr int32_t kMaxPageLimit = 999999;

class CSettingDlg_UserFuncGuardRestFunc_V3 : public winkit::DialogController {
 public:
  std::string Kind() const override { return "unitconf-guard-v3-restricted-functions"; }
  void OnInitDialog() override;
  bool OnOk() override;
  // Check box 1226 clicked (maxPagesOn is its new state).
  void OnPageLimitClicked();
  // The number edit 1254 left.
  void OnPageLimitLeft();

  std::u16string caption, name;
  int32_t nameEditable = 1;
  std::array<std::u16string, kV3Functions> functionLabels;
  std::array<int32_t, kV3Functions> functionChecks{};
  std::array<int32_t, kV3Functions> functionEnabled{};
  int32_t showCounters = 0, showColorCounters = 0;
  std::u16string totalCount, monoCount, colorCount, monoLabel, colorLabel;
  int32_t maxPagesOn = 0;
  std::u16string maxPagesText = u"0";   // the edit 1254 as typed
  int32_t maxPages = 0;

  // What the view shows besides the fields: the group headings (functions, fax, USB, web
  // connect, media, print limits, page counters) and the counters' total label.
  std::u16string okText, cancelText, nameLabel, limitLabel;
  std::u16string functionsGroup, faxGroup, usbGroup, webGroup, mediaGroup, limitsGroup, countersGroup, totalLabel;
  bool limitEditEnabled = false;

 private:
  int32_t lowerBound_ = 0;
  int32_t openedOn_ = 0, openedPages_ = 0;
};

class CSettingDlg_UserFuncGuardRestFunc_V3_VSK20 : public winkit::DialogController {
 public:
  std::string Kind() const override { return "unitconf-guard-v3-destinations"; }
  void OnInitDialog() override;
  bool OnOk() override;

  std::u16string caption, name;
  int32_t nameEditable = 1;
  std::array<int32_t, kV3Destinations> destinationChecks{};
  std::array<int32_t, kV3Destinations> destinationAvailable{};

  std::u16string okText, cancelText, nameLabel, groupLabel;
  std::array<std::u16string, kV3Destinations> destinationLabels;
  bool httpShown = false;   // the last destination is shown or hidden, the others disabled
};

class CSettingDlg_UserFuncGuardUser_V3 : public winkit::DialogController {
 public:
  // `first`: only its presence counts in OK; `output_kinds`: the item whose read values
  // decide whether an output can be chosen. Either may be null.
  CSettingDlg_UserFuncGuardUser_V3(LeafTreeNode* first, LeafTreeNode* output_kinds);
  std::string Kind() const override { return "unitconf-guard-v3-user"; }
  void OnInitDialog() override;
  bool OnOk() override;
  void OnOutputSelected(int32_t line);        // list 1266
  void OnRestrictionSelected(int32_t line);   // list 1259
  void OnEmailChanged();                      // edit 1284

  std::u16string caption, nameLabel, pinLabel, emailLabel, cardIdLabel, restrictionLabel, outputLabel;
  std::u16string name, pin, email, cardId;
  std::u16string outputValue = u"255", restrictionIndex;
  uint8_t cardIdEnabled = 0, outputEnabled = 0, emailEnabled = 0;
  int32_t emailMaxLength = 0;
  std::vector<std::u16string> restrictionNames, outputKinds;

  // The lists as shown: an empty first line, then the entries.
  std::vector<std::u16string> outputLines, restrictionLines;
  int32_t outputSelected = 0, restrictionSelected = 0;
  std::u16string okText, cancelText;

 private:
  LeafTreeNode* first_;
  LeafTreeNode* outputKinds_;
};

// The PIN a cleared user entry is sent with: the product's "Cleared User PIN", "5927"
// without it.
std::u16string ClearedUserPin();

}  // namespace unitconf
