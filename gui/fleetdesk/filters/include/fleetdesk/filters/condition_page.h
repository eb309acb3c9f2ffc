// CFilterPage: the page of one condition kind (dialogs 201 to 208) on which the items of the
// kind are built: "Add >>" from the edit field, "<< Delete", and "All Device List" picking
// from the values the listed devices have now. OK rebuilds the kind's list in the filter
// model from the page's strings when something changed.
#pragma once

#include <string>
#include <vector>

#include "fleetdesk/dialog_texts.h"
#include "fleetdesk/filters/filter_model.h"
#include "winkit/dialog_controller.h"
#include "winkit/list_state.h"

namespace fleetdesk {

class CFilterPage : public winkit::DialogController {
 public:
  // The page of a kind over the model's list of it; current_values are offered by "All
  // Device List"; case_sensitive counts for the text kinds only.
  CFilterPage(int kind, CFilter* model, std::vector<std::u16string> current_values, bool case_sensitive);
  std::string Kind() const override;

  void OnInitDialog() override;
  void OnAdd();
  void OnDelete();
  void OnAllDeviceList();
  // An empty list keeps the page open with the kind's message.
  bool OnOk() override;

  bool Changed() const { return changed_; }
  int FilterKind() const { return kind_; }
  bool IsAddressKind() const { return kind_ == kKindMac || kind_ == kKindNodeAddress; }

  DialogTexts texts;
  std::u16string edit;       // the edit field
  winkit::ListState list;    // 2016, in the order of adding

 private:
  bool CheckedAddress(std::u16string* text) const;
  void RebuildModelList();

  int kind_;
  CFilter* model_;
  std::vector<std::u16string> current_values_;
  bool case_sensitive_;
  bool changed_ = false;
};

}  // namespace fleetdesk
