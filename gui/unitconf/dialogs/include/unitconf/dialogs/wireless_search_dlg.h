// CSettingDlg_WirelessSearch (dialog 179): the networks a device found in a wireless search,
// read from probewait's result file into stand-alone result items (one column per item in
// the order met, one row per network), and the one picked: its SSID (465), communication
// mode (467) and channel (468).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

inline constexpr uint32_t kFoundSsidItem = 465;
inline constexpr uint32_t kFoundModeItem = 467;
inline constexpr uint32_t kFoundChannelItem = 468;

struct WirelessSearchState {
  std::u16string caption, prompt, okText, cancelText;
  std::vector<std::u16string> columns;
  std::vector<std::vector<std::u16string>> rows;
  std::vector<int32_t> rowNumbers;  // each row's network number
  int32_t selected = -1;
  bool okEnabled = false;
};

class CSettingDlg_WirelessSearch : public winkit::DialogController {
 public:
  CSettingDlg_WirelessSearch(InterTreeNode* page, std::string result_file, bool ad_hoc_allowed);
  ~CSettingDlg_WirelessSearch() override;
  std::string Kind() const override { return "unitconf-wireless-search"; }
  void OnInitDialog() override;
  // Nothing without a selected row.
  bool OnOk() override;
  void OnSelect(int32_t row);
  // A double click or Enter on a row: as OK.
  void OnActivate(int32_t row);

  WirelessSearchState state;
  // After OK.
  std::u16string chosenSsid, chosenMode, chosenChannel;
  const std::vector<uint32_t>& ColumnOrder() const { return order_; }

 private:
  LeafTreeNode* ResultItem(uint32_t id);
  bool ReadLine(const std::string& line);

  InterTreeNode* page_;
  std::string resultFile_;
  bool adHocAllowed_;
  std::map<uint32_t, std::unique_ptr<LeafTreeNode>> items_;
  std::vector<uint32_t> order_;
};

}  // namespace unitconf
