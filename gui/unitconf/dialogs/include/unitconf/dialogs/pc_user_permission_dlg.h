// PC user permission: which PC login names (and IC card numbers) print under which guard ID.
// CSettingDlg_PcUserPermission (dialog 110) shows the two switches and the table;
// CSettingDlg_PcUserPermission2 (dialog 112) edits one entry. Values come from the setting
// tree and go back into it as set values; nothing is sent here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace unitconf {

class LeafTreeNode;

// The items the second-generation guard dialog hands over, in its order.
struct PcPermissionItems {
  LeafTreeNode* restriction = nullptr;   // 5239 login-name restriction Off/On
  LeafTreeNode* cardAuth = nullptr;      // 199 card authentication Off/On (may be absent)
  LeafTreeNode* entryCount = nullptr;    // 5240
  LeafTreeNode* entryLabel = nullptr;    // 5241
  LeafTreeNode* loginName = nullptr;     // 5242
  LeafTreeNode* guardId = nullptr;       // 5243
  LeafTreeNode* cardNumber = nullptr;    // 200 (may be absent)
  LeafTreeNode* idNames = nullptr;       // 5222
  LeafTreeNode* idCount = nullptr;       // 5221
};

struct PcPermissionRow {
  std::u16string label, loginName, cardNumber, idText;
};

struct PcPermissionState {
  std::u16string caption, editText, okText, cancelText;
  std::u16string restrictionTitle, restrictionOff, restrictionOn;
  std::u16string cardTitle, cardOff, cardOn;
  bool restrictionOn_ = false;   // 1165 checked
  bool cardAuthOn = false;       // 1202 checked
  bool cardSwitchEnabled = false;
  std::vector<std::u16string> columns;
  std::vector<PcPermissionRow> rows;
  int32_t selected = -1;
};

class CSettingDlg_PcUserPermission : public winkit::DialogController {
 public:
  CSettingDlg_PcUserPermission(const PcPermissionItems& items);
  std::string Kind() const override { return "unitconf-pc-user-permission"; }
  void OnInitDialog() override;
  bool OnOk() override;
  // Button 1156 and a double click: dialog 112 for the selected row.
  void OnEdit();

  bool CardAuthAvailable() const;
  const std::vector<std::u16string>& IdChoices() const { return idChoices_; }

  PcPermissionState state;

 private:
  PcPermissionItems items_;
  std::vector<std::u16string> idChoices_;   // element 0 empty, i: "i:" + name
};

struct PcPermissionEntryState {
  std::u16string caption, loginLabel, idLabel, cardLabel, okText, cancelText;
  std::u16string loginName, cardNumber;
  std::vector<std::u16string> idChoices;
  int32_t selectedChoice = -1;   // position in idChoices; -1 none
  bool cardEnabled = false;
};

class CSettingDlg_PcUserPermission2 : public winkit::DialogController {
 public:
  std::string Kind() const override { return "unitconf-pc-user-permission-entry"; }
  void OnInitDialog() override;
  bool OnOk() override;

  // Given by dialog 110; loginName, cardNumber and id are handed back.
  int32_t entryNumber = 1;
  std::u16string loginName, cardNumber;
  int32_t id = 0;
  bool cardAuthAvailable = false, cardAuthOn = false;
  std::vector<std::u16string> idChoices;
  std::u16string loginLabel, idLabel, cardLabel;

  PcPermissionEntryState state;
};

// The card number rule of dialog 112: digits only, 20 digits only when the first is "0" or
// "1", and a value that fits 64 bits unsigned.
bool IsValidCardNumber(const std::u16string& digits);

}  // namespace unitconf
